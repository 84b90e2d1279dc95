/*
 * Turns one source operand into text for the line assembler, with its expressions replaced by
 * hexadecimal numbers. The operand is trimmed and tested against the addressing forms in a fixed
 * order, from register names to a plain address, and the first match decides. Expressions go
 * through one helper, which collects errors, forward references and undefined names in the result.
 * Error offsets refer to the untrimmed operand, so each call passes where its piece began. The
 * comma splitter also separates base and index within parentheses.
 */
#include "sourceasm/sasm_operands.h"
#include "utilities/hex.h"

#include <vector>

#include "assembler/asm_operand.h"

namespace {

// Reports through skipped how many leading blanks were dropped, which the caller adds back to
// error offsets.
std::string trim(std::string_view text, size_t* skipped = nullptr) {
  size_t a = 0;
  size_t b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
  if (skipped) *skipped = a;
  return std::string(text.substr(a, b - a));
}

// Without leading zeros, taken unsigned.
std::string hex(uint64_t v) { return hexstringmin(static_cast<int64_t>(v)); }

// Always writes a sign, as a displacement needs: 10 gives +10 and -8 gives -8. Negating as
// unsigned also covers the smallest value, which has no positive counterpart.
std::string signed_hex(int64_t v) {
  return v < 0 ? "-" + hex(0 - static_cast<uint64_t>(v)) : "+" + hex(static_cast<uint64_t>(v));
}

// The register that a text names as a base or index (any register).
bool is_register(const std::string& text) { return cpu68_AsmRegister(sasm_Upper(trim(text))) >= 0; }

// The opening parenthesis that matches the closing one at the end; npos when none.
size_t matching_open(std::string_view t) {
  int depth = 0;
  // Scanning backwards skips groups closed earlier: in (2+3)*4(R1) it stops at the parenthesis
  // before R1.
  for (size_t i = t.size(); i-- > 0;) {
    if (t[i] == ')') ++depth;
    if (t[i] == '(' && --depth == 0) return i;
  }
  return std::string_view::npos;
}

class Rewriter {
 public:
  Rewriter(int64_t here, const sasm_NameLookup& lookup) : here_(here), lookup_(lookup) {}
  sasm_OperandText out;

  // Evaluates text (found at offset `at` of the operand); false on error.
  bool value(std::string_view text, size_t at, int64_t& v) {
    const sasm_ExprResult r = sasm_Evaluate(text, here_, lookup_);
    if (!r.Error.empty()) {
      // The evaluator counts from the start of its own piece; at moves the offset to the whole
      // operand.
      out.Error = r.Error;
      out.ErrorAt = at + r.ErrorAt;
      return false;
    }
    if (r.Forward) out.Forward = true;
    if (!r.Undefined.empty() && out.Undefined.empty()) out.Undefined = r.Undefined;
    v = r.Value;
    return true;
  }

 private:
  int64_t here_;
  const sasm_NameLookup& lookup_;
};

}  // namespace

bool sasm_IsRegisterName(const std::string& upper) {
  return cpu68_AsmRegister(upper) >= 0 || cpu68_AsmFPRegister(upper) >= 0 || upper == "SR" || upper == "CCR" ||
         upper == "USP" || upper == "VOID";
}

std::vector<size_t> sasm_SplitCommas(std::string_view text) {
  std::vector<size_t> commas;
  int depth = 0;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      // The character after a backslash is skipped, so an escaped quote does not end the quoted
      // text.
      if (c == '\\') ++i;
      else if (c == quote) quote = 0;
      continue;
    }
    switch (c) {
      case '"':
      case '\'': quote = c; break;
      case '(':
      case '<': ++depth; break;
      case ')':
      case '>':
        // "<<" and ">>" are operators, not brackets.
        if (c == '>' && i + 1 < text.size() && text[i + 1] == '>') {
          ++i;
          break;
        }
        --depth;
        break;
      case ',':
        if (depth == 0) commas.push_back(i);
        break;
      default: break;
    }
    // The switch has already counted the first "<" as a bracket. For "<<" that is undone and the
    // second one skipped, so 1<<4,R2 still splits at its comma.
    if (c == '<' && i + 1 < text.size() && text[i + 1] == '<') {
      --depth;
      ++i;
    }
  }
  return commas;
}

