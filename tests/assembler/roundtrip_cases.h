// The round trip's cases, generated from the opcode map: every command
// number with every operand form its fields accept, with zero, positive,
// negative and widest extensions. Shared by the tests that send them
// through the line assembler and through the source assembler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assembler_fixture.h"
#include "cpu/opcode_map.h"
#include "utilities/log.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes be(uint64_t value, int n) {
  Bytes b;
  for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return b;
}

Bytes cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every canonical encoding (the one the assembler itself writes) of one
// mode-byte operand of the given kind and size.
std::vector<Bytes> operandSamples(int kind, int size, bool srAllowed, bool voidAllowed) {
  std::vector<Bytes> out;
  const bool source = kind == ACCESS_SOURCE;
  const bool control = kind == ACCESS_ADDRESS;
  if (source) {
    for (int q = 0; q < 16; ++q) out.push_back({static_cast<uint8_t>(q)});
    for (uint64_t v : {0x08, 0x7F, 0x80}) out.push_back(cat({0x1F}, be(v, 1)));
    if (size >= SIZE_W)
      for (uint64_t v : {0x0100, 0x8000, 0xFFF7}) out.push_back(cat({0x2F}, be(v, 2)));
    if (size >= SIZE_L)
      for (uint64_t v : {0x00010000ull, 0x80000000ull, 0xFFFFFFF7ull}) out.push_back(cat({0x3F}, be(v, 4)));
    if (size == SIZE_X)
      for (uint64_t v : {0x100000000ull, 0x8000000000000000ull, 0xFFFFFFFFFFFFFFF7ull, 0x123456789ABCDEF0ull})
        out.push_back(cat({0x4F}, be(v, 8)));
  }
  if (!control) {
    for (int r : {0, 9, 13, 14}) out.push_back({static_cast<uint8_t>(0x10 + r)});
    for (int r : {0, 9, 15}) out.push_back({static_cast<uint8_t>(0xE0 + r)});
    out.push_back({0x5F});
    if (source || size < SIZE_L || srAllowed) out.push_back({0x5E});
  }
  if (voidAllowed) out.push_back({0x1F});
  for (int r : {0, 13, 14}) {
    out.push_back({static_cast<uint8_t>(0x20 + r)});
    out.push_back({static_cast<uint8_t>(0x30 + r)});
    out.push_back({static_cast<uint8_t>(0x40 + r)});
  }
  for (int r : {0, 13}) {
    const uint8_t m = static_cast<uint8_t>(0x50 + r);
    for (const Bytes& x : std::vector<Bytes>{{0x13}, {0xFD}, {0x1E, 0x00}, {0xFE, 0xFF}, {0x2F, 0x00, 0x01, 0x00},
                                             {0x2F, 0xFF, 0xFF, 0xFF}})
      out.push_back(cat({m}, x));
  }
  for (int r : {1, 14, 15}) {
    for (uint64_t d : {0x00, 0x7F, 0x80, 0xFC}) out.push_back(cat({static_cast<uint8_t>(0x60 + r)}, be(d, 1)));
    for (uint64_t d : {0x0080, 0x7FFF, 0x8000, 0xFF7F}) out.push_back(cat({static_cast<uint8_t>(0x70 + r)}, be(d, 2)));
    for (uint64_t d : {0x00008000ull, 0x7FFFFFFFull, 0x80000000ull, 0xFFFF7FFFull})
      out.push_back(cat({static_cast<uint8_t>(0x80 + r)}, be(d, 4)));
    for (uint64_t d : {0x80000000ull, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, 0xFFFFFFFF7FFFFFFFull})
      out.push_back(cat({static_cast<uint8_t>(0x90 + r)}, be(d, 8)));
  }
  for (int r : {0, 3, 13}) {
    for (uint64_t x : {0x10, 0x27, 0x28, 0xF1, 0xEF}) out.push_back(cat({static_cast<uint8_t>(0xA0 + r)}, be(x, 1)));
    for (uint64_t x : {0x20A4, 0x27FF, 0x2800, 0xF008, 0x0FF7})
      out.push_back(cat({static_cast<uint8_t>(0xB0 + r)}, be(x, 2)));
    for (uint64_t x : {0x10000800ull, 0x17FFFFFFull, 0x18000000ull, 0xFFFFF7FFull})
      out.push_back(cat({static_cast<uint8_t>(0xC0 + r)}, be(x, 4)));
    for (uint64_t x : {0x1000000008000000ull, 0x17FFFFFFFFFFFFFFull, 0x1800000000000000ull, 0xFFFFFFFFF7FFFFFFull})
      out.push_back(cat({static_cast<uint8_t>(0xD0 + r)}, be(x, 8)));
  }
  for (uint64_t a : {0x00, 0xFF}) out.push_back(cat({0xAE}, be(a, 1)));
  for (uint64_t a : {0x00, 0x80}) out.push_back(cat({0xAF}, be(a, 1)));
  for (uint8_t m : {0xBE, 0xBF})
    for (uint64_t a : {0x0100, 0xFFFF}) out.push_back(cat({m}, be(a, 2)));
  for (uint8_t m : {0xCE, 0xCF})
    for (uint64_t a : {0x00010000ull, 0xFFFFFFFFull}) out.push_back(cat({m}, be(a, 4)));
  for (uint8_t m : {0xDE, 0xDF})
    for (uint64_t a : {0x100000000ull, 0xFFFFFFFFFFFFFFFFull}) out.push_back(cat({m}, be(a, 8)));
  return out;
}

