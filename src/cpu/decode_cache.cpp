#include "cpu/decode_cache.h"

#include <atomic>

#include "cpu/cpu.h"
#include "cpu/cpu_state.h"
#include "cpu/opcode_map.h"

cpu68_Block cpu68_Blocks[CPU68_BLOCKS];
const uint8_t* cpu68_RunningCode = nullptr;
uint64_t cpu68_RunningLength = 0;
const cpu68_Decoded* cpu68_Stopped = nullptr;

namespace {

std::atomic<bool> decode_cache_on{true};

// The entry after a block's last: the block ran to its end.
int block_end(const cpu68_Decoded&, int64_t sr) {
  cpu68::put_flags(sr);
  return CPU68_DECODED_DONE;
}

// The entry for the instruction at host address p, or false when it has no
// decoded form (its handler runs it).
bool decode(const uint8_t* p, int64_t address, int64_t sr, cpu68_Decoded& e) {
  const int command = p[0];
  const cpu68_OpcodeInfo* row = &cpu68_Opcode(command);
  int slot = cpu68_BindingSlot(command);
  if (!row->Filled || row->Binding == nullptr) return false;
  // A table changed by hand (tests, tools) keeps its own handler.
  if (cpu68_HandlerTable[0][command] != row->Binding->Handlers[slot]) return false;
  // An extended command: its row is the second byte's (counted as the
  // prefix, as the run loop counts it).
  if (row->Binding == &cpu68_BindExtended) {
    const int extended = 0x100 + p[1];
    row = &cpu68_Opcode(extended);
    slot = 0;
    if (!row->Filled || row->Binding == nullptr) return false;
    if (cpu68_HandlerTable[0][extended] != row->Binding->Handlers[slot]) return false;
  }
  if (row->Binding->Decoders[slot] == nullptr) return false;
  e = cpu68_Decoded{};
  e.Address = address;
  e.Command = static_cast<uint16_t>(command);
  e.Operand = p[1];
  return row->Binding->Decoders[slot](p, (sr & SR_S) != 0, e) && e.Length > 0 && e.Length <= 8;
}

}  // namespace

void cpu68_SetDecodeCache(bool on) { decode_cache_on.store(on, std::memory_order_relaxed); }
bool cpu68_DecodeCacheOn() { return decode_cache_on.load(std::memory_order_relaxed); }

void cpu68_ResetDecodeCache() {
  // No key matches ~0 and a block without entries only sends its address to
  // the handler, so that none of the blocks is run, whatever the PC (-1 too).
  for (cpu68_Block& b : cpu68_Blocks) {
    b.Address = -1;
    b.Key = ~uint64_t{0};
    b.Count = 0;
  }
}

void cpu68_FillBlock(int64_t pc, int64_t sr, cpu68_Block& b) {
  b.Address = pc;
  b.Key = mmu_Generation.load(std::memory_order_acquire) | static_cast<uint32_t>(sr & SR_S);
  b.Host = nullptr;
  b.Length = 0;
  b.Words = 0;
  b.Count = 0;
  b.Tail = true;
  b.Loops = false;
  b.EndsInBranch = false;
  b.FilterVersion = 0;
  b.Entries[0] = cpu68_Decoded{};
  b.Entries[0].Run = block_end;
  b.Entries[0].Address = pc;
  const uint8_t* p;
  // Outside readable stored memory the handler reads every instruction.
  if (!cpu68::open_window(pc, sr, p)) return;
  b.Host = p;
  // The window holds 16 bytes behind every address it starts, all in one
  // page: the block stays inside it, so its copy can be read in words.
  const cpu68::InstructionWindow& w = cpu68_Window;
  int64_t address = pc;
  uint32_t length = 0;
  while (b.Count < CPU68_BLOCK_ENTRIES) {
    if (static_cast<uint64_t>(address) - w.first >= w.starts) {
      b.Tail = false;  // the next block starts there
      break;
    }
    cpu68_Decoded& e = b.Entries[b.Count];
    if (!decode(p + length, address, sr, e)) break;
    ++b.Count;
    length += e.Length;
    address += e.Length;
    // A branch back (to the block's first instruction: a loop on itself)
    // ends the block, as it is mostly taken: the block's passes run whole.
    b.Loops = e.Branch && e.Value == pc;
    if (e.Always || (e.Branch && e.Value <= e.Address) || length > 8 * CPU68_BLOCK_WORDS - 8) {
      b.Tail = false;
      break;
    }
  }
  if (b.Count == CPU68_BLOCK_ENTRIES) b.Tail = false;
  // The last branch goes on to the block's end whichever way it goes.
  b.EndsInBranch = b.Count > 0 && b.Entries[b.Count - 1].Branch;
  if (b.EndsInBranch) b.Entries[b.Count - 1].Run = b.Entries[b.Count - 1].Ending;
  b.Entries[b.Count] = cpu68_Decoded{};
  b.Entries[b.Count].Run = block_end;
  b.Entries[b.Count].Address = address;
  b.Length = length;
  b.Words = static_cast<uint8_t>((length + 7) / 8);
  for (int k = 0; k < b.Words; ++k) b.Copy[k] = cpu68::load_bytes(p + 8 * k);
  const uint32_t rest = length % 8;
  b.LastMask = rest == 0 ? ~uint64_t{0} : (uint64_t{1} << (8 * rest)) - 1;
  if (b.Words > 0) b.Copy[b.Words - 1] &= b.LastMask;
}

int cpu68_BreakRun(cpu68_Block& b) {
  const uint32_t version = cpu68_BreakFilterVersion.load(std::memory_order_acquire);
  if (b.FilterVersion == version) return b.BreakRun;
  const int all = b.Count + (b.Tail ? 1 : 0);
  int run = 1;
  for (; run < all; ++run) {
    if (cpu68_MayBreakAt(b.Entries[run].Address)) break;
  }
  b.BreakRun = static_cast<uint8_t>(run);
  b.FilterVersion = version;
  return run;
}
