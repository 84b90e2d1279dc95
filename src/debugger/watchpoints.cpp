// Watchpoints: the memory layer sends the watched direction's accesses to
// its general routines and tells dbg_OnAccess of each. Instruction bytes
// come through core 0's window and are not data; only an instruction whose
// window cannot open (its bytes cross a page end) is read as data, and a
// read watchpoint on its bytes sees that read.
#include "cpu/cpu.h"
#include "debugger/debugger_state.h"
#include "memory/mmu.h"

namespace {

// Which directions memory must watch now (Lock held by the caller's guard).
void rewatch() {
  int access = 0;
  for (const auto& w : dbg_Global.Watchpoints) access |= w.Access;
  mmu_SetWatching(access & DBG_READ, access & DBG_WRITE);
}

}  // namespace

int dbg_SetWatchpoint(int64_t first, int64_t last, int access) {
  access &= DBG_READ_WRITE;
  if (access == 0 || static_cast<uint64_t>(last) < static_cast<uint64_t>(first)) return 0;
  dbg_Arm();  // the hooks in place before memory calls them
  std::lock_guard guard(dbg_Global.Lock);
  const int id = dbg_Global.NextWatchpoint++;
  dbg_Global.Watchpoints.push_back({id, static_cast<uint64_t>(first), static_cast<uint64_t>(last), access});
  rewatch();
  return id;
}

bool dbg_ClearWatchpoint(int id) {
  std::lock_guard guard(dbg_Global.Lock);
  auto& list = dbg_Global.Watchpoints;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->Id == id) {
      list.erase(it);
      rewatch();
      return true;
    }
  }
  return false;
}

// Only guest accesses count: those made while core 0 runs or steps, not the
// monitor's or the debugger's own looks at memory.
void dbg_OnAccess(int64_t address, int size, bool write, uint64_t before, uint64_t after) {
  dbg_Globals& d = dbg_Global;
  if (d.Evaluating.load(std::memory_order_relaxed)) return;
  const uint64_t first = static_cast<uint64_t>(address), last = first + static_cast<uint64_t>(size) - 1;
  std::lock_guard guard(d.Lock);
  // A stop already recorded cleared R, but its instruction goes on.
  if (!(cpu68_GetRegister(0, REG_SR) & SR_R) && !d.Stepping.load(std::memory_order_relaxed) &&
      d.Stop.Reason == dbg_Reason::None)
    return;
  for (const auto& w : d.Watchpoints) {
    if (!(w.Access & (write ? DBG_WRITE : DBG_READ)) || last < w.First || first > w.Last) continue;
    dbg_Stop stop = dbg_StopOf(dbg_Reason::Watchpoint, cpu68_GetRegister(0, REG_PC));
    stop.Id = w.Id;
    stop.Address = address;
    stop.Size = size;
    stop.Write = write;
    stop.Before = before;
    stop.After = after;
    // An instruction that reads its destination before it stores there
    // stops for the store, which says more.
    if (d.Stop.Reason == dbg_Reason::Watchpoint && !d.Stop.Write && write) d.Stop = stop;
    dbg_RecordStop(stop);
    return;
  }
}