bool isSetcc(const cpu68_OpcodeInfo& row) { return row.Encoder == cpu68_Encoder::ConditionDestination; }

// The samples of field i of a row.
std::vector<Bytes> fieldSamples(const cpu68_OpcodeInfo& row, int i) {
  const cpu68_OperandInfo& op = row.Operands[i];
  std::vector<Bytes> out;
  switch (op.Field) {
    case cpu68_Field::Source:
      return operandSamples(ACCESS_SOURCE, op.Size, row.SrAllowed, false);
    case cpu68_Field::Destination: {
      out = operandSamples(ACCESS_DESTINATION, op.Size, row.SrAllowed, false);
      // SETcc stores a byte into R0..RD or memory only; the assembler refuses the rest.
      if (isSetcc(row))
        std::erase_if(out, [](const Bytes& b) { return b[0] == 0x1E || b[0] == 0x5F || (b[0] & 0xF0) == 0xE0; });
      return out;
    }
    case cpu68_Field::OptionalDestination:
      return operandSamples(ACCESS_DESTINATION, op.Size, row.SrAllowed, true);
    case cpu68_Field::Control:
      return operandSamples(ACCESS_ADDRESS, op.Size, row.SrAllowed, false);
    case cpu68_Field::RegisterList: {
      // A byte or word load of SP or PC is refused by the assembler.
      const bool narrowLoad = row.Operands[0].Field == cpu68_Field::Control && op.Size < SIZE_L;
      for (uint64_t m : {0x0000, 0x0001, 0x4003, 0x3FFF, 0xFFFF, 0x8000, 0x2000})
        if (!(narrowLoad && (m & 0xC000))) out.push_back(be(m, 2));
      return out;
    }
    case cpu68_Field::FPRegisterList:
      for (uint64_t m : {0x0000, 0x0001, 0xC003, 0xFFFF}) out.push_back(be(m, 2));
      return out;
    case cpu68_Field::Condition:
      for (int c = 0; c < 16; ++c) out.push_back({static_cast<uint8_t>(c)});
      return out;
    case cpu68_Field::CounterCondition:
      for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 16; ++c) out.push_back({static_cast<uint8_t>(r << 4 | c)});
      return out;
    case cpu68_Field::Displacement: {
      const int n = cpu68_SizeBytes(op.Size);
      const uint64_t top = uint64_t{1} << (8 * n - 1);
      const bool counter = row.Operands[0].Field == cpu68_Field::CounterCondition;
      for (uint64_t d : {uint64_t{0}, top - 1, top, 2 * top - 3}) {
        if (n == 1 && d == 0xFD && !counter) continue;  // a Bcc.B to itself prints as WAIT
        out.push_back(be(d, n));
      }
      return out;
    }
    case cpu68_Field::TrapNumber:
      for (int t = 0; t < 16; ++t) out.push_back({static_cast<uint8_t>(t)});
      return out;
    case cpu68_Field::CopCommand:
      for (int c : {0x00, 0x02, 0x40, 0x9E, 0x9F, 0xFF}) out.push_back({static_cast<uint8_t>(c)});
      return out;
    case cpu68_Field::Constant16:
      for (uint64_t v : {0x0000, 0x1234, 0xFFFF}) out.push_back(be(v, 2));
      return out;
    case cpu68_Field::LinkRegisters:
      for (int b : {0x00, 0x55, 0xD0, 0xE5, 0xED, 0x0D}) out.push_back({static_cast<uint8_t>(b)});
      return out;
    default:
      return out;
  }
}

