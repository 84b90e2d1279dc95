// The memory commands: range start, destination, store mode, dump, move,
// verify, search and list. All access is supervisor access, so user-mode
// protections never stop the monitor while unmapped addresses do.
#include <string>

#include "memory/mmu.h"
#include "monitor/links.h"
#include "monitor/monitor.h"
#include "utilities/hex.h"
#include "utilities/log.h"

namespace {

// How often the byte loops look for the user's Stop.
constexpr uint64_t kStopCheckEvery = 4096;

std::vector<uint8_t> bytes_of(const Text& t) { return t.Elements; }

// Calls row(first, count) for the rows of a dump; false when the user stopped it.
// done() ends the walk early (a full buffer), as a Stop does, but quietly.
template <class Row, class Done = bool (*)()>
bool for_each_row(int64_t first, int64_t last, Row row, Done done = [] { return false; }) {
  // Addresses are compared unsigned, so that those with the top bit set count as high and not as
  // negative.
  uint64_t at = static_cast<uint64_t>(first), end = static_cast<uint64_t>(last);
  if (end < at) return true;
  for (;;) {
    // Rows end at 16-byte boundaries, not 16 bytes after the start. $1005 to $1023 gives three
    // rows: $1005 to $100F, $1010 to $101F and $1020 to $1023.
    uint64_t block_end = at | 15;
    uint64_t row_end = block_end < end ? block_end : end;
    row(static_cast<int64_t>(at), static_cast<int64_t>(row_end - at + 1));
    // The end is tested before at moves on; a range reaching the highest 64-bit address would
    // otherwise wrap to 0 and never finish.
    if (row_end == end || done()) return true;
    at = row_end + 1;
    // A Stop is looked for at each 4096-byte boundary, which is every 256 full rows.
    if ((at & 0xFFF) == 0 && cpu_MonitorStopRequested()) return false;
  }
}

void stopped_at(int64_t address) {
  cpu_MonitorError("Stopped at " + hexstring8(address));
}

// The range of move, verify and search: start a (or the current address), end n (or the start).
void range(uint64_t& s, uint64_t& e) {
  // A typed range start also becomes the current address; without one the current address is the
  // start and does not move.
  if (cpu_MonitorHasParam2) {
    cpu_MonitorAdr = cpu_MonitorParam2;
    s = static_cast<uint64_t>(cpu_MonitorParam2);
  } else {
    s = static_cast<uint64_t>(cpu_MonitorAdr);
  }
  // Without an end number the range is the single byte at s.
  e = cpu_MonitorHasParam1 ? static_cast<uint64_t>(cpu_MonitorParam1) : s;
  cpu_MonitorParam2 = static_cast<int64_t>(e);
}

void clear_range() {
  cpu_MonitorParam2 = cpu_MonitorParam3 = -1;
  cpu_MonitorHasParam2 = cpu_MonitorHasParam3 = false;
  cpu_MonitorResetNumber();
}

// Walks s..e inclusive; body(x, k) gets the address and its offset from s.
// False when the user stopped it.
template <class Body>
bool walk(uint64_t s, uint64_t e, Body body) {
  if (e < s) return true;
  // The loop has no condition of its own: x is compared with e after the body ran, so e is
  // included and a range up to the highest address ends without wrapping.
  for (uint64_t k = 0;; ++k) {
    uint64_t x = s + k;
    body(x, k);
    if (x == e) return true;
    // The first check comes after 4096 bytes. The address reported is x + 1, the first one not yet
    // handled.
    if ((k + 1) % kStopCheckEvery == 0 && cpu_MonitorStopRequested()) {
      stopped_at(static_cast<int64_t>(x + 1));
      return false;
    }
  }
}

// Move, verify and search: nothing without their third number; otherwise
// body(x, k) over the range, and the range is used up.
template <class Body>
void over_range(Body body) {
  // Only the number is cleared here, so a range start typed before stays for the next command on
  // the line.
  if (!cpu_MonitorHasParam3) {
    cpu_MonitorResetNumber();
    return;
  }
  uint64_t s, e;
  range(s, e);
  // The result can be ignored because walk has already printed where it was stopped, and the range
  // is used up either way.
  walk(s, e, body);
  clear_range();
}

}  // namespace

