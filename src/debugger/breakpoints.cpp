// Breakpoints: the list, the address filter the run loop's hook tests, and
// what a hit does (count, condition, log message or stop).
#include <string>

#include "cpu/cpu.h"
#include "debugger/debugger_state.h"
#include "utilities/hex.h"
#include "utilities/log.h"

namespace {

// The filter and the address list again from the list (Lock held).
void refilter() {
  dbg_Globals& d = dbg_Global;
  uint64_t bits[CPU68_BREAK_FILTER_BITS / 64] = {};
  d.BreakpointAddresses.clear();
  for (const auto& b : d.Breakpoints) {
    d.BreakpointAddresses.push_back(b.Setting.Address);
    const unsigned bit = cpu68_BreakFilterBit(b.Setting.Address);
    bits[bit / 64] |= uint64_t{1} << (bit % 64);
  }
  for (int k = 0; k < CPU68_BREAK_FILTER_BITS / 64; ++k)
    cpu68_BreakFilter[k].store(bits[k], std::memory_order_relaxed);
  cpu68_BreakFilterVersion.fetch_add(1, std::memory_order_release);
}

// Splits a log message into text and {expression} pieces.
bool parse_message(const std::string& message, dbg_BreakpointEntry& e, std::string& error) {
  std::string text;
  for (size_t k = 0; k < message.size(); ++k) {
    if (message[k] != '{') {
      text += message[k];
      continue;
    }
    const size_t end = message.find('}', k);
    if (end == std::string::npos) {
      error = "'}' is missing in the log message";
      return false;
    }
    dbg_Expression value;
    if (!dbg_ParseExpression(message.substr(k + 1, end - k - 1), value, error)) return false;
    e.Texts.push_back(text);
    e.Values.push_back(std::move(value));
    text.clear();
    k = end;
  }
  e.Texts.push_back(text);
  return true;
}

std::string message_of(const dbg_BreakpointEntry& e) {
  std::string out = e.Texts[0];
  for (size_t k = 0; k < e.Values.size(); ++k) {
    int64_t v = 0;
    std::string error;
    out += dbg_EvaluateExpression(e.Values[k], v, error) ? "$" + hexstringmin(v) : "<" + error + ">";
    out += e.Texts[k + 1];
  }
  return out;
}

// The index of the first breakpoint at pc from k on, or the list's size.
size_t next_at(int64_t pc, size_t k) {
  const std::vector<int64_t>& at = dbg_Global.BreakpointAddresses;
  const int64_t* const first = at.data();
  const int64_t* const end = first + at.size();
  const int64_t* p = first + k;
  while (p != end && *p != pc) ++p;
  return static_cast<size_t>(p - first);
}

}  // namespace

int dbg_SetBreakpoint(const dbg_Breakpoint& breakpoint, std::string& error) {
  dbg_BreakpointEntry e;
  e.Setting = breakpoint;
  if (!dbg_ParseExpression(breakpoint.Condition, e.Condition, error)) return 0;
  if (!breakpoint.Log.empty() && !parse_message(breakpoint.Log, e, error)) return 0;
  int id;
  {
    std::lock_guard guard(dbg_Global.Lock);
    id = e.Id = dbg_Global.NextBreakpoint++;
    dbg_Global.Breakpoints.push_back(std::move(e));
    refilter();
  }
  dbg_Arm();
  return id;
}

bool dbg_ClearBreakpoint(int id) {
  bool found = false;
  {
    std::lock_guard guard(dbg_Global.Lock);
    auto& list = dbg_Global.Breakpoints;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->Id == id) {
        list.erase(it);
        found = true;
        break;
      }
    }
    refilter();
  }
  dbg_Arm();
  return found;
}

int64_t dbg_BreakpointHits(int id) {
  std::lock_guard guard(dbg_Global.Lock);
  for (const auto& b : dbg_Global.Breakpoints)
    if (b.Id == id) return b.Hits;
  return -1;
}

// After an instruction, at a PC the filter lets through: every breakpoint
// there whose condition holds counts a hit; from its hit count on it logs
// its message or stops core 0.
void dbg_CheckBreakpoints(int64_t pc) {
  dbg_Globals& d = dbg_Global;
  bool removed = false;
  {
    std::lock_guard guard(d.Lock);
    d.Evaluating.store(true, std::memory_order_relaxed);
    // The short list of addresses finds the entries here; only they are read.
    for (size_t k = next_at(pc, 0); k < d.BreakpointAddresses.size(); k = next_at(pc, k)) {
      dbg_BreakpointEntry& b = d.Breakpoints[k];
      int64_t holds = 1;
      std::string error;
      if (!dbg_EvaluateExpression(b.Condition, holds, error)) {
        logline("dbg_CheckBreakpoints", "breakpoint " + std::to_string(b.Id) + ": " + error);
        holds = 0;
      }
      if (holds == 0 || ++b.Hits < b.Setting.HitCount) {
        ++k;
        continue;
      }
      if (!b.Setting.Log.empty()) {
        std::string line = message_of(b);
        logline("dbg_CheckBreakpoints", line);
        d.Output.push_back(std::move(line));
        ++k;
        continue;
      }
      dbg_Stop stop = dbg_StopOf(dbg_Reason::Breakpoint, pc);
      stop.Id = b.Id;
      dbg_RecordStop(stop);
      if (b.Setting.Temporary) {
        d.Breakpoints.erase(d.Breakpoints.begin() + static_cast<ptrdiff_t>(k));
        d.BreakpointAddresses.erase(d.BreakpointAddresses.begin() + static_cast<ptrdiff_t>(k));
        removed = true;
      } else {
        ++k;
      }
    }
    d.Evaluating.store(false, std::memory_order_relaxed);
    if (removed) refilter();
  }
  if (removed) dbg_Arm();
}
