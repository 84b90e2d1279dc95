#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>

#include "cpu/cpu.h"
#include "cpu/registers.h"
#include "memory/mmu.h"
#include "monitor/links.h"
#include "monitor/monitor.h"
#include "monitor/run_commands.h"
#include "events/events.h"
#include "utilities/log.h"
#include "utilities/text.h"

// Guest memory as start-up leaves it and a monitor that has seen no line yet.
class MonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mmu_Reset();
    t_ResetEvents();
    cpu68_ResetRegisters();
    cpu_MonitorReset();
    log_capture_begin();
    ASSERT_TRUE(mmu_Init(6, 16));
  }
  void TearDown() override {
    cpu_MonitorReset();
    log_capture_end();
  }

  // The output of one line, as a string of bytes.
  std::string run(const std::string& line, int core = 0) {
    cpu_Monitor(core, Text{{line.begin(), line.end()}});
    return std::string(cpu_MonitorOutput.begin(), cpu_MonitorOutput.end());
  }
  void poke(int64_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) mmu_SetByte(address++, b, true);
  }
  int64_t peek(int64_t address) { return mmu_GetByte(address, true); }
  // Types the lines in assembler mode from address at, with core 0's table filled.
  void assemble(int64_t at, std::initializer_list<const char*> lines) {
    cpu68_InitCore0Table();
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%llX:", static_cast<unsigned long long>(at));
    run(prefix);
    run("!");
    for (const char* l : lines) EXPECT_EQ(run(l).substr(0, 1), "\x1E") << l;
    run("");
  }
};
