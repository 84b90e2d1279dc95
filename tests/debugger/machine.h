// The CPU tests' tiny guest with the debugger reset around each case and the
// line assembler to write its programs.
#pragma once

#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "assembler/disassembler.h"
#include "cpu/guest.h"
#include "debugger/debugger.h"
#include "utilities/hex.h"

class Machine : public Guest {
 protected:
  void SetUp() override {
    Guest::SetUp();
    dbg_Reset();
  }
  void TearDown() override {
    dbg_Reset();
    Guest::TearDown();
  }

  // Assembles the lines one after the other from address; the address of
  // each line.
  static std::vector<int64_t> assemble(int64_t address, const std::vector<std::string>& lines) {
    std::vector<int64_t> at;
    for (const std::string& line : lines) {
      at.push_back(address);
      const std::string error = cpu68_Assemble(hexstringmin(address) + ":" + line);
      EXPECT_EQ(error, "") << line;
      address += cpu68_DisasmLine(static_cast<uint64_t>(address), 80).Length;
    }
    return at;
  }

  static int64_t breakpoint(int64_t address, const std::string& condition = "") {
    dbg_Breakpoint b;
    b.Address = address;
    b.Condition = condition;
    std::string error;
    const int id = dbg_SetBreakpoint(b, error);
    EXPECT_NE(id, 0) << error;
    return id;
  }
};