sasm_OperandText sasm_RewriteOperand(std::string_view operand, int64_t here, const sasm_NameLookup& lookup) {
  Rewriter w(here, lookup);
  size_t lead = 0;
  const std::string t = trim(operand, &lead);
  const std::string upper = sasm_Upper(t);
  sasm_OperandText& out = w.out;
  int64_t v = 0;

  // Comes before any evaluation, so a register name is never looked up as a symbol. Text starting
  // with "<" is passed on in upper case without being evaluated.
  if (t.empty() || upper[0] == '<' || sasm_IsRegisterName(upper)) {
    out.Text = upper;
    return out;
  }
  if (t[0] == '#') {
    if (!w.value(std::string_view(t).substr(1), lead + 1, v)) return out;
    // Immediates are written signed, so #FFFFFFFFFFFFFFFF becomes #-1.
    out.Text = v < 0 ? "#-" + hex(0 - static_cast<uint64_t>(v)) : "#" + hex(static_cast<uint64_t>(v));
    return out;
  }
  // (Rn)+ and -(Rn)
  if (upper.size() > 3 && upper.front() == '(' && upper.substr(upper.size() - 2) == ")+" &&
      is_register(upper.substr(1, upper.size() - 3))) {
    out.Text = upper;
    return out;
  }
  // Has to be tested ahead of the displacement form below, which would try to evaluate the lone
  // "-" as an expression and fail.
  if (upper.size() > 3 && upper.substr(0, 2) == "-(" && upper.back() == ')' &&
      is_register(upper.substr(2, upper.size() - 3))) {
    out.Text = upper;
    return out;
  }
  // The last parenthesised group decides. With a register first inside, it is a base and the text
  // before it a displacement: if TAB is 1000, TAB+4(R1) becomes +1004(R1).
  if (t.back() == ')') {
    const size_t open = matching_open(t);
    if (open != std::string::npos) {
      const std::string inside = t.substr(open + 1, t.size() - open - 2);
      const std::vector<size_t> commas = sasm_SplitCommas(inside);
      const std::string first = commas.empty() ? inside : inside.substr(0, commas[0]);
      if (is_register(first)) {
        std::string registers = sasm_Upper(inside);
        // (Rx,Rr*#M): the factor is a value.
        if (commas.size() == 1) {
          const size_t star = inside.find('*', commas[0]);
          if (star != std::string::npos) {
            size_t hash = star + 1;
            while (hash < inside.size() && inside[hash] == ' ') ++hash;
            // Without a "#" after the star the registers are passed on unevaluated. With one,
            // (R1,R2*#2+2) becomes (R1,R2*#4).
            if (hash < inside.size() && inside[hash] == '#') {
              if (!w.value(std::string_view(inside).substr(hash + 1), lead + open + 1 + hash + 1, v)) return out;
              registers = sasm_Upper(inside.substr(0, hash)) + "#" + hex(static_cast<uint64_t>(v));
            }
          }
        }
        std::string displacement;
        const std::string before = trim(std::string_view(t).substr(0, open));
        if (!before.empty()) {
          if (!w.value(std::string_view(t).substr(0, open), lead, v)) return out;
          displacement = signed_hex(v);
        }
        out.Text = displacement + "(" + registers + ")";
        return out;
      }
      // A group that spans the whole operand is indirection, not grouping: (1000+4) becomes (1004)
      // and keeps its parentheses. In (2+3)*(4) the last group starts later, so the whole text is
      // evaluated as an address.
      if (open == 0) {
        // (address): memory indirect.
        if (!w.value(inside, lead + 1, v)) return out;
        out.Text = "(" + hex(static_cast<uint64_t>(v)) + ")";
        return out;
      }
    }
  }
  if (!w.value(t, lead, v)) return out;
  // Addresses are written unsigned, so -1 becomes sixteen Fs.
  out.Text = hex(static_cast<uint64_t>(v));
  return out;
}
