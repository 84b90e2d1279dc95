/*
 * Builds the table of 512 command numbers during compilation and offers a lookup by name on top of
 * it. A Builder starts with default rows, build() stamps each with its own number, and then set()
 * fills single rows while sized() fills the four size variants of one operation. Rows that neither
 * touches keep the presence None and so describe no instruction. The finished array is copied into
 * the constant cpu68_OpcodeMap, which cpu68_FindCommand scans from the lowest number upwards. The
 * binding pointers in the rows lead to the handlers; nothing is executed here.
 */
#include "cpu/opcode_map.h"

#include <cstring>
#include <initializer_list>

#include "cpu/bindings.h"

namespace {

using F = cpu68_Field;
using E = cpu68_Encoder;
using Fam = cpu68_Family;
using P = cpu68_Presence;

// S, D and C describe operands that begin with a mode byte and differ in the access kind. With C
// the operand is the address itself: the inline decoder returns the location and leaves Value at
// 0, whereas S and D also read the memory there.
constexpr cpu68_OperandInfo S(uint8_t size) { return {F::Source, size}; }
constexpr cpu68_OperandInfo D(uint8_t size) { return {F::Destination, size}; }
constexpr cpu68_OperandInfo C(uint8_t size) { return {F::Control, size}; }
// For fields without a mode byte. The size stays 0 except for a displacement, where it gives the
// width of the field in bytes.
constexpr cpu68_OperandInfo Field(F field, uint8_t size = 0) { return {field, size}; }

// A mnemonic and the binding that executes it, for runs of similar rows.
struct Named {
  const char* Mnemonic;
  const cpu68_Binding* Binding;
};

// The codes are already shifted into bits 7..6 of the command byte, so sized() can add them
// directly to an operation number.
constexpr uint8_t kSizes[4] = {SIZE_B, SIZE_W, SIZE_L, SIZE_X};

// Works only as a compile-time scratch object. An index outside the map or a fourth operand in a
// row would be an out-of-bounds access, which constant evaluation rejects, so such a slip stops
// the build instead of corrupting the table.
struct Builder {
  std::array<cpu68_OpcodeInfo, 512> map{};

  // Fills one row and returns a reference to it, so that the caller can add what has no parameter
  // here, such as Privileged, SrAllowed or ExplicitIllegal. Sized stays false, since the number
  // stands for itself and not for one of four sizes.
  constexpr cpu68_OpcodeInfo& set(int command, const char* mnemonic, char suffix, Fam family, E encoder,
                                  std::initializer_list<cpu68_OperandInfo> operands, const cpu68_Binding* binding,
                                  P presence = P::Instruction) {
    cpu68_OpcodeInfo& row = map[command];
    row.Binding = binding;
    row.Mnemonic = mnemonic;
    row.Suffix = suffix;
    row.Family = family;
    row.Encoder = encoder;
    row.Presence = presence;
    row.OperandCount = static_cast<uint8_t>(operands.size());
    int i = 0;
    for (const auto& o : operands) row.Operands[i++] = o;
    // PrintedOnly and NoHandler rows stay unfilled, so PEA and ILLEGAL have a name but get no
    // handler in core 0's table.
    row.Filled = presence == P::Instruction;
    // Without operands the length is known from the number alone: NOP (0x00) takes 1 byte, RTS
    // (0x107) takes 2 with its prefix. The prefix row also passes this test and would get 1, which
    // is why build() sets it back to 0.
    if (operands.size() == 0) row.FixedLength = command < 0x100 ? 1 : 2;
    return row;
  }

