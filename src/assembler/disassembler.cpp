// Instruction decoding and the line layout of the disassembler. The operand
// fields of every command come from the opcode map; this file adds only the
// texts the map does not hold: branch targets and the register bytes; the
// aliases come from their own table (assembler/asm_aliases.h).
#include "assembler/disassembler.h"

#include <cstring>
#include <string>
#include <vector>

#include "assembler/asm_aliases.h"
#include "assembler/hex_digits.h"
#include "cpu/coprocessor_names.h"
#include "cpu/opcode_map.h"
#include "utilities/log.h"

using qv64_asm::hexbare;
using qv64_asm::hexfield;

namespace {

bool named(const cpu68_OpcodeInfo& row, const char* mnemonic) { return std::strcmp(row.Mnemonic, mnemonic) == 0; }

// Flipping the sign bit and then subtracting it carries the sign upwards: one byte $FD becomes
// $7D, less $80 is -3; $05 becomes $85, less $80 is 5. bytes must be at least 1.
int64_t sign_extend(uint64_t value, int bytes) {
  if (bytes >= 8) return static_cast<int64_t>(value);
  const uint64_t sign = uint64_t{1} << (8 * bytes - 1);
  return static_cast<int64_t>((value ^ sign) - sign);
}

// Mnemonic field and operands: the bare mnemonic when there are none.
void emit(const std::string& mnemonic, const std::vector<std::string>& operands) {
  cpu68_Disasm.Text = mnemonic;
  if (operands.empty()) return;
  // Operands start at column 9, so "MOVE.L" gets three blanks. A longer mnemonic is cut here; one
  // without operands has already returned whole.
  cpu68_Disasm.Text.resize(cpu68_MnemonicField, ' ');
  for (size_t i = 0; i < operands.size(); ++i) {
    if (i > 0) cpu68_Disasm.Text += ',';
    cpu68_Disasm.Text += operands[i];
  }
}

std::string with_suffix(const char* mnemonic, char suffix) {
  std::string text = mnemonic;
  if (suffix != 0) text += std::string(".") + suffix;
  return text;
}

std::string counter_register(int r) { return r < 14 ? std::string("R") + "0123456789ABCD"[r] : "???"; }

std::string stack_register(int r) { return r == 14 ? "SP" : counter_register(r); }

// Bcc and DBcc: condition, counter register, displacement and target.
void decode_branch(const cpu68_OpcodeInfo& row, int commandByte) {
  const bool counter = row.Operands[0].Field == cpu68_Field::CounterCondition;
  cpu68_Disasm.Text = counter ? "DB" : "B";
  // The condition name has to be in the text before cpu68_DisasmSize pads and cuts it to the
  // mnemonic field.
  const int byte = cpu68_DisasmCondition(counter ? 2 : 1);
  cpu68_DisasmSize(commandByte);
  // DBcc packs two values into its byte, the register in the high half: $37 is R3 with condition
  // 7.
  if (counter) cpu68_Disasm.Text += counter_register(byte >> 4) + ",";
  if (row.OperandCount < 2) {  // size X: no displacement field
    cpu68_Disasm.Text += counter ? ".?" : "BRA.?";
    return;
  }
  const int bytes = cpu68_SizeBytes(row.Operands[1].Size);
  // The displacement counts from the end of the instruction. In the short Bcc form command,
  // condition and displacement take one byte each, so $FD (-3) leads back to the command byte.
  const int64_t d = sign_extend(cpu68_DisasmFetch(bytes), bytes);
  // A branch to itself is how programs wait: printed as such for every condition.
  if (!counter && bytes == 1 && d == -3) {
    cpu68_Disasm.Text = "WAIT";
    return;
  }
  // The target is counted from cpu68_Disasm.Adr, which the fetch above has already moved past the
  // displacement.
  cpu68_DisasmTarget(d);
}

// LINK's and UNLINK's register byte: "Rs,Rf", or "Rf" alone when both are the same.
std::string link_registers(int byte, bool sameAsOne) {
  // The stack register is in the high half: $E6 gives "SP,R6", and $66 gives "R6" when sameAsOne
  // is set.
  const int stack = byte >> 4;
  const int frame = byte & 15;
  if (sameAsOne && stack == frame) return counter_register(frame);
  return (stack == 15 ? "???" : stack_register(stack)) + "," + counter_register(frame);
}

// The operand fields of a row in stream order.
std::vector<std::string> decode_operands(const cpu68_OpcodeInfo& row) {
  std::vector<std::string> texts;
  // Each case but the default fetches its own bytes from the stream, so a field skipped or taken
  // out of order would shift all that follow, and the instruction's length with them.
  for (int i = 0; i < row.OperandCount; ++i) {
    const cpu68_OperandInfo& op = row.Operands[i];
    switch (op.Field) {
      case cpu68_Field::Source:
        texts.push_back(cpu68_DisasmEA(ACCESS_SOURCE, op.Size, row.SrAllowed));
        break;
      case cpu68_Field::Destination:
      case cpu68_Field::OptionalDestination:
        texts.push_back(cpu68_DisasmEA(ACCESS_DESTINATION, op.Size, row.SrAllowed));
        break;
      case cpu68_Field::Control:
        texts.push_back(cpu68_DisasmEA(ACCESS_ADDRESS, op.Size, row.SrAllowed));
        break;
      case cpu68_Field::RegisterList:
        texts.push_back("<" + cpu68_DisasmRegList() + ">");
        break;
      case cpu68_Field::FPRegisterList:
        texts.push_back("<" + cpu68_DisasmFPRegList() + ">");
        break;
      case cpu68_Field::TrapNumber: {
        const uint64_t n = cpu68_DisasmFetch(1);
        texts.push_back(n < 16 ? "#" + hexbare(n) : "???");
        break;
      }
      case cpu68_Field::CopCommand: {
        const uint64_t c = cpu68_DisasmFetch(1);
        texts.push_back("#" + hexfield(c, 2) + " (" + cpu68_CoprocessorNames[c] + ")");
        break;
      }
      case cpu68_Field::Constant16:
        texts.push_back("#" + hexfield(cpu68_DisasmFetch(2), 4));
        break;
      case cpu68_Field::LinkRegisters: {
        const int byte = static_cast<int>(cpu68_DisasmFetch(1));
        if (row.OperandCount == 1) {  // UNLINK
          texts.push_back(link_registers(byte, true));
        } else {  // LINK: the stack register only when it differs
          const int stack = byte >> 4;
          const int frame = byte & 15;
          // One byte can give two texts here ($E6: "SP" and "R6"; $66: "R6" alone), so the list
          // may be longer than row.OperandCount.
          if (stack != frame) texts.push_back(stack == 15 ? "???" : stack_register(stack));
          texts.push_back(counter_register(frame));
        }
        break;
      }
      default:
        texts.push_back("???");
        break;
    }
  }
  return texts;
}

// Branches and SETcc build their text directly, because the condition name is part of the
// mnemonic; every other row becomes a list of operand texts for emit.
void decode_row(const cpu68_OpcodeInfo& row, int commandByte) {
  if (row.Encoder == cpu68_Encoder::ConditionBranch || (row.Presence == cpu68_Presence::PrintedOnly &&
                                                         row.Operands[0].Field != cpu68_Field::Control)) {
    decode_branch(row, commandByte);
    return;
  }
  if (row.Encoder == cpu68_Encoder::ConditionDestination) {
    cpu68_Disasm.Text = "SET";
    cpu68_DisasmCondition(0);
    cpu68_DisasmSize(commandByte);
    // Operand 0 is the condition, already fetched above, so the destination is operand 1.
    cpu68_Disasm.Text += cpu68_DisasmEA(ACCESS_DESTINATION, row.Operands[1].Size, row.SrAllowed);
    return;
  }

  // The alias search compares finished operand texts, so all operands are decoded before the name
  // is chosen. It also runs before the shortenings below and sees the full list.
  std::vector<std::string> ops = decode_operands(row);
  const std::string name = with_suffix(row.Mnemonic, row.Suffix);

  if (named(row, "MOVEM") || named(row, "FPMOVEM")) {
    if (row.Operands[0].Field != cpu68_Field::Control) {
      const char* tag = named(row, "FPMOVEM") ? "83" : "14";
      logline(tag, "param1 = " + ops[0]);
      logline(tag, "param2 = " + ops[1]);
    }
  }
  if (const cpu68_Alias* alias = cpu68_AliasBackwards(row.Mnemonic, ops)) {
    // SETC and its kin stand for a whole instruction and print no suffix.
    const char suffix = alias->Rewrite == cpu68_AliasRewrite::Fixed ? 0 : row.Suffix;
    return emit(with_suffix(alias->Alias, suffix), ops);
  }
  // Two equal operands are written once, "R3" for "R3,R3". Both were fetched, so the length still
  // counts both.
  if (row.Encoder == cpu68_Encoder::TwoOptParam && ops[0] == ops[1]) return emit(name, {ops[0]});

  // An optional third operand that discards the result is left out.
  if (row.OperandCount == 3 && row.Operands[2].Field == cpu68_Field::OptionalDestination && ops[2] == "VOID")
    ops.pop_back();
  emit(name, ops);
}

}  // namespace

