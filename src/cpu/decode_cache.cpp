#include "cpu/decode_cache.h"

#include <atomic>

#include "cpu/cpu_state.h"
#include "cpu/opcode_map.h"

cpu68_Decoded cpu68_DecodeCache[CPU68_DECODE_CACHE_ENTRIES];

namespace {

std::atomic<bool> decode_cache_on{true};

}  // namespace

void cpu68_SetDecodeCache(bool on) { decode_cache_on.store(on, std::memory_order_relaxed); }
bool cpu68_DecodeCacheOn() { return decode_cache_on.load(std::memory_order_relaxed); }

void cpu68_ResetDecodeCache() {
  for (cpu68_Decoded& e : cpu68_DecodeCache) e = cpu68_Decoded{};
}

void cpu68_FillDecoded(int64_t pc, int64_t sr, cpu68_Decoded& e) {
  e = cpu68_Decoded{};
  e.Address = pc;
  e.Key = mmu_Generation.load(std::memory_order_acquire) | static_cast<uint32_t>(sr & SR_S);
  const uint8_t* p;
  // Outside readable stored memory the handler reads every instruction.
  if (!cpu68::open_window(pc, sr, p)) return;
  const int command = p[0];
  const cpu68_OpcodeInfo& row = cpu68_Opcode(command);
  const int slot = cpu68_BindingSlot(command);
  if (!row.Filled || row.Binding == nullptr || row.Binding->Decoders[slot] == nullptr) return;
  // A table changed by hand (tests, tools) keeps its own handler.
  if (cpu68_HandlerTable[0][command] != row.Binding->Handlers[slot]) return;
  cpu68_Decoded d = e;
  d.Command = static_cast<uint16_t>(command);
  d.Operand = p[1];
  if (!row.Binding->Decoders[slot](p, (sr & SR_S) != 0, d) || d.Length == 0 || d.Length > 8) return;
  d.Host = p;
  d.Mask = d.Length == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * d.Length)) - 1;
  d.Bytes = cpu68::load_bytes(p) & d.Mask;
  e = d;
}
