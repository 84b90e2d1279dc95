#pragma once

#include <gtest/gtest.h>

#include "memory/io_slots.h"
#include "memory/mmu.h"
#include "events/events.h"
#include "utilities/log.h"

// Guest memory as start-up leaves it: CPU 6, 64 KB pages, 64 MB mapped from 0.
class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mmu_Reset();
    t_ResetEvents();
    log_capture_begin();
    ASSERT_TRUE(mmu_Init(6, 16));
    log_capture_end();
    log_capture_begin();
  }
  void TearDown() override { log_capture_end(); }
  std::string log() { return log_capture_end(); }
};
