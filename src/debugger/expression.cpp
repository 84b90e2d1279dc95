/*
 * Turns the text of a condition into sums of terms and works them out against core 0's registers
 * and memory. Parsing is one pass from left to right: a sum asks for terms, and a bracketed term
 * asks for a sum again, so addresses may nest. A symbol becomes a plain number while parsing,
 * whereas registers and memory are read anew at each evaluation. Evaluation folds each side into
 * 64 bits and then, if there is a comparison, reduces the two sides to 0 or 1.
 */
#include "debugger/expression.h"

#include <cctype>

#include "cpu/cpu.h"
#include "debugger/symbols.h"
#include "memory/mmu.h"
#include "monitor/monitor.h"
#include "utilities/hex.h"

namespace {

// One pass over text, which is held by reference and must outlive the parser. The position at
// never exceeds text.size(), and the lookahead methods leave it alone when nothing matches, so the
// next alternative starts at the same character.
struct Parser {
  const std::string& text;
  size_t at = 0;
  std::string error;

  // Skips the space character alone; a tab is left in place and ends up as an error.
  void skip() {
    while (at < text.size() && text[at] == ' ') ++at;
  }
  // Keeps the first message, which lies closest to the cause, and returns false so that callers
  // can pass it straight on. Columns count from 1: "R0 +" lacks a value at column 5.
  bool fail(const std::string& message) {
    if (error.empty()) error = message + " at column " + std::to_string(at + 1);
    return false;
  }
  // Matches w without regard to case, but w itself must be in upper case, since just the text is
  // converted.
  bool word(const char* w) {
    size_t n = std::char_traits<char>::length(w);
    if (text.size() - at < n) return false;
    for (size_t k = 0; k < n; ++k)
      if (std::toupper(static_cast<unsigned char>(text[at + k])) != w[k]) return false;
    // A name ends where no letter or digit follows.
    if (at + n < text.size() && std::isalnum(static_cast<unsigned char>(text[at + n]))) return false;
    at += n;
    return true;
  }

