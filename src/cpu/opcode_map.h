// The opcode map: one row for each of the 512 command numbers, as data.
//
// Every reader of the instruction set walks this one table: core 0's handler
// table fill (which numbers get an instruction), the disassembler (mnemonic,
// suffix, operand fields in stream order), the assembler (mnemonic, encoder,
// operand kinds, sizes) and the instruction-set listings. Nothing else may
// keep a second copy of these facts.
//
// Command numbers: 0x000..0x0FF are first-level command bytes (bits 7..6 the
// size field, bits 5..0 the operation); 0x100..0x1FF are extended commands,
// written as the byte 0x01 followed by the low byte of the number.
//
// Field names of cpu68_OpcodeInfo are stable; add fields at the end only.
#pragma once

#include <array>
#include <cstdint>

struct cpu68_Binding;

// Operand size codes: bits 7..6 of a command byte, times 64.
enum : uint8_t { SIZE_B = 0, SIZE_W = 64, SIZE_L = 128, SIZE_X = 192 };

// The command byte before the low byte of an extended command (0x100..0x1FF).
inline constexpr int CPU68_EXTENDED_PREFIX = 0x01;

// Bytes of a size code: 1, 2, 4, 8.
constexpr int cpu68_SizeBytes(int sizeCode) { return 1 << ((sizeCode >> 6) & 3); }
// The suffix letter of a size code: 'B', 'W', 'L', 'X'.
constexpr char cpu68_SizeLetter(int sizeCode) { return "BWLX"[(sizeCode >> 6) & 3]; }

// Access kinds of an effective-address operand (the decoder's third argument).
enum : int { ACCESS_SOURCE = 1, ACCESS_DESTINATION = 2, ACCESS_ADDRESS = 3 };

// What a field in the instruction stream is. Fields appear in the order of
// cpu68_OpcodeInfo::Operands; the first field's first byte is the operand
// byte of the instruction word (element 37), except for extended commands,
// whose operand byte is the second command byte.
enum class cpu68_Field : uint8_t {
  None,                 // no (further) field
  Source,               // mode byte + extension, access kind source ("S")
  Destination,          // mode byte + extension, access kind destination ("D")
  Control,              // mode byte + extension, access kind address ("C")
  OptionalDestination,  // "D" that may be VOID (0x1F): the third operand of MULx/DIVx
  RegisterList,         // 16-bit mask, bit i = register-file element i (R0..RD, SP, PC)
  FPRegisterList,       // 16-bit mask, bit i = FPi
  Condition,            // one byte: condition 0..15 (Bcc, SETcc)
  CounterCondition,     // one byte: counter register in bits 7..4, condition in bits 3..0 (DBcc)
  Displacement,         // signed branch displacement, relative to the end of the field;
                        // its width in bytes is cpu68_SizeBytes(Size)
  TrapNumber,           // one byte, 0..15
  CopCommand,           // one byte, coprocessor command 0..255
  Constant16,           // unsigned 16-bit constant (RTD)
  LinkRegisters,        // one byte: stack register in bits 7..4, frame register in bits 3..0
};

struct cpu68_OperandInfo {
  cpu68_Field Field = cpu68_Field::None;
  // Mode-byte fields: the size code in which the operand is read, an
  // immediate is written and SR prints as "CCR" (B, W) or "SR" (L, X).
  // Displacement: the width code of the field. Others: unused (0).
  uint8_t Size = 0;
};

// Whether a command number is an instruction.
enum class cpu68_Presence : uint8_t {
  None,         // no instruction: "???" in listings, Illegal Instruction in the CPU
  Instruction,  // an instruction; core 0's table holds its handler
  NoHandler,    // a written and printed instruction without a handler (ILLEGAL)
  PrintedOnly,  // not an instruction, but the disassembler still prints a form
                // (0x41 "PEA.X", 0xC6 Bcc.X, 0xCA DBcc.X); the CPU raises Illegal Instruction
};

// The assembler's operand-shape encoder that writes the command.
enum class cpu68_Encoder : uint8_t {
  None,                  // nothing to assemble
  Bytes,                 // fixed bytes: NOP, STOP, RTS, WAIT ...
  OneParam,              // command byte, one operand
  TwoParam,              // command byte, two operands (one of them may be a register list)
  TwoOptParam,           // two operands; a single operand text stands for both
  ThreeParam,            // three operands (the third may be optional, then VOID)
  ConditionBranch,       // Bcc and DBcc
  ConditionDestination,  // SETcc
  Constant,              // TRAP, COP, RTD
  FPMoveM,               // FPMOVEM
  Link,                  // LINK S,Rs,Rf
  Unlink,                // UNLINK Rs,Rf
};

