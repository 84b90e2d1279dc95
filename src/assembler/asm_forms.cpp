/*
 * Encodes the instructions whose operand text the general row encoders do not take as typed. LINK
 * and UNLINK write their command, then end in one register byte; LINK first puts a displacement of
 * variable length between the two. COP only rewrites a command name into a number and leaves the
 * encoding to its map row. Bytes go to memory as parsing proceeds, so a message can come back
 * after some are written.
 */
#include "assembler/asm_forms.h"

#include <string>

#include "assembler/asm_encoders.h"
#include "assembler/asm_map_rows.h"
#include "assembler/asm_messages.h"
#include "assembler/asm_operand.h"
#include "assembler/assembler_state.h"
#include "assembler/hex_digits.h"
#include "cpu/coprocessor_names.h"
#include "memory/mmu.h"

namespace {


// The register byte of LINK and UNLINK at offset: "Rs,Rf", or "Rf" for both.
std::string link_message(const std::string& registers, int64_t offset) {
  // The comma position counts from one, so comma - 1 characters lie before it and the second
  // register starts at comma. "SP,R5" gives 14 * 16 + 5 = E5, and "R5" alone gives 55. PC is
  // refused in both places.
  const size_t comma = cpu68_AsmFindComma(registers);
  int stack;
  int frame;
  if (comma != 0) {
    stack = cpu68_AsmRegister(cpu68_AsmCollapse(registers.substr(0, comma - 1)));
    if (stack < 0 || stack > 14) return asm_msg::IllegalStackRegister;
    frame = cpu68_AsmRegister(cpu68_AsmCollapse(registers.substr(comma)));
    if (frame < 0 || frame > 13) return asm_msg::IllegalFrameRegister;
  } else {
    frame = cpu68_AsmRegister(cpu68_AsmCollapse(registers));
    if (frame < 0 || frame > 13) return asm_msg::IllegalFrameRegister;
    stack = frame;
  }
  mmu_SetByte(static_cast<int64_t>(cpu_Monitor_SetAdr) + offset, static_cast<uint64_t>(stack * 16 + frame), true);
  return "";
}

}  // namespace

std::string cpu68_AsmLink(const std::string& text) {
  const int64_t at = static_cast<int64_t>(cpu_Monitor_SetAdr);
  cpu68_AsmPutCommand(*cpu68_AsmMapRow("LINK", 0));
  const std::string t = cpu68_AsmCollapse(text);
  const size_t comma = cpu68_AsmFindComma(t);
  if (comma == 0) return asm_msg::MissingSecond;
  const cpu68_AsmOperand op = cpu68_AsmEA(cpu68_AsmCollapse(t.substr(0, comma - 1)), ASM_SOURCE, 128, false);
  if (op.Mode < 0 || op.Mode > 255) return asm_msg::IllegalDisplacement;
  mmu_SetByte(at + 2, static_cast<uint64_t>(op.Mode), true);
  // A width below zero means the mode byte holds the whole displacement and the register byte
  // follows at offset 3. Otherwise it moves by the bytes stored: "#-10" becomes FFFFFFF0 in four
  // bytes, which puts the register byte at offset 7.
  const int64_t k = op.Width < 0 ? 0 : cpu68_AsmStoreArgument(op.Value, static_cast<uint64_t>(at + 3), op.Width);
  return link_message(t.substr(comma), 3 + k);
}

std::string cpu68_AsmUnlink(const std::string& text) {
  cpu68_AsmPutCommand(*cpu68_AsmMapRow("UNLINK", 0));
  return link_message(cpu68_AsmCollapse(text), 2);
}

std::string cpu68_AsmCop(const std::string& text) {
  std::string t = cpu68_AsmCollapse(text);
  if (!t.empty() && t[0] != '#') {
    // A name that is not found stays as typed and goes to the row encoder, as do an empty text and
    // a text with "#".
    const int number = cpu68_FindCoprocessorCommand(t);
    if (number >= 0) t = "#" + qv64_asm::hexfield(static_cast<uint64_t>(number), 2);
  }
  return cpu68_AsmEncodeRow(*cpu68_AsmMapRow("COP", 0), t, false);
}