  bool register_name(int64_t& index) {
    static const struct {
      const char* name;
      int index;
    } names[] = {{"USP", REG_USP}, {"SSP", REG_SSP}, {"SP", REG_SP}, {"PC", REG_PC}, {"SR", REG_SR}};
    for (const auto& n : names) {
      if (word(n.name)) {
        index = n.index;
        return true;
      }
    }
    // Accepts R0 to R15. Reading stops after three digits, which keeps r small; a fourth digit
    // then fails the test for the end of the name. R16 is refused here and goes on to the symbol
    // lookup.
    if (at < text.size() && std::toupper(static_cast<unsigned char>(text[at])) == 'R') {
      size_t k = at + 1, digits = 0;
      int64_t r = 0;
      while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])) && digits < 3) {
        r = r * 10 + (text[k] - '0');
        ++k, ++digits;
      }
      bool ends = k >= text.size() || !std::isalnum(static_cast<unsigned char>(text[k]));
      if (digits > 0 && ends && r <= 15) {
        at = k;
        index = REG_R0 + r;
        return true;
      }
    }
    return false;
  }

  // The order of the attempts decides what a word means: a register name wins over a symbol of the
  // same spelling, and a symbol is tried before a hex number.
  bool term(dbg_Term& t) {
    skip();
    if (at >= text.size()) return fail("a value is missing");
    if (text[at] == '[') {
      ++at;
      auto inner = std::make_shared<dbg_Sum>();
      if (!sum(*inner)) return false;
      skip();
      if (at >= text.size() || text[at] != ']') return fail("']' is missing");
      ++at;
      t.What = dbg_Term::Memory;
      t.Address = inner;
      t.Bytes = 8;
      // Without a suffix the term reads 8 bytes. A lone dot at the end of the text is not
      // consumed, so dbg_ParseExpression reports it as unexpected.
      if (at + 1 < text.size() && text[at] == '.') {
        switch (std::toupper(static_cast<unsigned char>(text[at + 1]))) {
          case 'B': t.Bytes = 1; break;
          case 'W': t.Bytes = 2; break;
          case 'L': t.Bytes = 4; break;
          case 'X': t.Bytes = 8; break;
          default: return fail("the size must be .B, .W, .L or .X");
        }
        at += 2;
      }
      return true;
    }
    int64_t index;
    if (register_name(index)) {
      t.What = dbg_Term::Register;
      t.Value = index;
      return true;
    }
    // True from symbol() also covers an unknown name, with the error set; testing the error turns
    // that case into a failure.
    if (symbol(t)) return error.empty();
    if (text[at] == '$') ++at;
    uint64_t v = 0;
    int digits = 0;
    while (at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at]))) {
      // Sixteen digits fill 64 bits; one more would shift the top digit out. FFFFFFFFFFFFFFFF is
      // accepted and stored as -1.
      if (++digits > 16) return fail("more than 16 hex digits");
      v = v << 4 | static_cast<uint64_t>(hexdigitvalue(static_cast<uint8_t>(text[at])));
      ++at;
    }
    if (digits == 0) return fail("a hex number or a register is expected");
    if (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at]))) return fail("not a hex number");
    t.What = dbg_Term::Number;
    t.Value = static_cast<int64_t>(v);
    return true;
  }

  // The dot belongs to a name, so a size suffix has a meaning after a closing bracket but not
  // after a symbol.
  static bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

  // A loaded symbol's name, its value taken now: a word that is not a hex
  // number (those stay numbers, as in the monitor). False when no name is
  // here; true with the error set for a name that is no symbol.
  bool symbol(dbg_Term& t) {
    const char c = text[at];
    if (!std::isalpha(static_cast<unsigned char>(c)) && c != '_' && c != '.') return false;
    size_t end = at;
    bool hex = true;
    while (end < text.size() && name_char(text[end])) {
      hex = hex && std::isxdigit(static_cast<unsigned char>(text[end]));
      ++end;
    }
    // A word made of hex digits alone stays a number even if a symbol has that name: ADD is $ADD,
    // or 2781.
    if (hex) return false;
    const std::string name = text.substr(at, end - at);
    int64_t value = 0;
    if (!dbg_SymbolValue(name, value)) {
      // The position has not moved yet, so the reported column is where the name starts.
      fail("no register or symbol " + name);
      return true;
    }
    at = end;
    t.What = dbg_Term::Number;
    t.Value = value;
    return true;
  }

  static bool is_operator(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '%' || c == '&' || c == '|' || c == '^';
  }

  bool sum(dbg_Sum& s) {
    skip();
    int op = '+';
    // A leading minus negates the first value: 0 - value.
    if (at < text.size() && text[at] == '-') {
      s.Terms.push_back(dbg_Term{});
      op = '-';
      ++at;
    }
    // There is no precedence: 2+3*4 is taken as (2+3)*4. Any character that is not an operator
    // ends the sum and is left for the caller, which looks for a bracket, a comparison or the end.
    for (;;) {
      dbg_Term t;
      if (!term(t)) return false;
      t.Operator = op;
      s.Terms.push_back(std::move(t));
      skip();
      if (at >= text.size() || !is_operator(text[at])) return true;
      op = text[at++];
    }
  }

  bool comparison(dbg_Expression::Comparison& c) {
    skip();
    // Two-character operators stand before their one-character beginnings. If "<" were tried
    // first, "<=" would match it and leave "=" in front of the right side.
    static const struct {
      const char* text;
      dbg_Expression::Comparison is;
    } ops[] = {{"==", dbg_Expression::Equal},       {"<>", dbg_Expression::NotEqual},
               {"!=", dbg_Expression::NotEqual},    {"<=", dbg_Expression::LessOrEqual},
               {">=", dbg_Expression::GreaterOrEqual}, {"=", dbg_Expression::Equal},
               {"<", dbg_Expression::Less},          {">", dbg_Expression::Greater}};
    for (const auto& op : ops) {
      const size_t n = std::char_traits<char>::length(op.text);
      if (text.compare(at, n, op.text) == 0) {
        c = op.is;
        at += n;
        return true;
      }
    }
    return false;
  }
};


bool evaluate_sum(const dbg_Sum& s, int64_t& value, std::string& error);