  // One operation in its four sizes; each operand has the instruction's size.
  constexpr void sized(int op, const char* mnemonic, Fam family, E encoder, std::initializer_list<F> fields,
                       const cpu68_Binding* binding, bool sr = false) {
    for (int s = 0; s < 4; ++s) {
      uint8_t size = kSizes[s];
      // The operation must lie below 64 so that it does not run into the size bits. ADD is
      // operation 2 and lands in rows 0x02, 0x42, 0x82 and 0xC2.
      cpu68_OpcodeInfo& row = map[op + size];
      row.Mnemonic = mnemonic;
      row.Suffix = cpu68_SizeLetter(size);
      row.Sized = true;
      row.Family = family;
      row.Encoder = encoder;
      row.Presence = P::Instruction;
      row.Filled = true;
      row.SrAllowed = sr;
      row.Binding = binding;
      row.OperandCount = static_cast<uint8_t>(fields.size());
      int i = 0;
      for (F f : fields) row.Operands[i++] = {f, size};
    }
  }
};

// The order of the calls does not matter as long as no two write the same row; a second set()
// would replace the first one's values but leave flags such as Privileged standing.
constexpr std::array<cpu68_OpcodeInfo, 512> build() {
  Builder b;
  // Done for all rows first, so that numbers without an instruction also carry their own index.
  for (int i = 0; i < 512; ++i) b.map[i].Command = static_cast<uint16_t>(i);

  // First-level commands.
  b.set(0x00, "NOP", 0, Fam::Control, E::Bytes, {}, &cpu68_BindNop);
  // Operation 0 uses its size field to choose the instruction: 0x00 NOP, 0x40 LEA, 0x80 JSR, 0xC0
  // JMP. The handlers stand at the matching positions of their bindings: op_lea at index 1, op_jsr
  // at 2 and op_jmp at 3.
  b.set(0x40, "LEA", 'X', Fam::Subroutine, E::TwoParam, {C(SIZE_X), D(SIZE_X)}, &cpu68_BindLea);
  b.set(0x80, "JSR", 'X', Fam::Subroutine, E::OneParam, {C(SIZE_X)}, &cpu68_BindJsr);
  b.set(0xC0, "JMP", 'X', Fam::Subroutine, E::OneParam, {C(SIZE_X)}, &cpu68_BindJmp);

  // 0x01 is the prefix of the extended commands: no mnemonic of its own.
  b.set(CPU68_EXTENDED_PREFIX, "", 0, Fam::Control, E::None, {}, &cpu68_BindExtended).FixedLength = 0;
  // Has a name to print but neither encoder nor binding. cpu68_FindCommand still returns 0x41 for
  // PEA, so a caller has to look at Presence before treating the result as an instruction.
  b.set(0x41, "PEA", 'X', Fam::None, E::None, {C(SIZE_X)}, nullptr, P::PrintedOnly).ExplicitIllegal = true;
  b.set(0x81, "BSWAP", 'L', Fam::Move, E::OneParam, {D(SIZE_L)}, &cpu68_BindBswap);
  b.set(0xC1, "BSWAP", 'X', Fam::Move, E::OneParam, {D(SIZE_X)}, &cpu68_BindBswap);

  b.sized(2, "ADD", Fam::Arithmetic, E::TwoParam, {F::Source, F::Destination}, &cpu68_BindAdd);
  b.sized(3, "ADDC", Fam::Arithmetic, E::TwoParam, {F::Source, F::Destination}, &cpu68_BindAddc);
  // The last argument permits SR as an operand. It is stored in all four rows, but matters at
  // sizes L and X, because CCR at B and W needs no permission.
  b.sized(4, "AND", Fam::Logic, E::TwoParam, {F::Source, F::Destination}, &cpu68_BindAnd, true);
  b.sized(5, "ASL", Fam::Shift, E::TwoParam, {F::Source, F::Destination}, &cpu68_BindAsl);

  // Here the size field gives the width of the displacement, not of an operand. Bcc.W with
  // condition EQ is 0x46, then 0x04, then two displacement bytes.
  b.set(0x06, "Bcc", 'B', Fam::Branch, E::ConditionBranch, {Field(F::Condition), Field(F::Displacement, SIZE_B)},
        &cpu68_BindBranch);
  b.set(0x46, "Bcc", 'W', Fam::Branch, E::ConditionBranch, {Field(F::Condition), Field(F::Displacement, SIZE_W)},
        &cpu68_BindBranch);
  b.set(0x86, "Bcc", 'L', Fam::Branch, E::ConditionBranch, {Field(F::Condition), Field(F::Displacement, SIZE_L)},
        &cpu68_BindBranch);
  // There is no 8-byte displacement. The row lists just the condition byte, which is what a
  // listing can still show.
  b.set(0xC6, "Bcc", 'X', Fam::None, E::None, {Field(F::Condition)}, nullptr, P::PrintedOnly).ExplicitIllegal = true;

  // The bit number is a byte; the value and the result are 64-bit.
  b.set(0x07, "BITCHG", 'X', Fam::Bit, E::ThreeParam, {S(SIZE_B), S(SIZE_X), D(SIZE_X)}, &cpu68_BindBitchg).SrAllowed =
      true;
  b.set(0x47, "BITCLR", 'X', Fam::Bit, E::ThreeParam, {S(SIZE_B), S(SIZE_X), D(SIZE_X)}, &cpu68_BindBitclr).SrAllowed =
      true;
  b.set(0x87, "BITSET", 'X', Fam::Bit, E::ThreeParam, {S(SIZE_B), S(SIZE_X), D(SIZE_X)}, &cpu68_BindBitset).SrAllowed =
      true;
  // Has no destination field, since the tested value is not written back.
  b.set(0xC7, "BITTST", 'X', Fam::Bit, E::TwoParam, {S(SIZE_B), S(SIZE_X)}, &cpu68_BindBittst).SrAllowed = true;

  b.sized(8, "CLR", Fam::Move, E::OneParam, {F::Destination}, &cpu68_BindClr, true);
  // Both operands are sources because neither is written. This also lets the second one be a quick
  // immediate, which the decoder refuses with error -3 for a destination.
  b.sized(9, "CMP", Fam::Arithmetic, E::TwoParam, {F::Source, F::Source}, &cpu68_BindCmp, true);

  // Counter register and condition share one byte ahead of the displacement: register 3 with NE
  // (5) is 0x35.
  b.set(0x0A, "DBcc", 'B', Fam::Branch, E::ConditionBranch,
        {Field(F::CounterCondition), Field(F::Displacement, SIZE_B)}, &cpu68_BindDecrementBranch);
  b.set(0x4A, "DBcc", 'W', Fam::Branch, E::ConditionBranch,
        {Field(F::CounterCondition), Field(F::Displacement, SIZE_W)}, &cpu68_BindDecrementBranch);
  b.set(0x8A, "DBcc", 'L', Fam::Branch, E::ConditionBranch,
        {Field(F::CounterCondition), Field(F::Displacement, SIZE_L)}, &cpu68_BindDecrementBranch);
  b.set(0xCA, "DBcc", 'X', Fam::None, E::None, {Field(F::CounterCondition)}, nullptr, P::PrintedOnly).ExplicitIllegal =
      true;

  // The third operand may be left out in the text; its field is still in the stream and then holds
  // VOID (0x1F).
  b.sized(11, "DIVS", Fam::MulDiv, E::ThreeParam, {F::Source, F::Destination, F::OptionalDestination}, &cpu68_BindDivs);
  b.sized(12, "DIVU", Fam::MulDiv, E::ThreeParam, {F::Source, F::Destination, F::OptionalDestination}, &cpu68_BindDivu);
  b.sized(13, "EOR", Fam::Logic, E::TwoParam, {F::Source, F::Destination}, &cpu68_BindEor, true);
  // Two destination fields, so an immediate is refused in either position.
  b.sized(14, "EXG", Fam::Move, E::TwoParam, {F::Destination, F::Destination}, &cpu68_BindExg, true);

  // Operation 15: SETcc at size B, sign extensions from a byte otherwise.
  // SETcc's operand is written and printed at size X, the CPU stores a byte.
  b.set(0x0F, "SETcc", 'B', Fam::Branch, E::ConditionDestination, {Field(F::Condition), D(SIZE_X)}, &cpu68_BindSet);
  b.set(0x4F, "EXTB", 'W', Fam::Move, E::OneParam, {D(SIZE_W)}, &cpu68_BindExtb);
  b.set(0x8F, "EXTB", 'L', Fam::Move, E::OneParam, {D(SIZE_L)}, &cpu68_BindExtb);
  b.set(0xCF, "EXTB", 'X', Fam::Move, E::OneParam, {D(SIZE_X)}, &cpu68_BindExtb);

  b.sized(16, "ASR", Fam::Shift, E::TwoParam, {F::Source, F::Destination}, &cpu68_BindAsr);

  // Operation 17: TAS at size B, the other sign extensions otherwise.
  b.set(0x11, "TAS", 'B', Fam::Move, E::OneParam, {C(SIZE_B)}, &cpu68_BindTas);
  b.set(0x51, "EXTL", 'X', Fam::Move, E::OneParam, {D(SIZE_X)}, &cpu68_BindExtl);
  // EXTW fills two of the four size rows, so it is not Sized and the suffix decides: a lookup with
  // L or with 0 gives 0x91, with X 0xD1.
  b.set(0x91, "EXTW", 'L', Fam::Move, E::OneParam, {D(SIZE_L)}, &cpu68_BindExtw);
  b.set(0xD1, "EXTW", 'X', Fam::Move, E::OneParam, {D(SIZE_X)}, &cpu68_BindExtw);

  b.sized(18, "LSR", Fam::Shift, E::TwoParam, {F::Source, F::Destination}, &cpu68_BindLsr);
  b.sized(19, "MOVE", Fam::Move, E::TwoParam, {F::Source, F::Destination}, &cpu68_BindMove, true);
  // The mask of a store to memory comes first, so its high byte is the operand byte.
  b.sized(20, "MOVEM", Fam::MoveMultiple, E::TwoParam, {F::RegisterList, F::Control}, &cpu68_BindMovemStore);
  // Shares mnemonic and suffixes with the store one operation below, so cpu68_FindCommand returns
  // the store; the order of the operands tells the two apart. In the load the mask follows the
  // address operand and its extension.
  b.sized(21, "MOVEM", Fam::MoveMultiple, E::TwoParam, {F::Control, F::RegisterList}, &cpu68_BindMovemLoad);
  b.sized(22, "MULS", Fam::MulDiv, E::ThreeParam, {F::Source, F::Destination, F::OptionalDestination}, &cpu68_BindMuls);
  b.sized(23, "MULU", Fam::MulDiv, E::ThreeParam, {F::Source, F::Destination, F::OptionalDestination}, &cpu68_BindMulu);
  b.sized(24, "NEG", Fam::Arithmetic, E::OneParam, {F::Destination}, &cpu68_BindNeg);
  b.sized(25, "OR", Fam::Logic, E::TwoParam, {F::Source, F::Destination}, &cpu68_BindOr, true);
  b.sized(26, "ROLC", Fam::Shift, E::TwoParam, {F::Source, F::Destination}, &cpu68_BindRolc);
  b.sized(27, "RORC", Fam::Shift, E::TwoParam, {F::Source, F::Destination}, &cpu68_BindRorc);
  b.sized(28, "SUB", Fam::Arithmetic, E::TwoParam, {F::Source, F::Destination}, &cpu68_BindSub);
  b.sized(29, "SUBC", Fam::Arithmetic, E::TwoParam, {F::Source, F::Destination}, &cpu68_BindSubc);
  b.sized(30, "SWAP", Fam::Move, E::OneParam, {F::Destination}, &cpu68_BindSwap);
  // The highest operation in use. Command bytes whose low six bits are 32 or more keep their
  // default rows.
  b.sized(31, "TST", Fam::Move, E::OneParam, {F::Source}, &cpu68_BindTst, true);

  // Extended commands (0x01 n).
  b.set(0x100, "TRAP", 0, Fam::Exception, E::Constant, {Field(F::TrapNumber)}, &cpu68_BindTrap);
  b.set(0x101, "COP", 0, Fam::Coprocessor, E::Constant, {Field(F::CopCommand)}, &cpu68_BindCop).Privileged = true;
  b.set(0x102, "STOP", 0, Fam::Exception, E::Bytes, {}, &cpu68_BindStop).Privileged = true;
  // Can be written and printed like any two-byte instruction, but has no binding, and NoHandler
  // keeps Filled false.
  b.set(0x103, "ILLEGAL", 0, Fam::Exception, E::Bytes, {}, nullptr, P::NoHandler);
  b.set(0x104, "RESET", 0, Fam::Exception, E::Bytes, {}, &cpu68_BindReset).Privileged = true;
  // The size operand comes before the register byte, and op_link reads them in that order. The
  // byte 0xED names SP (14) as stack register and RD (13) as frame register.
  b.set(0x105, "LINK", 0, Fam::Subroutine, E::Link, {S(SIZE_L), Field(F::LinkRegisters)}, &cpu68_BindLink);
  b.set(0x106, "UNLINK", 0, Fam::Subroutine, E::Unlink, {Field(F::LinkRegisters)}, &cpu68_BindUnlink);
  b.set(0x107, "RTS", 0, Fam::Subroutine, E::Bytes, {}, &cpu68_BindRts);
  b.set(0x108, "RTE", 0, Fam::Exception, E::Bytes, {}, &cpu68_BindRte).Privileged = true;
  // op_rtd fetches this constant at PC before it pops the return address, then adds it unsigned to
  // SP, so it can only release stack space.
  b.set(0x109, "RTD", 0, Fam::Subroutine, E::Constant, {Field(F::Constant16)}, &cpu68_BindRtd);
  b.set(0x10A, "RTR", 0, Fam::Subroutine, E::Bytes, {}, &cpu68_BindRtr);
  // Only the flag is set. Presence stays None and the name empty, so the lookup skips these two
  // numbers.
  b.map[0x10B].ExplicitIllegal = true;
  b.map[0x10C].ExplicitIllegal = true;

  // Block operations: the CPU reads every operand at size X; these sizes
  // are those of an immediate in text.
  b.set(0x10D, "CLRBLK", 0, Fam::Block, E::TwoParam, {C(SIZE_L), C(SIZE_L)}, &cpu68_BindClrblk);
  b.set(0x10E, "SETBLK", 0, Fam::Block, E::ThreeParam, {S(SIZE_L), C(SIZE_L), C(SIZE_L)}, &cpu68_BindSetblk);
  b.set(0x10F, "MOVEBLK", 0, Fam::Block, E::ThreeParam, {S(SIZE_L), C(SIZE_L), C(SIZE_L)}, &cpu68_BindMoveblk);
  // The memory manager is the supervisor's.
  b.set(0x110, "MMUSET", 0, Fam::MemoryManager, E::TwoParam, {S(SIZE_L), C(SIZE_L)}, &cpu68_BindMmuset)
      .Privileged = true;
  b.set(0x111, "MMUGET", 0, Fam::MemoryManager, E::TwoParam, {C(SIZE_L), D(SIZE_L)}, &cpu68_BindMmuget)
      .Privileged = true;
  b.set(0x112, "MMUBITS", 0, Fam::MemoryManager, E::OneParam, {S(SIZE_B)}, &cpu68_BindMmubits).Privileged = true;
  b.set(0x113, "MMUALLOC", 0, Fam::MemoryManager, E::ThreeParam, {S(SIZE_B), S(SIZE_L), C(SIZE_X)},
        &cpu68_BindMmualloc)
      .Privileged = true;
  b.set(0x114, "MMUINFO", 0, Fam::MemoryManager, E::TwoParam, {S(SIZE_B), D(SIZE_X)}, &cpu68_BindMmuinfo)
      .Privileged = true;

  // The numbers are not contiguous: 0x115 to 0x11E, like the later gaps between groups, keep their
  // default rows.
  b.set(0x11F, "CPUREV", 0, Fam::Clock, E::OneParam, {D(SIZE_X)}, &cpu68_BindCpurev);
  b.set(0x120, "GETCLOCK", 0, Fam::Clock, E::OneParam, {D(SIZE_X)}, &cpu68_BindGetclock);
  b.set(0x121, "SETCLOCK", 0, Fam::Clock, E::OneParam, {S(SIZE_X)}, &cpu68_BindSetclock);
  b.set(0x122, "SECONDS", 0, Fam::Clock, E::OneParam, {D(SIZE_X)}, &cpu68_BindSeconds);
  b.set(0x123, "MILLISEC", 0, Fam::Clock, E::OneParam, {D(SIZE_X)}, &cpu68_BindMillisec);
  b.set(0x124, "MICROSEC", 0, Fam::Clock, E::OneParam, {D(SIZE_X)}, &cpu68_BindMicrosec);
  b.set(0x125, "NANOSEC", 0, Fam::Clock, E::OneParam, {D(SIZE_X)}, &cpu68_BindNanosec);
  b.set(0x126, "RANDOM", 0, Fam::Clock, E::OneParam, {D(SIZE_X)}, &cpu68_BindRandom);
  b.set(0x127, "RANDSEED", 0, Fam::Clock, E::OneParam, {S(SIZE_X)}, &cpu68_BindRandseed);
  b.set(0x128, "SUSPEND", 0, Fam::MultiCore, E::OneParam, {S(SIZE_X)}, &cpu68_BindSuspend);

  b.set(0x130, "GPUSET", 0, Fam::Graphics, E::TwoParam, {S(SIZE_X), C(SIZE_X)}, &cpu68_BindGpuset);
  b.set(0x131, "GPUGET", 0, Fam::Graphics, E::TwoParam, {C(SIZE_X), D(SIZE_X)}, &cpu68_BindGpuget);
  b.set(0x132, "GPUCSET", 0, Fam::Graphics, E::ThreeParam, {S(SIZE_B), S(SIZE_B), S(SIZE_B)}, &cpu68_BindGpucset);
  b.set(0x133, "GPUCGET", 0, Fam::Graphics, E::ThreeParam, {S(SIZE_B), S(SIZE_B), D(SIZE_B)}, &cpu68_BindGpucget);
  b.set(0x134, "GPUCHAR", 0, Fam::Graphics, E::OneParam, {S(SIZE_B)}, &cpu68_BindGpuchar);
  b.set(0x135, "GPUCRSR", 0, Fam::Graphics, E::Bytes, {}, &cpu68_BindGpucrsr);
  b.set(0x136, "GPUCPLOT", 0, Fam::Graphics, E::TwoParam, {S(SIZE_B), S(SIZE_B)}, &cpu68_BindGpucplot);
  b.set(0x137, "GPUCHLIN", 0, Fam::Graphics, E::ThreeParam, {S(SIZE_B), S(SIZE_B), S(SIZE_B)}, &cpu68_BindGpuchlin);
  b.set(0x138, "GPUCVLIN", 0, Fam::Graphics, E::ThreeParam, {S(SIZE_B), S(SIZE_B), S(SIZE_B)}, &cpu68_BindGpucvlin);
  b.set(0x139, "GPUCSCRN", 0, Fam::Graphics, E::ThreeParam, {S(SIZE_B), S(SIZE_B), D(SIZE_B)}, &cpu68_BindGpucscrn);
  // The two arrays run in parallel and their position fixes the command number: index 2 is GPURECT
  // at 0x142. Reordering only one of them would still compile but bind names to the wrong
  // handlers.
  const char* const drawing[6] = {"GPUPLOT", "GPULINE", "GPURECT", "GPUFRECT", "GPUOVAL", "GPUFOVAL"};
  const cpu68_Binding* const drawn_by[6] = {&cpu68_BindGpuplot, &cpu68_BindGpuline, &cpu68_BindGpurect,
                                            &cpu68_BindGpufrect, &cpu68_BindGpuoval, &cpu68_BindGpufoval};
  for (int i = 0; i < 6; ++i)
    b.set(0x140 + i, drawing[i], 0, Fam::Graphics, E::TwoParam, {S(SIZE_W), S(SIZE_W)}, drawn_by[i]);
  b.set(0x146, "GPUSCRN", 0, Fam::Graphics, E::ThreeParam, {S(SIZE_W), S(SIZE_W), D(SIZE_W)}, &cpu68_BindGpuscrn);

  b.set(0x160, "CORERUN", 0, Fam::MultiCore, E::TwoParam, {S(SIZE_B), C(SIZE_X)}, &cpu68_BindCorerun).Privileged = true;
  b.set(0x161, "CORESTOP", 0, Fam::MultiCore, E::OneParam, {S(SIZE_B)}, &cpu68_BindCorestop).Privileged = true;
  b.set(0x162, "CORECONT", 0, Fam::MultiCore, E::OneParam, {S(SIZE_B)}, &cpu68_BindCorecont).Privileged = true;
  b.set(0x163, "CORENUM", 0, Fam::MultiCore, E::OneParam, {D(SIZE_X)}, &cpu68_BindCorenum).Privileged = true;
  b.set(0x164, "CORESR", 0, Fam::MultiCore, E::TwoParam, {S(SIZE_B), D(SIZE_X)}, &cpu68_BindCoresr).Privileged = true;

  b.set(0x180, "INTTOFP", 0, Fam::FloatingPoint, E::TwoOptParam, {S(SIZE_X), D(SIZE_X)}, &cpu68_BindInttofp);
  b.set(0x181, "FPTOINT", 0, Fam::FloatingPoint, E::TwoOptParam, {S(SIZE_X), D(SIZE_X)}, &cpu68_BindFptoint);
  // Store and load share one mnemonic and have no suffix, so a lookup returns this row, 0x182.
  // Which of the two is meant follows from whether the register list comes first or second.
  b.set(0x182, "FPMOVEM", 0, Fam::FloatingPoint, E::FPMoveM, {Field(F::FPRegisterList), C(SIZE_X)},
        &cpu68_BindFpmovemStore);
  b.set(0x183, "FPMOVEM", 0, Fam::FloatingPoint, E::FPMoveM, {C(SIZE_X), Field(F::FPRegisterList)},
        &cpu68_BindFpmovemLoad);
  // The position is part of the instruction set: FPADD is 0x188 and FPLOG, at index 7, is 0x18F.
  // Inserting an entry in the middle would renumber all that follow.
  const Named arithmetic[8] = {{"FPADD", &cpu68_BindFpadd}, {"FPSUB", &cpu68_BindFpsub}, {"FPCMP", &cpu68_BindFpcmp},
                               {"FPMUL", &cpu68_BindFpmul}, {"FPDIV", &cpu68_BindFpdiv}, {"FPMOD", &cpu68_BindFpmod},
                               {"FPEXP", &cpu68_BindFpexp}, {"FPLOG", &cpu68_BindFplog}};
  for (int i = 0; i < 8; ++i)
    b.set(0x188 + i, arithmetic[i].Mnemonic, 0, Fam::FloatingPoint, E::TwoParam, {S(SIZE_X), D(SIZE_X)},
          arithmetic[i].Binding);
  b.set(0x190, "FPCLR", 0, Fam::FloatingPoint, E::OneParam, {D(SIZE_X)}, &cpu68_BindFpclr);
  b.set(0x191, "FPTST", 0, Fam::FloatingPoint, E::OneParam, {S(SIZE_X)}, &cpu68_BindFptst);
  const Named unary[5] = {{"FPTRUNC", &cpu68_BindFptrunc},
                          {"FPFRAC", &cpu68_BindFpfrac},
                          {"FPABS", &cpu68_BindFpabs},
                          {"FPNEG", &cpu68_BindFpneg},
                          {"FPRECIP", &cpu68_BindFprecip}};
  const Named trigonometric[12] = {
      {"FPSIN", &cpu68_BindFpsin},     {"FPCOS", &cpu68_BindFpcos},     {"FPTAN", &cpu68_BindFptan},
      {"FPASIN", &cpu68_BindFpasin},   {"FPACOS", &cpu68_BindFpacos},   {"FPATAN", &cpu68_BindFpatan},
      {"FPSINH", &cpu68_BindFpsinh},   {"FPCOSH", &cpu68_BindFpcosh},   {"FPTANH", &cpu68_BindFptanh},
      {"FPASINH", &cpu68_BindFpasinh}, {"FPACOSH", &cpu68_BindFpacosh}, {"FPATANH", &cpu68_BindFpatanh}};
  const Named powers[7] = {{"FPSQRT", &cpu68_BindFpsqrt},  {"FPEXPN", &cpu68_BindFpexpn},
                           {"FPEXP2", &cpu68_BindFpexp2},  {"FPEXP10", &cpu68_BindFpexp10},
                           {"FPLOGN", &cpu68_BindFplogn},  {"FPLOG2", &cpu68_BindFplog2},
                           {"FPLOG10", &cpu68_BindFplog10}};
  // One operand text stands for both operands of these.
  auto one_or_two = [&b](int first, const Named* named, int count) {
    for (int i = 0; i < count; ++i)
      b.set(first + i, named[i].Mnemonic, 0, Fam::FloatingPoint, E::TwoOptParam, {S(SIZE_X), D(SIZE_X)},
            named[i].Binding);
  };
  // The counts are given by hand and must equal the array lengths. One too many reads past the
  // array and fails to compile; one too few silently leaves the last instruction out. FPCOSH, at
  // index 7 of its array, becomes 0x1A7.
  one_or_two(0x198, unary, 5);
  one_or_two(0x1A0, trigonometric, 12);
  one_or_two(0x1B0, powers, 7);

  return b.map;
}

}  // namespace