std::vector<uint8_t> cpu_MonitorDumpRow(int64_t first, int64_t count, int64_t perRow, uint8_t cpu) {
  // wide selects the longer address, the markers for unreadable bytes and full 8-bit characters;
  // the narrow form uses hex6, shows an unreadable byte as 00 and drops bit 7.
  bool wide = cpu >= 6;
  std::vector<uint8_t> row;
  Text address = wide ? hex10(first) : hex6(first);
  row.insert(row.end(), address.Elements.begin(), address.Elements.end());
  row.push_back(':');
  row.push_back(' ');
  std::vector<uint8_t> chars;
  for (int64_t k = 0; k < count; ++k) {
    int64_t b = mmu_GetByte(static_cast<int64_t>(static_cast<uint64_t>(first) + uint64_t(k)), true);
    if (b < 0 && wide) {
      // An unreadable byte still fills three columns, so the rest of the row stays aligned: PV for
      // the result -2, two dashes for other failures. Its place in the character part is taken by
      // 127.
      row.push_back(b == -2 ? 'P' : '-');
      row.push_back(b == -2 ? 'V' : '-');
      row.push_back(' ');
      chars.push_back(127);
      continue;
    }
    if (b < 0) b = 0;
    Text h = hex2(b);
    row.insert(row.end(), h.Elements.begin(), h.Elements.end());
    row.push_back(' ');
    // In the narrow form $C1 is shown as the character $41, an 'A'; the hex column still says C1.
    uint8_t c = wide ? static_cast<uint8_t>(b) : static_cast<uint8_t>(b & 127);
    if (c < 32) {
      // A control character is shown as its letter between two bytes of 17: $0D gives 17, 'M', 17.
      // One memory byte thus adds three output bytes, so the length of a row depends on its
      // contents.
      chars.insert(chars.end(), {17, static_cast<uint8_t>(c + 64), 17});
    } else {
      chars.push_back(c);
    }
  }
  // The character part starts one column after a full row: 10 address characters, 2 for the colon
  // and blank and 16 times 3 make 60, so 61; with 6 address characters it is 57. Short rows are
  // padded to the same column.
  size_t column = wide ? 61 : 57;
  (void)perRow;  // rows are always padded to the column of a full row of 16
  while (row.size() < column) row.push_back(' ');
  row.insert(row.end(), chars.begin(), chars.end());
  return row;
}

cpu_MonitorDumpResult cpu_MonitorDump(int64_t first, int64_t last, uint8_t cpu, size_t limit) {
  // 0 stands for the output limit currently set for the monitor.
  if (limit == 0) limit = cpu_MonitorOutputCap();
  cpu_MonitorDumpResult r;
  // Next begins at first, so an empty range or a first row that does not fit leaves it there.
  r.Next = first;
  bool full = false;
  for_each_row(first, last, [&](int64_t at, int64_t count) {
    auto row = cpu_MonitorDumpRow(at, count, 16, cpu);
    // The 1 is for the carriage return between rows. A row that does not fit is left out whole,
    // and Next keeps pointing at it, so a caller can go on from there.
    if (r.Bytes.size() + row.size() + 1 > limit) {
      full = true;
      return;
    }
    if (!r.Bytes.empty()) r.Bytes.push_back(13);
    r.Bytes.insert(r.Bytes.end(), row.begin(), row.end());
    r.Next = static_cast<int64_t>(static_cast<uint64_t>(at) + uint64_t(count));
  }, [&] { return full; });
  if (full) {
    // The message is added on top of the rows, so Bytes can end up longer than limit.
    r.Cut = true;
    const std::string m = cpu_MonitorCutMessage(limit);
    r.Bytes.insert(r.Bytes.end(), m.begin(), m.end());
  }
  return r;
}

