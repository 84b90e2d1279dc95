// A tiny guest machine for CPU tests: memory mapped, vectors set, code placed
// at 0x1000, one instruction or a whole run executed, registers inspected.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "cpu/core0.h"
#include "cpu/cpu.h"
#include "memory/mmu.h"
#include "utilities/log.h"

// EA bytes: register Rr as a value, (Rr) as a designated address.
constexpr int R(int r) { return 0x10 + r; }
constexpr int At(int r) { return 0x20 + r; }

class Guest : public ::testing::Test {
 protected:
  static constexpr int64_t kCode = 0x1000;
  static constexpr int64_t kData = 0x4000;
  static constexpr int64_t kHandler = 0x9000;  // every vector points here: STOP
  static constexpr int64_t kSupervisorStack = 0x8000;
  static constexpr int64_t kUserStack = 0x7000;

  static void SetUpTestSuite() {
    log_capture_begin();
    mmu_Reset();
    mmu_Init(6, 16);
    log_capture_end();
  }

  void SetUp() override {
    log_capture_begin();
    std::memset(cpu_memory, 0xFF, 0x20000);
    cpu68_ResetForTests();
    for (int64_t v = 0xFE00; v < 0x10000; v += 8) put64(v, kHandler);
    put(kHandler, {0x01, 0x02});  // STOP
    set(REG_SR, SR_S);
    set(REG_SP, kSupervisorStack);
    set(REG_USP, kUserStack);
    set(REG_SSP, kSupervisorStack);  // for tests that switch to user mode
    set(REG_PC, kCode);
  }

  void TearDown() override { log_capture_end(); }

  static int64_t get(int i) { return cpu68_GetRegister(0, i); }
  static void set(int i, int64_t v) { cpu68_SetRegister(0, i, v); }

  static void put(int64_t address, std::initializer_list<int> bytes) {
    for (int b : bytes) mmu_SetByte(address++, static_cast<uint64_t>(b), true);
  }
  // The bytes at kCode, PC at kCode.
  static void place(const std::vector<int>& bytes) {
    int64_t a = kCode;
    for (int b : bytes) mmu_SetByte(a++, static_cast<uint64_t>(b), true);
    set(REG_PC, kCode);
  }
  static void put64(int64_t address, uint64_t value) { mmu_SetExtended(address, value, true); }
  static uint64_t get64(int64_t address) { return mmu_GetExtended(address, true).Value; }
  static int64_t byte_at(int64_t address) { return mmu_GetByte(address, true); }

  // Executes one instruction at PC the way the run loop does.
  static void step() {
    int64_t pc = get(REG_PC);
    set(REG_INSTRUCTION, pc);
    int64_t word = cpu68_FetchInstruction(pc, get(REG_SR) & SR_S);
    set(REG_OPERAND, word & 0xFF);
    set(REG_PC, pc + 2);
    if (word >= 0) {
      cpu68_HandlerTable[0][word >> 8]();
    } else {
      cpu68_Exception(CPU68_ILLEGAL_INSTRUCTION, 0);
    }
    cpu68_CloseWindow();
  }

  // Places the bytes at kCode and executes that one instruction.
  static void exec(std::initializer_list<int> bytes) {
    put(kCode, bytes);
    set(REG_PC, kCode);
    step();
  }

  // Places the bytes at kCode and runs until the core stops; returns the count.
  static int64_t run(std::initializer_list<int> bytes) {
    put(kCode, bytes);
    set(REG_PC, kCode);
    return cpu68_Run(0);
  }

  static bool flag(int64_t bit) { return (get(REG_SR) & bit) != 0; }
  // "NZVC" as capitals when set, small letters when clear.
  static std::string flags() {
    std::string s;
    s += flag(SR_N) ? 'N' : 'n';
    s += flag(SR_Z) ? 'Z' : 'z';
    s += flag(SR_V) ? 'V' : 'v';
    s += flag(SR_C) ? 'C' : 'c';
    return s;
  }
  // Whether the last instruction raised exception n (and nothing else ran).
  static bool raised(int64_t n) { return get(REG_EXCEPTION) == n && get(REG_PC) == kHandler; }
  static bool no_exception() { return get(REG_EXCEPTION) == 0 && get(REG_PC) != kHandler; }
};

// A guest with page 5 ($50000..$5FFFF) holding $1111111111111111 at its
// start; protect gives the page other rights (the low byte of its entry)
// until the test ends.
class GuardedPage : public Guest {
 protected:
  static constexpr int64_t kPage = 5, kAddress = kPage << 16;
  void protect(uint32_t rights) { mmu_PageTable[kPage] = static_cast<uint32_t>(kPage << 8 | rights); }
  void SetUp() override {
    Guest::SetUp();
    saved_ = mmu_PageTable[kPage];
    put64(kAddress, 0x1111111111111111);
  }
  void TearDown() override {
    mmu_PageTable[kPage] = saved_;
    Guest::TearDown();
  }
  uint32_t saved_ = 0;
};
