// MOVEM: registers to memory and memory to registers (PUSHM and POPM are
// its stack forms).
#include <string>

#include "cpu/handlers.h"
#include "utilities/hex.h"
#include "utilities/log.h"

using namespace cpu68;

namespace {

inline bool predecrement(unsigned ea) { return (ea >> 4) == 4 && (ea & 15) != 15; }

template <int Size>
void op_movem_store() {
  bool sup = supervisor();
  int64_t low = fetch_byte(sup);
  if (low < 0) return raise(low);
  unsigned mask = operand_byte() << 8 | static_cast<unsigned>(low);
  int64_t ea = fetch_byte(sup);
  if (ea < 0) return raise(ea);
  cpu68_EA where = decode<Size, ACCESS_ADDRESS>(static_cast<unsigned>(ea), sup);
  if (where.Error != 0) return raise(where.Error);
  const int64_t step = predecrement(static_cast<unsigned>(ea)) ? -kBytes<Size> : kBytes<Size>;
  int64_t address = where.Location;
  bool first = true;
  for (int n = 0; n < 16; ++n) {
    if (!(mask >> n & 1)) continue;
    if (!first) cpu68_Reapply(static_cast<int>(ea), Size);
    first = false;
    if (int64_t e = write_memory<Size>(address, static_cast<uint64_t>(reg(n)), sup)) return raise(e);
    address += step;
  }
}

// Loads run from the highest register down. The first failed read ends the
// instruction: one instruction raises at most one exception, and the
// registers after it keep their values.
template <int Size>
void op_movem_load() {
  bool sup = supervisor();
  const unsigned ea = operand_byte();
  cpu68_EA where = decode<Size, ACCESS_ADDRESS>(ea, sup);
  if (where.Error != 0) return raise(where.Error);
  uint64_t mask = 0;
  int64_t error = 0;
  if (!fetch<2>(sup, mask, error)) return raise(error);
  const int64_t step = predecrement(ea) ? -kBytes<Size> : kBytes<Size>;
  // Sizes B and W cannot load SP and PC.
  const int highest = Size == SIZE_B || Size == SIZE_W ? 13 : 15;
  int64_t address = where.Location;
  bool first = true;
  for (int n = highest; n >= 0; --n) {
    if (!(mask >> n & 1)) continue;
    if (!first) cpu68_Reapply(static_cast<int>(ea), Size);
    first = false;
    uint64_t value = 0;
    bool ok = read_memory<Size>(address, sup, value, error);
    if constexpr (Size != SIZE_X) {
      static const char* const routine[] = {"MOVEM.B", "MOVEM.W", "MOVEM.L"};
      logline(routine[Size >> 6], "$" + hexstring16(address) + " = $" + hexstring16(ok ? value : error) + " --> R" +
                                      hexstringmin(n));
    }
    if (!ok) return raise(error);
    set_reg(n, merge_sized<Size>(reg(n), value));
    address += step;
  }
  if ((Size == SIZE_B || Size == SIZE_W) && (mask & 0xC000)) raise(CPU68_ILLEGAL_INSTRUCTION);
}

}  // namespace

const cpu68_Binding cpu68_BindMovemStore{"MOVEM", CPU68_SIZED(op_movem_store)};
const cpu68_Binding cpu68_BindMovemLoad{"MOVEM", CPU68_SIZED(op_movem_load)};