// The monitor's own dump: a carriage return, then the rows streamed into the
// output so that a huge range neither fills memory nor blocks a Stop.
static void dump_to_output(int64_t first, int64_t last) {
  cpu_MonitorPutByte(13);
  bool firstRow = true;
  int64_t next = first;
  bool done = for_each_row(first, last, [&](int64_t at, int64_t count) {
    if (!firstRow) cpu_MonitorPutByte(13);
    firstRow = false;
    // Without a sink, cpu_MonitorPut requests a Stop when the output limit is reached;
    // for_each_row sees it at its next check, so a huge range ends early there too.
    cpu_MonitorPut(cpu_MonitorDumpRow(at, count, 16, 6));
    next = static_cast<int64_t>(static_cast<uint64_t>(at) + uint64_t(count));
  });
  // If the output was cut at its limit, cpu_MonitorPut drops this line and the cut message stays
  // the last one.
  if (!done) stopped_at(next);
}

void cpu_Monitor_46() {
  // An operator still waiting is applied first, so the result of a calculation can serve as the
  // range start.
  if (cpu_MonitorCalcMode) {
    if (!cpu_MonitorHasParam1) {
      logline("cpu_Monitor_46", "Calc cpu_MonitorParam1 < 0");
      // A missing right operand counts as 0.
      cpu_MonitorParam1 = 0;
    }
    logline("cpu_Monitor_46", "Calc = $" + hexstringmin(cpu_MonitorParam2));
    cpu_MonitorParam1 = cpu_MonitorOperation(cpu_MonitorParam2, cpu_MonitorOperator, cpu_MonitorParam1);
    cpu_MonitorHasParam1 = true;
  }
  // A number just typed wins; otherwise a start set earlier on the line stays, and failing that
  // the current address is taken.
  if (cpu_MonitorHasParam1) {
    cpu_MonitorParam2 = cpu_MonitorParam1;
    cpu_MonitorHasParam2 = true;
  } else if (!cpu_MonitorHasParam2) {
    cpu_MonitorParam2 = cpu_MonitorAdr;
    cpu_MonitorHasParam2 = true;
  }
  logline("cpu_Monitor_46", "Set cpu_MonitorParam2 = $" + hexstringmin(cpu_MonitorParam2));
  // The start is safe in cpu_MonitorParam2 by now; the digits that follow begin a new number, the
  // end of the range.
  cpu_MonitorResetNumber();
}

void cpu_Monitor_3C() {
  if (cpu_MonitorHasParam1) {
    cpu_MonitorParam3 = cpu_MonitorParam1;
    cpu_MonitorHasParam3 = true;
  }
  logline("cpu_Monitor_3C", "Set cpu_MonitorParam3 = $" + hexstringmin(cpu_MonitorParam3));
  cpu_MonitorResetNumber();
}

void cpu_Monitor_3A() {
  // Without a number the store address stays where the last store or assembled instruction left
  // it, also from an earlier line.
  if (cpu_MonitorHasParam1) cpu_Monitor_SetAdr = static_cast<uint64_t>(cpu_MonitorParam1 & mmu_topVM);
  cpu_MonitorResetNumber();
  // This must follow cpu_MonitorResetNumber, which switches store mode off.
  cpu_MonitorStoreMode = true;
  logline("cpu_Monitor_3A", "Set cpu_Monitor_SetAdr = $" + hexstringmin(static_cast<int64_t>(cpu_Monitor_SetAdr)) +
                                ", mmu_topVM: $" + hexstringmin(mmu_topVM));
}

