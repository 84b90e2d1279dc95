/*
 * Answers byte reads of the I/O region by calling the slot's handler through a table. Handlers
 * take no arguments: the offset and the result travel in the shared mmu_Io record, so the offset
 * must be stored before the call and the data fetched after it.
 */
#include "memory/io_slots.h"

#include <string>

#include "events/events.h"
#include "utilities/hex.h"
#include "utilities/log.h"
#include "utilities/random.h"

mmu_IoAccess mmu_Io;

namespace {

void default_handler() { mmu_Io.Data = randomvalue(255); }

void log_get(const char* slot) {
  logline(slot, "Get $" + hexstringmin(mmu_Io.Address) + " = " + std::to_string(mmu_Io.Data));
}

// Offset 0 only reports whether a key is pending (255 or 0), while reading offset 1 consumes the
// event. Offsets 2 and 3 then give the value and modifiers of the event last taken, so they are
// read after offset 1.
void keyboard_handler() {
  int64_t a = mmu_Io.Address;
  if (a == 0) {
    mmu_Io.Data = t_KeyPending.load(std::memory_order_relaxed) ? 255 : 0;
    return;
  }
  if (a == 1) {
    // The flag is tested first, so nothing is taken from the queue when no key is pending; 255
    // then means no key.
    mmu_Io.Data =
        t_KeyPending.load(std::memory_order_relaxed) && t_TakeEvent(t_Queue::Key) ? t_CurrentKeyEvent.Value : 255;
    return;
  }
  if (a == 2) mmu_Io.Data = t_CurrentKeyEvent.Value;
  else if (a == 3) mmu_Io.Data = t_CurrentKeyEvent.Mods;
  else if (a < 256) mmu_Io.Data = 0;
  else mmu_Io.Data = randomvalue(255);
  log_get("Slot #0");
}

template <int Slot>
void logging_handler() {
  // Each slot number instantiates its own copy, so the name is built once per slot.
  static const std::string name = "Slot #" + std::to_string(Slot);
  mmu_Io.Data = mmu_Io.Address < 256 ? 0 : randomvalue(255);
  log_get(name.c_str());
}

template <int Slot>
void write_logging_handler() {
  static const std::string name = "Slot #" + std::to_string(Slot);
  logline(name, "Set $" + hexstringmin(mmu_Io.Address) + " to " + std::to_string(mmu_Io.Data));
}

}  // namespace

mmu_SlotHandler mmu_IoReadHandlers[8] = {default_handler, default_handler, default_handler, default_handler,
                                         default_handler, default_handler, default_handler, default_handler};
mmu_SlotHandler mmu_IoWriteHandlers[8] = {default_handler, default_handler, default_handler, default_handler,
                                          default_handler, default_handler, default_handler, default_handler};

int64_t mmu_IoRead(uint64_t physical) {
  mmu_Io.Address = static_cast<int64_t>(physical & 0xFFFF);
  // Physical $30005 calls slot 3 with offset 5; the mask keeps the index within the eight entries.
  mmu_IoReadHandlers[(physical >> 16) & 7]();
  return mmu_Io.Data;
}

void mmu_InstallSlotHandlers() {
  mmu_IoReadHandlers[0] = keyboard_handler;
  mmu_IoReadHandlers[1] = logging_handler<1>;
  mmu_IoReadHandlers[2] = logging_handler<2>;
  mmu_IoReadHandlers[3] = logging_handler<3>;
  mmu_IoWriteHandlers[0] = write_logging_handler<0>;
  mmu_IoWriteHandlers[1] = write_logging_handler<1>;
  mmu_IoWriteHandlers[2] = write_logging_handler<2>;
}

void mmu_ResetSlots() {
  for (auto& h : mmu_IoReadHandlers) h = default_handler;
  for (auto& h : mmu_IoWriteHandlers) h = default_handler;
  mmu_Io = {};
}
