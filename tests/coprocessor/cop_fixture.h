// The guest machine of the CPU tests with the coprocessor installed, a
// headless host for the pasteboard, an empty printer and standard output
// collected in a string.
#pragma once

#include <string>

#include "coprocessor/commands.h"
#include "cpu/guest.h"
#include "host/headless/headless.h"
#include "host/standard_output.h"
#include "monitor/monitor.h"
#include "printer/printer.h"
#include "events/events.h"

inline std::string cop_test_stdout;

class CopTest : public Guest {
 protected:
  void SetUp() override {
    Guest::SetUp();
    host_Install(&host_);
    host_.SetPasteboardText("");
    host_SetStandardOutput([](std::string_view text) { cop_test_stdout += text; });
    cop_test_stdout.clear();
    p_ResetPrinter();
    t_ResetEvents();
    cpu_MonitorReset();
    cpu68_InitCoprocessor();
  }
  void TearDown() override {
    cop_ResetCoprocessor();
    cpu_MonitorReset();
    p_ResetPrinter();
    host_SetStandardOutput(nullptr);
    host_Install(nullptr);
    Guest::TearDown();
  }

  // Executes COP with command byte n at kCode.
  static void cop(int n) { exec({0x01, 0x01, n}); }
  static void cop(int n, int64_t r0) {
    set(REG_R0, r0);
    cop(n);
  }
  static std::string output() { return std::string(cpu_MonitorOutput.begin(), cpu_MonitorOutput.end()); }
  // The line buffer at $200, ended by a carriage return.
  static void line(const std::string& text) {
    int64_t a = 0x200;
    for (char c : text) mmu_SetByte(a++, static_cast<uint8_t>(c), true);
    mmu_SetByte(a, 13, true);
  }
  static std::string printer() {
    Text t = p_PrinterBuffer();
    return std::string(t.Elements.begin(), t.Elements.end());
  }
  static void key(int64_t value) {
    t_Event e;
    e.Kind = 1;
    e.Value = value;
    t_QueueEvent(t_Queue::Key, e);
  }

  HeadlessHost host_;
};