// Blank and Return both end a number; what happens to it depends on the mode, with store mode
// tested before the calculator and the dump last.
void cpu_Monitor_20() {
  if (cpu_MonitorStoreMode) {
    if (cpu_MonitorHasParam1) {
      // More than 16 digits do not fit into n: take them as typed.
      std::string h = hexstringmin(cpu_MonitorParam1);
      // The typed digits are used only if their count matches, so that text left from another
      // number is not stored.
      if (cpu_MonitorDigits > 16 && cpu_MonitorDigitText.size() == size_t(cpu_MonitorDigits)) {
        size_t first = cpu_MonitorDigitText.find_first_not_of('0');
        h = first == std::string::npos ? "0" : cpu_MonitorDigitText.substr(first);
      }
      // hexstringmin drops leading zeros, so the pairs are aligned from the right here: 123
      // becomes 0123 and stores 01 23.
      if (h.size() % 2) h.insert(h.begin(), '0');
      // Typed leading zeros are put back: 0012 has shrunk to 12 and is filled up to four digits,
      // storing 00 12. For 012 the text becomes three digits, and the last pair is the single 2,
      // giving 01 02.
      if (size_t(cpu_MonitorDigits) > h.size()) h.insert(0, size_t(cpu_MonitorDigits) - h.size(), '0');
      for (size_t k = 0; k < h.size(); k += 2) {
        int64_t value = hexvalue(h.substr(k, 2));
        // A failed store rings the bell, but the address still moves on, so the bytes after it
        // land where they were meant to.
        if (mmu_SetByte(static_cast<int64_t>(cpu_Monitor_SetAdr), static_cast<uint64_t>(value), true) != 0)
          cpu_MonitorBell();
        cpu_Monitor_SetAdr = (cpu_Monitor_SetAdr + 1) & static_cast<uint64_t>(mmu_topVM);
      }
    }
    // The number is cleared by hand because cpu_MonitorResetNumber would also end store mode.
    cpu_MonitorParam1 = -1;
    cpu_MonitorHasParam1 = false;
    cpu_MonitorDigits = 0;
    return;  // store mode stays on for the rest of the line
  }

  if (cpu_MonitorCalcMode) {
    if (cpu_MonitorHasParam1) {
      logline("cpu_Monitor_20", "Calc = $" + hexstringmin(cpu_MonitorParam2));
      cpu_MonitorParam2 = cpu_MonitorOperation(cpu_MonitorParam2, cpu_MonitorOperator, cpu_MonitorParam1);
      cpu_MonitorPut("=" + hexstringmin(cpu_MonitorParam2));
    } else {
      cpu_MonitorParam2 = 0;
    }
    cpu_MonitorResetNumber();
    return;
  }

  // The length includes the Return that monitor_line appends, so 1 means an empty line.
  if (cpu_MonitorLineLength == 1) {
    // From $1005 the row ends at $100F and the next empty line starts at $1010.
    int64_t end = cpu_MonitorAdr | 15;
    dump_to_output(cpu_MonitorAdr, end);
    cpu_MonitorAdr = end + 1;
    cpu_MonitorParam2 = -1;
    cpu_MonitorHasParam2 = false;
  } else if (!cpu_MonitorHasParam2) {
    // With neither a number nor a range start nothing is dumped, so extra blanks and the Return
    // after another command print nothing.
    if (cpu_MonitorHasParam1) {
      cpu_MonitorAdr = cpu_MonitorParam1;
      dump_to_output(cpu_MonitorAdr, cpu_MonitorAdr);
      cpu_MonitorAdr = static_cast<int64_t>(static_cast<uint64_t>(cpu_MonitorAdr) + 1);
    }
  } else {
    cpu_MonitorAdr = cpu_MonitorParam2;
    // `a.` without an end dumps the one byte at a.
    int64_t end = cpu_MonitorHasParam1 ? cpu_MonitorParam1 : cpu_MonitorParam2;
    logline("cpu_Monitor_20", "Dump endadr = $" + hexstringmin(end));
    dump_to_output(cpu_MonitorParam2, end);
    cpu_MonitorAdr = static_cast<int64_t>(static_cast<uint64_t>(end) + 1);
    cpu_MonitorParam2 = -1;
    cpu_MonitorHasParam2 = false;
  }
  cpu_MonitorResetNumber();
}

