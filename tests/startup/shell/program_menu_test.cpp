/*
 * Fakes a menu choice by filling the current menu event and calling the handler, then checks what
 * the program's menus did to the core registers, the command counters and the printer buffer. This
 * state is shared between tests, so the teardown puts it back before the shell fixture takes its
 * host away.
 */
#include "startup/shell/menu_handler.h"

#include "cpu/registers.h"
#include "printer/printer.h"
#include "shell_fixture.h"

namespace {

class ProgramMenuTest : public ShellTest {
 protected:
  void Choose(const char* menu, const char* item) {
    t_CurrentMenuEvent = {};
    t_CurrentMenuEvent.Kind = 3;
    t_CurrentMenuEvent.MenuTitle = menu;
    t_CurrentMenuEvent.ItemTitle = item;
    shell_MenuHandler();
  }
  void TearDown() override {
    cpu68_ResetRegisters();
    cpu68_ClearStatistics();
    // The hook holds references to locals of the test, so it must go before another test can call
    // it.
    shell_SetInstructionListing(nullptr);
    ShellTest::TearDown();
  }
};

TEST_F(ProgramMenuTest, StopClearsTheRunningFlagOfEveryCoreOnlyFromItsMenus) {
  constexpr int64_t bit63 = int64_t(uint64_t{1} << 63);
  auto set_all = [] {
    // Bit 63 is set besides R, S and Z to show that Stop clears it together with R and leaves S
    // and Z alone.
    for (int core = 0; core < CPU68_CORES; ++core) cpu68_SetRegister(core, REG_SR, SR_R | SR_S | SR_Z | (int64_t(uint64_t{1} << 63)));
  };
  set_all();
  Choose("Fenster", "Stop");
  EXPECT_EQ(cpu68_GetRegister(2, REG_SR) & SR_R, SR_R) << "other menus are not the program's";
  Choose("Ausführung", "Stop");
  for (int core = 0; core < CPU68_CORES; ++core) EXPECT_EQ(cpu68_GetRegister(core, REG_SR), SR_S | SR_Z) << core;
  set_all();
  Choose("Ablage", "Stop");
  EXPECT_EQ(cpu68_GetRegister(3, REG_SR) & (SR_R | bit63), 0);
}

TEST_F(ProgramMenuTest, ClearingTheStatisticsZeroesEveryCounter) {
  for (int c = 0; c < CPU68_COMMANDS; c += 7) cpu68_Statistics[c] = c + 1;
  Choose("Ausführung", "Statistik löschen");
  for (int c = 0; c < CPU68_COMMANDS; ++c) ASSERT_EQ(cpu68_Statistics[c], 0) << c;
}

TEST_F(ProgramMenuTest, ListingsGoToThePrinterWithTwoReturns) {
  std::vector<bool> asked;
  shell_SetInstructionListing([&](bool statistics) {
    asked.push_back(statistics);
    return Text{{'M', 'O', 'V', 'E'}};
  });
  Choose("Ablage", "Befehlsliste drucken");
  Choose("Ablage", "Statistik drucken");
  // The hook's argument tells the two items apart: false for the plain list, true for the
  // statistics. Both printouts append to one buffer.
  EXPECT_EQ(asked, (std::vector<bool>{false, true}));
  EXPECT_EQ(texttostring(p_PrinterBuffer()), "MOVE\r\rMOVE\r\r");
}

}  // namespace
