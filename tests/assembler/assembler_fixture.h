#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "assembler/assembler_state.h"
#include "assembler/disassembler.h"
#include "coprocessor/commands.h"
#include "cpu/coprocessor_names.h"
#include "memory/mmu.h"
#include "utilities/log.h"

// Guest memory mapped as at start-up (64 MB from 0, every byte 0xFF), the
// coprocessor names set, the assembler and disassembler state cleared. The log
// is captured so tests can look at it.
class AssemblerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mmu_Reset();
    log_capture_begin();
    ASSERT_TRUE(mmu_Init(6, 16));
    cpu68_NameCoprocessorCommands();
    cpu68_AssemblerStateReset();
    cpu68_DisasmReset();
  }
  void TearDown() override {
    log_capture_end();
    cpu68_ResetCoprocessorNames();
  }

  static void poke(int64_t address, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) mmu_SetByte(address + static_cast<int64_t>(i), bytes[i], true);
  }
  static std::vector<uint8_t> peek(int64_t address, size_t n) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(mmu_GetByte(address + static_cast<int64_t>(i), true)));
    return out;
  }
  // Fills a stretch with 0xFF so that bytes left from an earlier case cannot pass for new ones.
  static void wipe(int64_t address, size_t n) { poke(address, std::vector<uint8_t>(n, 0xFF)); }

  // The instruction text (mnemonic field and operands, no comment) and length at address.
  static std::string disassemble(int64_t address, int64_t* length = nullptr) {
    cpu68_Disasm.Adr = static_cast<uint64_t>(address);
    cpu68_DisasmInstruction();
    if (length) *length = static_cast<int64_t>(cpu68_Disasm.Adr) - address;
    return cpu68_Disasm.Text;
  }

  // Assembles a line at address; returns the message.
  static std::string assemble(int64_t address, const std::string& line) {
    cpu_Monitor_SetAdr = address;
    return cpu68_Assemble(line);
  }
};

inline std::string hexbytes(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (uint8_t b : bytes) {
    if (!s.empty()) s += ' ';
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}