// constinit makes the compiler reject any initializer that would have to run at startup, so
// initializers of other static objects can already read the map. The rows need only the addresses
// of the bindings, not their contents.
constinit const std::array<cpu68_OpcodeInfo, 512> cpu68_OpcodeMap = build();

// The index is the condition number as encoded in the instruction. Each even number is followed by
// its opposite, for example EQ (4) and NE (5), so the order must not change.
const char* const cpu68_ConditionNames[16] = {"T",  "F",  "CC", "CS", "EQ", "NE", "LS", "HI",
                                              "PL", "MI", "VC", "VS", "GE", "LT", "GT", "LE"};
// Differs from the table above only at 0 and 1: put in place of the cc in Bcc, these give BRA and
// BSR.
const char* const cpu68_BranchConditionNames[16] = {"RA", "SR", "CC", "CS", "EQ", "NE", "LS", "HI",
                                                    "PL", "MI", "VC", "VS", "GE", "LT", "GT", "LE"};

// The comparison is exact and case-sensitive, and mnemonic must not be null. With suffix 0 a sized
// operation yields its B row, so ADD gives 0x02. A condition must be asked for by its placeholder:
// Bcc is found, BEQ is not.
int cpu68_FindCommand(const char* mnemonic, char suffix) {
  for (const auto& row : cpu68_OpcodeMap) {
    // The test for an empty name is needed for the extended prefix, which counts as an instruction
    // but has no mnemonic; without it an empty string would match row 1.
    if (row.Presence == cpu68_Presence::None || row.Mnemonic[0] == 0) continue;
    if (std::strcmp(row.Mnemonic, mnemonic) != 0) continue;
    // Extended commands have the suffix 0, so asking for one of them with a letter finds nothing.
    if (suffix != 0 && row.Suffix != suffix) continue;
    return row.Command;
  }
  // Check for this before calling cpu68_Opcode: it masks its argument with 511, so -1 would
  // quietly select the last row.
  return -1;
}