void cpu68_DisasmInstruction() {
  cpu68_Disasm.Hex.clear();
  cpu68_Disasm.Comment.clear();
  cpu68_Disasm.Text.clear();
  const int commandByte = static_cast<int>(cpu68_DisasmFetch(1));
  // The top two bits are the size field; the low six select the command and must be below 32. $25
  // is refused (37), $45 passes (5). A refused byte makes a line of length 1.
  if ((commandByte & 63) >= 32) {
    cpu68_Disasm.Text = "???";
    return;
  }
  int command = commandByte;
  // Extended commands use the map's second half, $100 to $1FF. commandByte keeps the prefix, and
  // that is what the size field is later read from.
  if (commandByte == CPU68_EXTENDED_PREFIX) command = 0x100 + static_cast<int>(cpu68_DisasmFetch(1));
  const cpu68_OpcodeInfo& row = cpu68_Opcode(command);
  if (row.Presence == cpu68_Presence::None || row.Mnemonic[0] == 0) {
    cpu68_Disasm.Text = "???";
    return;
  }
  // Such rows must end here: decode_row looks at Operands[0] without checking the count.
  if (row.OperandCount == 0) {
    cpu68_Disasm.Text = with_suffix(row.Mnemonic, row.Suffix);
    return;
  }
  decode_row(row, commandByte);
}

cpu68_DisasmResult cpu68_DisasmLine(uint64_t address, int width) {
  cpu68_Disasm.Adr = address;
  cpu68_DisasmInstruction();

  int left = 52;
  int right = 56;
  // Below 110 columns both halves shrink so that the line is width - 1 long: 80 gives h = 15, left
  // = 37, right = 41, and 37 + 1 + 41 = 79. Wider windows keep 52 and 56.
  if (width < 110) {
    const int h = (110 - width) / 2;
    left = 52 - h;
    right = width + h - 54;
  }
  std::string line;
  if (left > 0) {
    line = hexfield(address, 10) + ": " + cpu68_Disasm.Hex;
    // The resize also cuts: bytes that do not fit are dropped from the display, while Length below
    // still counts them.
    line.resize(static_cast<size_t>(left), ' ');
  }
  line += ' ';
  // The comment is joined on before the cut, so it is lost before the operands are.
  if (right > 0) line += (cpu68_Disasm.Text + cpu68_Disasm.Comment).substr(0, static_cast<size_t>(right));

  cpu68_DisasmResult result;
  result.Line.Elements.assign(line.begin(), line.end());
  result.Length = static_cast<int64_t>(cpu68_Disasm.Adr - address);
  return result;
}
