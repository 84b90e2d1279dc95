/*
 * Compares the current menu event's titles with fixed ones and starts the matching processor
 * command or printout. A printout gets its text from an installed routine, which is copied under a
 * lock and called outside it, so a slow listing does not hold up a thread installing another.
 */
#include "startup/shell/menu_handler.h"

#include <mutex>

#include "cpu/cpu.h"
#include "cpu/registers.h"
#include "printer/printer.h"
#include "events/events.h"
#include "utilities/log.h"

namespace {

std::mutex listing_lock;
std::function<Text(bool)> listing;

void print_listing(bool statistics) {
  std::function<Text(bool)> make;
  {
    std::lock_guard guard(listing_lock);
    make = listing;
  }
  if (!make) {
    logline("shell_MenuHandler", "No instruction-set listing available.");
    return;
  }
  Text text = make(statistics);
  // Two carriage returns set the listing off from whatever is printed next.
  text.Elements.push_back(13);
  text.Elements.push_back(13);
  // Appended to the printer's buffer, which its thread shows in the window.
  p_PrinterWrite(text);
}

}  // namespace

void shell_SetInstructionListing(std::function<Text(bool)> routine) {
  std::lock_guard guard(listing_lock);
  listing = std::move(routine);
}

void shell_MenuHandler() {
  const t_MenuEvent& event = t_CurrentMenuEvent;
  // Titles are compared byte for byte, umlauts included, so a renamed menu or item is silently
  // ignored here.
  if (event.MenuTitle != "Ablage" && event.MenuTitle != "Ausführung") return;
  const std::string& item = event.ItemTitle;
  if (item == "Stop") cpu68_StopAllCores();
  else if (item == "Befehlsliste drucken") print_listing(false);
  else if (item == "Statistik drucken") print_listing(true);
  else if (item == "Statistik löschen") cpu68_ClearStatistics();
  else if (item == "Reset") cpu68_Reset();
  else if (item == "IRQ") cpu68_Exception(16, 0);
  else if (item == "NMI") cpu68_Exception(47, 0);
}
