// AND, OR and EOR: N and Z from the result, V and C unchanged.
#include "cpu/binary.h"

using namespace cpu68;

namespace {

enum class Kind { And, Or, Eor };

// Policy type for binary_handler, which takes the operation and its operand rules from here.
template <Kind K>
struct Logic {
  // Matches apply(), which leaves its two flag references unwritten.
  static constexpr bool kVC = false;
  static constexpr bool kWrites = true;
  static constexpr int kDestAccess = ACCESS_DESTINATION;

  template <int Size>
  static CPU68_INLINE uint64_t apply(uint64_t d, uint64_t s, int64_t, bool&, bool&) {
    // K is a constant, so one branch remains per kind. With d = 1100 and s = 1010 in binary: And
    // 1000, Or 1110, Eor 0110.
    return K == Kind::And ? d & s : K == Kind::Or ? d | s : d ^ s;
  }
};

template <int Size>
void op_and() { binary_handler<Size, Logic<Kind::And>>(); }
template <int Size>
void op_or() { binary_handler<Size, Logic<Kind::Or>>(); }
template <int Size>
void op_eor() { binary_handler<Size, Logic<Kind::Eor>>(); }

}  // namespace

// The handlers and the decoders must name the same Logic kind.
const cpu68_Binding cpu68_BindAnd{"AND", CPU68_SIZED(op_and),
                               CPU68_BINARY_DECODERS(Logic<Kind::And>)};
const cpu68_Binding cpu68_BindOr{"OR", CPU68_SIZED(op_or),
                               CPU68_BINARY_DECODERS(Logic<Kind::Or>)};
const cpu68_Binding cpu68_BindEor{"EOR", CPU68_SIZED(op_eor),
                               CPU68_BINARY_DECODERS(Logic<Kind::Eor>)};