bool evaluate_term(const dbg_Term& t, int64_t& value, std::string& error) {
  switch (t.What) {
    case dbg_Term::Number: value = t.Value; return true;
    case dbg_Term::Register: value = cpu68_Load(0, static_cast<int>(t.Value)); return true;
    case dbg_Term::Memory: {
      int64_t address;
      if (!evaluate_sum(*t.Address, address, error)) return false;
      // The debugger looks with supervisor rights, as the monitor does.
      int64_t v;
      switch (t.Bytes) {
        case 1: v = mmu_GetByte(address, true); break;
        case 2: v = mmu_GetWord(address, true); break;
        case 4: v = mmu_GetLong(address, true); break;
        // All 64 bits of an 8-byte read can be data, so a negative value cannot signal failure as
        // it does for the smaller sizes; the status is tested separately.
        default: {
          mmu_Extended e = mmu_GetExtended(address, true);
          if (e.Status != 0) v = e.Status;
          else {
            value = static_cast<int64_t>(e.Value);
            return true;
          }
        }
      }
      if (v < 0) {
        error = "memory at $" + hexstringmin(address) + " cannot be read";
        return false;
      }
      value = v;
      return true;
    }
  }
  return false;
}

// Folds the terms into value, starting from 0. Additions are done unsigned because signed overflow
// is undefined in C++; $7FFFFFFFFFFFFFFF+1 wraps to $8000000000000000. After a failure value holds
// a partial result and must not be used.
bool evaluate_sum(const dbg_Sum& s, int64_t& value, std::string& error) {
  value = 0;
  for (const dbg_Term& t : s.Terms) {
    int64_t v;
    if (!evaluate_term(t, v, error)) return false;
    // Most terms add (the first always does); the calculator takes the rest.
    value = t.Operator == '+' ? static_cast<int64_t>(static_cast<uint64_t>(value) + static_cast<uint64_t>(v))
                              : cpu_MonitorOperation(value, t.Operator, v);
  }
  return true;
}

}  // namespace

// Resets out first and fills it while parsing, so after a failure it may hold half an expression.
// The error is written on failure and otherwise left as it was.
bool dbg_ParseExpression(const std::string& text, dbg_Expression& out, std::string& error) {
  out = dbg_Expression{};
  Parser p{text, 0, {}};
  p.skip();
  if (p.at >= text.size()) return true;  // empty: always true
  out.Empty = false;
  if (!p.sum(out.Left)) {
    error = p.error;
    return false;
  }
  // One comparison at most is taken. In "R0=1=2" the second "=" remains and is reported as
  // unexpected below.
  if (p.comparison(out.Compare) && !p.sum(out.Right)) {
    error = p.error;
    return false;
  }
  p.skip();
  if (p.at < text.size()) {
    p.fail("unexpected '" + std::string(1, text[p.at]) + "'");
    error = p.error;
    return false;
  }
  return true;
}

namespace {

// A sum of one number or register, the usual side of a condition, read
// straight; false for every other sum.
inline bool plain_value(const dbg_Sum& s, int64_t& value) {
  // The operator can be ignored here: the parser gives the first term '+', and a leading minus
  // makes two terms, so -5 takes the general path.
  if (s.Terms.size() != 1) return false;
  const dbg_Term& t = s.Terms[0];
  if (t.What == dbg_Term::Number) {
    value = t.Value;
    return true;
  }
  if (t.What != dbg_Term::Register) return false;
  value = cpu68_Load(0, static_cast<int>(t.Value));
  return true;
}

}  // namespace

// Writes value on success alone. Without a comparison the result is the left sum itself, not 0 or
// 1.
bool dbg_EvaluateExpression(const dbg_Expression& e, int64_t& value, std::string& error) {
  if (e.Empty) {
    value = 1;
    return true;
  }
  int64_t left;
  if (!plain_value(e.Left, left) && !evaluate_sum(e.Left, left, error)) return false;
  if (e.Compare == dbg_Expression::None) {
    value = left;
    return true;
  }
  int64_t right;
  if (!plain_value(e.Right, right) && !evaluate_sum(e.Right, right, error)) return false;
  // Comparisons are unsigned, as suits addresses: a register holding $FFFFFFFFFFFFFFFF is greater
  // than 1, not less.
  const uint64_t l = static_cast<uint64_t>(left), r = static_cast<uint64_t>(right);
  bool holds = false;
  switch (e.Compare) {
    case dbg_Expression::None:
    case dbg_Expression::Equal: holds = l == r; break;
    case dbg_Expression::NotEqual: holds = l != r; break;
    case dbg_Expression::Less: holds = l < r; break;
    case dbg_Expression::LessOrEqual: holds = l <= r; break;
    case dbg_Expression::Greater: holds = l > r; break;
    case dbg_Expression::GreaterOrEqual: holds = l >= r; break;
  }
  value = holds ? 1 : 0;
  return true;
}