void cpu_MonitorMove() {
  // Without a destination this is -1, but over_range then never calls the body.
  const uint64_t d = static_cast<uint64_t>(cpu_MonitorParam3);
  bool failed = false;
  over_range([&](uint64_t x, uint64_t k) {
    int64_t b = mmu_GetByte(static_cast<int64_t>(x), true);
    // A byte that cannot be read is not written, and the copy goes on with the next one.
    if (b < 0 || mmu_SetByte(static_cast<int64_t>(d + k), static_cast<uint64_t>(b), true) != 0) {
      // The bell rings once for the whole command, however many bytes fail.
      if (!failed) cpu_MonitorBell();
      failed = true;
    }
  });
}

void cpu_MonitorVerify() {
  const uint64_t d = static_cast<uint64_t>(cpu_MonitorParam3);
  over_range([&](uint64_t x, uint64_t k) {
    int64_t here = mmu_GetByte(static_cast<int64_t>(x), true);
    int64_t there = mmu_GetByte(static_cast<int64_t>(d + k), true);
    // The raw results are compared, failures included: two addresses that fail with the same code
    // count as equal.
    if (here == there) return;
    cpu_MonitorPutByte(13);
    cpu_MonitorPut(hexstring8(static_cast<int64_t>(x)) + ": " + hexstring2(here) + " (" + hexstring2(there) + ")");
  });
}

void cpu_MonitorSearch() {
  // Only the low byte counts, so `1234<` searches for $34. An unreadable address gives a negative
  // result and cannot match a value from 0 to 255.
  const int64_t value = cpu_MonitorParam3 & 255;
  over_range([&](uint64_t x, uint64_t) {
    if (mmu_GetByte(static_cast<int64_t>(x), true) != value) return;
    cpu_MonitorPutByte(13);
    cpu_MonitorPut(hexstring8(static_cast<int64_t>(x)) + ":");
  });
}

void cpu_MonitorList() {
  int64_t width = cpu_MonitorLineWidth();
  auto one = [&] {
    cpu_MonitorDisasmResult d = cpu_MonitorDisassemble(cpu_MonitorAdr, width);
    cpu_MonitorPutByte(13);
    cpu_MonitorPut(bytes_of(d.Line));
    // The address moves by the instruction's length, which is at least 1, so the next call lists
    // the following instruction and a later `L` goes on from there.
    cpu_MonitorAdr = static_cast<int64_t>(static_cast<uint64_t>(cpu_MonitorAdr) + uint64_t(d.Length));
  };
  if (!cpu_MonitorHasParam2) {
    if (cpu_MonitorHasParam1) cpu_MonitorAdr = cpu_MonitorParam1;
    for (int k = 0; k < 20; ++k) one();
  } else {
    cpu_MonitorAdr = cpu_MonitorParam2;
    uint64_t end = static_cast<uint64_t>(cpu_MonitorHasParam1 ? cpu_MonitorParam1 : cpu_MonitorParam2);
    uint64_t start = static_cast<uint64_t>(cpu_MonitorAdr);
    // The test looks at where an instruction starts, so one that begins at or before end is listed
    // whole even if it reaches past it.
    for (uint64_t n = 1; static_cast<uint64_t>(cpu_MonitorAdr) <= end; ++n) {
      uint64_t before = static_cast<uint64_t>(cpu_MonitorAdr);
      one();
      // Stop at the top of the address space instead of wrapping round to 0.
      if (static_cast<uint64_t>(cpu_MonitorAdr) <= before || static_cast<uint64_t>(cpu_MonitorAdr) < start) break;
      // A Stop is looked for every 256 instructions; the address reported is that of the next one
      // not listed.
      if (n % 256 == 0 && cpu_MonitorStopRequested()) {
        stopped_at(cpu_MonitorAdr);
        break;
      }
    }
    cpu_MonitorParam2 = -1;
    cpu_MonitorHasParam2 = false;
  }
  cpu_MonitorResetNumber();
}
