/*
 * Connects the opcode map to the encoders, so that a command's layout is read from its row. One
 * function finds the row, another writes its bare command bytes, and the third picks the encoder
 * and passes it the operand kinds and sizes from the row. For extended commands the shared address
 * cpu_Monitor_SetAdr is moved during the encoder call and then put back.
 */
#include "assembler/asm_map_rows.h"

#include <cstring>

#include "assembler/asm_encoders.h"
#include "assembler/asm_messages.h"
#include "assembler/asm_operand.h"
#include "assembler/assembler_state.h"
#include "memory/mmu.h"

// Searches in map order and returns a pointer into the map itself, not a copy. Several callers
// dereference the result directly, so the mnemonics they pass must exist in the map.
const cpu68_OpcodeInfo* cpu68_AsmMapRow(const char* mnemonic, char suffix, int toMemory) {
  for (const cpu68_OpcodeInfo& row : cpu68_OpcodeMap) {
    if (row.Presence == cpu68_Presence::None || row.Presence == cpu68_Presence::PrintedOnly) continue;
    if (std::strcmp(row.Mnemonic, mnemonic) != 0 || (suffix != 0 && row.Suffix != suffix)) continue;
    const bool listFirst =
        row.Operands[0].Field == cpu68_Field::RegisterList || row.Operands[0].Field == cpu68_Field::FPRegisterList;
    if (toMemory >= 0 && listFirst != (toMemory == 1)) continue;
    return &row;
  }
  return nullptr;
}

namespace {

int kind_of(cpu68_Field field) {
  switch (field) {
    case cpu68_Field::Source: return ASM_SOURCE;
    case cpu68_Field::Destination:
    case cpu68_Field::OptionalDestination: return ASM_DESTINATION;
    case cpu68_Field::Control: return ASM_CONTROL;
    case cpu68_Field::RegisterList:
    case cpu68_Field::FPRegisterList: return ASM_LIST;
    default: return 0;
  }
}

// The limit also fixes the width in cpu68_AsmConstant: 0xFFFF is stored as a word, the other two
// as one byte.
int64_t largest_constant(cpu68_Field field) {
  switch (field) {
    case cpu68_Field::TrapNumber: return 0xF;
    case cpu68_Field::Constant16: return 0xFFFF;
    default: return 0xFF;
  }
}

}  // namespace

// The address itself does not move, so callers add the command's length to their own offsets.
int cpu68_AsmPutCommand(const cpu68_OpcodeInfo& row) {
  const int64_t at = static_cast<int64_t>(cpu_Monitor_SetAdr);
  if (row.Command < 0x100) {
    mmu_SetByte(at, row.Command, true);
    return 1;
  }
  mmu_SetByte(at, CPU68_EXTENDED_PREFIX, true);
  mmu_SetByte(at + 1, row.Command & 0xFF, true);
  return 2;
}

std::string cpu68_AsmEncodeRow(const cpu68_OpcodeInfo& row, const std::string& text, bool extraSr) {
  const int n = row.Command & 0xFF;
  const bool extended = row.Command >= 0x100;
  if (row.Encoder == cpu68_Encoder::Bytes) {
    cpu68_AsmPutCommand(row);
    return "";
  }
  // This must come before the prefix is written below, because cpu68_AsmFPMoveM writes it itself.
  if (row.Encoder == cpu68_Encoder::FPMoveM) return cpu68_AsmFPMoveM(text, n);

  int kinds[3];
  cpu68_AsmSizes sizes{};
  for (int i = 0; i < 3; ++i) {
    kinds[i] = kind_of(row.Operands[i].Field);
    sizes[i] = row.Operands[i].Size;
  }
  const bool sr = row.SrAllowed || extraSr;

  // An extended command: the prefix first, the encoder writes the second byte.
  if (extended) {
    mmu_SetByte(static_cast<int64_t>(cpu_Monitor_SetAdr), CPU68_EXTENDED_PREFIX, true);
    // With the address one further, the encoder's offset 0 is the second command byte. The
    // decrement after the switch restores it for refused lines too.
    ++cpu_Monitor_SetAdr;
  }
  std::string message;
  switch (row.Encoder) {
    case cpu68_Encoder::OneParam:
      message = cpu68_Asm1Param(text, n, kinds[0], row.Sized, sr, sizes);
      break;
    case cpu68_Encoder::TwoParam:
      message = cpu68_Asm2Param(text, n, kinds[0], kinds[1], row.Sized, sr, sizes);
      break;
    case cpu68_Encoder::TwoOptParam:
      message = cpu68_Asm2OptParam(text, n, kinds[0], kinds[1], sr, sizes);
      break;
    case cpu68_Encoder::ThreeParam:
      message = cpu68_Asm3Param(text, n, kinds[0], kinds[1], kinds[2],
                                row.Operands[2].Field != cpu68_Field::OptionalDestination, row.Sized, sr, sizes);
      break;
    case cpu68_Encoder::Constant:
      message = cpu68_AsmConstant(text, n, largest_constant(row.Operands[0].Field));
      break;
    default:
      message = asm_msg::UnknownMnemonic;
      break;
  }
  if (extended) --cpu_Monitor_SetAdr;
  return message;
}