// What stands in a field while another one varies.
Bytes fieldDefault(const cpu68_OpcodeInfo& row, int i) {
  const cpu68_OperandInfo& op = row.Operands[i];
  switch (op.Field) {
    case cpu68_Field::Source: return {0x11};
    case cpu68_Field::Destination: return {0x12};
    case cpu68_Field::OptionalDestination: return {0x14};
    case cpu68_Field::Control: return {0x23};
    case cpu68_Field::RegisterList:
    case cpu68_Field::FPRegisterList: return {0x00, 0x03};
    case cpu68_Field::Condition: return {0x04};
    case cpu68_Field::CounterCondition: return {0x35};
    case cpu68_Field::Displacement: return be(0x10, cpu68_SizeBytes(op.Size));
    case cpu68_Field::TrapNumber: return {0x05};
    case cpu68_Field::CopCommand: return {0x02};
    case cpu68_Field::Constant16: return {0x12, 0x34};
    case cpu68_Field::LinkRegisters: return {0xE5};
    default: return {};
  }
}

Bytes commandBytes(const cpu68_OpcodeInfo& row) {
  if (row.Command < 0x100) return {static_cast<uint8_t>(row.Command)};
  return {0x01, static_cast<uint8_t>(row.Command & 0xFF)};
}

// The COP operand shows the command's name after the number; that part is a
// comment for the reader and not typed back.
std::string typedForm(const std::string& text) {
  if (text.rfind("COP", 0) == 0) {
    const size_t name = text.find(" (");
    if (name != std::string::npos) return text.substr(0, name);
  }
  return text;
}

// Calls run(bytes) for every case: each command with each sample of each
// field while the other fields keep their defaults. The log is captured
// afresh for every row, so it stays small.
template <class Run>
void forEachCase(Run run) {
  for (const cpu68_OpcodeInfo& row : cpu68_OpcodeMap) {
    if (row.Presence != cpu68_Presence::Instruction && row.Presence != cpu68_Presence::NoHandler) continue;
    if (row.Mnemonic[0] == 0) continue;  // the prefix of the extended commands
    log_capture_end();
    log_capture_begin();
    int rowCases = 0;
    auto one = [&](const Bytes& bytes) {
      ++rowCases;
      run(bytes);
    };
    if (row.OperandCount == 0) one(commandBytes(row));
    for (int i = 0; i < row.OperandCount; ++i) {
      for (const Bytes& sample : fieldSamples(row, i)) {
        Bytes bytes = commandBytes(row);
        for (int j = 0; j < row.OperandCount; ++j) bytes = cat(bytes, j == i ? sample : fieldDefault(row, j));
        one(bytes);
      }
    }
    EXPECT_GT(rowCases, 0) << "command " << row.Command << " " << row.Mnemonic;
  }
}

}  // namespace