// Instruction families: one family is one source file in src/cpu/instructions/.
enum class cpu68_Family : uint8_t {
  None,
  Control,        // NOP, the extended prefix
  Move,           // MOVE, CLR, TST, EXG, SWAP, BSWAP, EXTx, TAS
  Arithmetic,     // ADD, ADDC, SUB, SUBC, CMP, NEG
  Logic,          // AND, OR, EOR
  Branch,         // Bcc, BSR, DBcc, SETcc
  Subroutine,     // JMP, JSR, RTS, RTD, RTR, LEA, LINK, UNLINK
  MoveMultiple,   // MOVEM
  Exception,      // TRAP, STOP, RESET, RTE, ILLEGAL
  Coprocessor,    // COP
  MulDiv,         // MULS, MULU, DIVS, DIVU
  Shift,          // ASL, ASR, LSR, ROLC, RORC
  Bit,            // BITCHG, BITCLR, BITSET, BITTST
  FloatingPoint,  // 0x180..0x1B6
  Block,          // CLRBLK, SETBLK, MOVEBLK
  MemoryManager,  // MMUSET, MMUGET, MMUBITS, MMUALLOC, MMUINFO
  Clock,          // CPUREV, clocks, RANDOM, RANDSEED
  Graphics,       // GPU*
  MultiCore,      // CORE*, SUSPEND
};

struct cpu68_OpcodeInfo {
  uint16_t Command = 0;  // 0x000..0x1FF, equal to the row's index
  // The mnemonic as printed, without size suffix. Condition instructions
  // carry the placeholder "cc" ("Bcc", "DBcc", "SETcc") that the condition's
  // name replaces. Empty ("") for numbers without anything to print.
  const char* Mnemonic = "";
  // The suffix letter printed after the mnemonic ('B', 'W', 'L', 'X'), or 0
  // for none (NOP, extended commands). For Sized rows it is the size field.
  char Suffix = 0;
  // The four command bytes of the operation are its four sizes: the
  // assembler takes a size suffix and adds its size code to the command
  // byte of size B. False where the size field selects another instruction.
  bool Sized = false;
  cpu68_Presence Presence = cpu68_Presence::None;
  cpu68_Family Family = cpu68_Family::None;
  cpu68_Encoder Encoder = cpu68_Encoder::None;
  // The fields after the command byte(s), in stream order.
  uint8_t OperandCount = 0;
  std::array<cpu68_OperandInfo, 3> Operands{};
  // The SR form of mode 0x5E is allowed at sizes L and X (the "SR" mark of
  // the map; CCR at B and W is allowed everywhere).
  bool SrAllowed = false;
  // Raises Privilege Violation in user mode.
  bool Privileged = false;
  // Core 0's table fill gives this number a handler (the others keep the
  // default, or the explicit Illegal Instruction routine where ExplicitIllegal).
  bool Filled = false;
  bool ExplicitIllegal = false;
  // Length in bytes when the instruction has no operand fields
  // (NOP 1, the two-byte extended commands 2); 0 otherwise.
  uint8_t FixedLength = 0;
  // The binding whose handler core 0 runs for this number (cpu/bindings.h);
  // nullptr for rows no family executes yet.
  const cpu68_Binding* Binding = nullptr;
};

// The whole map, indexed by command number.
extern const std::array<cpu68_OpcodeInfo, 512> cpu68_OpcodeMap;

inline const cpu68_OpcodeInfo& cpu68_Opcode(int command) { return cpu68_OpcodeMap[command & 511]; }

// Condition names 0..15 ("T", "F", "CC", "CS", ...) and the forms used in
// branches for 0 and 1 ("RA", "SR").
extern const char* const cpu68_ConditionNames[16];
extern const char* const cpu68_BranchConditionNames[16];

// The command number of the first row whose mnemonic (and suffix letter, or
// 0 for any) matches; -1 if none. Aliases are not in the map.
int cpu68_FindCommand(const char* mnemonic, char suffix);
