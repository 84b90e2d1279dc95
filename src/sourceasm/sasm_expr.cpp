/*
 * Evaluates one expression text to a 64-bit value by recursive descent. Operators are handled by
 * precedence climbing over signs and single values, and parentheses lead back to the lowest level.
 * Values are carried unsigned so that overflow wraps, and are read as signed only for division,
 * right shift and the final result. The first error is kept and moves the position to the end of
 * the text, which makes the enclosing levels unwind. An unknown name is no error: it is noted in
 * the result and evaluation goes on.
 */
#include "sourceasm/sasm_expr.h"

#include <cctype>

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Good for one run, since position and result are never reset. It keeps a view of the text and a
// reference to the lookup, so both must outlive it.
class Parser {
 public:
  Parser(std::string_view text, int64_t here, const sasm_NameLookup& lookup)
      : text_(text), here_(here), lookup_(lookup) {}

  sasm_ExprResult run() {
    skip();
    if (pos_ >= text_.size()) return fail(0, "expression expected");
    const uint64_t v = binary(0);
    if (result_.Error.empty()) {
      skip();
      // Text left over after a complete expression is an error: in "1 2" the 2 is reported at
      // offset 2.
      if (pos_ < text_.size()) fail(pos_, std::string("unexpected '") + text_[pos_] + "' in expression");
    }
    result_.Value = static_cast<int64_t>(v);
    return result_;
  }

 private:
  std::string_view text_;
  int64_t here_;
  const sasm_NameLookup& lookup_;
  size_t pos_ = 0;
  sasm_ExprResult result_;

  sasm_ExprResult fail(size_t at, const std::string& message) {
    // Later failures are mostly consequences of the first, so they do not replace its message or
    // offset.
    if (result_.Error.empty()) {
      result_.Error = message;
      result_.ErrorAt = at;
    }
    pos_ = text_.size();
    return result_;
  }
  bool failed() const { return !result_.Error.empty(); }

  void skip() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }

  // Binary operators by precedence, lowest first.
  static int precedence(std::string_view op) {
    if (op == "|") return 1;
    if (op == "^") return 2;
    if (op == "&") return 3;
    if (op == "<<" || op == ">>") return 4;
    if (op == "+" || op == "-") return 5;
    if (op == "*" || op == "/" || op == "%") return 6;
    return 0;
  }

  std::string_view peek_operator() {
    skip();
    if (pos_ >= text_.size()) return {};
    const std::string_view two = text_.substr(pos_, 2);
    // Two characters are tried first. A single "<" or ">" has no precedence and so ends the
    // expression.
    if (two == "<<" || two == ">>") return two;
    const std::string_view one = text_.substr(pos_, 1);
    return precedence(one) ? one : std::string_view{};
  }

  // Reads operators whose precedence is at least minimum. The right side is read with p + 1, which
  // makes equal operators group to the left: 9-4-3 takes 4 alone as the right side, giving 5 and
  // then 2. In 1+2*3 the right side of "+" accepts "*", so the result is 7.
  uint64_t binary(int minimum) {
    uint64_t left = unary();
    for (;;) {
      if (failed()) return 0;
      const std::string_view op = peek_operator();
      const int p = op.empty() ? 0 : precedence(op);
      if (p == 0 || p < minimum) break;
      const size_t at = pos_;
      pos_ += op.size();
      const uint64_t right = binary(p + 1);
      if (failed()) return 0;
      left = apply(op, left, right, at);
    }
    return left;
  }

  uint64_t apply(std::string_view op, uint64_t a, uint64_t b, size_t at) {
    const int64_t sa = static_cast<int64_t>(a);
    const int64_t sb = static_cast<int64_t>(b);
    switch (op[0]) {
      case '|': return a | b;
      case '^': return a ^ b;
      case '&': return a & b;
      case '+': return a + b;
      case '-': return a - b;
      case '*': return a * b;
      // C++ leaves shifts by 64 or more undefined, so they are answered here. A negative count is
      // a huge unsigned one and lands here too. Right shifts keep the sign: -8 >> 1 is -4, and a
      // count too large gives -1 or 0.
      case '<': return b >= 64 ? 0 : a << b;
      case '>': return b >= 64 ? (sa < 0 ? ~uint64_t{0} : 0) : static_cast<uint64_t>(sa >> b);
      case '/':
      case '%':
        if (b == 0) {
          fail(at, op[0] == '/' ? "division by zero" : "remainder of a division by zero");
          return 0;
        }
        // The one quotient that does not fit: the smallest value by -1 wraps to itself.
        if (sb == -1) return op[0] == '/' ? 0 - a : 0;
        // Signed division truncates toward zero: -7 / 2 is -3 and the remainder is -1.
        return static_cast<uint64_t>(op[0] == '/' ? sa / sb : sa % sb);
      default: return 0;
    }
  }

  uint64_t unary() {
    skip();
    if (pos_ >= text_.size()) {
      fail(pos_, "value expected");
      return 0;
    }
    const char c = text_[pos_];
    if (c == '-' || c == '+' || c == '~') {
      ++pos_;
      // Signs may be stacked and bind tighter than any binary operator: ~-1 is 0, and -2*3 negates
      // the 2 first.
      const uint64_t v = unary();
      return c == '-' ? 0 - v : c == '~' ? ~v : v;
    }
    return primary();
  }

  // Expects the position to be on a character, which unary() has checked.
  uint64_t primary() {
    const char c = text_[pos_];
    const size_t start = pos_;
    if (c == '(') {
      ++pos_;
      const uint64_t v = binary(0);
      skip();
      if (failed()) return 0;
      if (pos_ >= text_.size() || text_[pos_] != ')') {
        // Reported at the opening parenthesis, not where the text ran out.
        fail(start, "')' missing");
        return 0;
      }
      ++pos_;
      return v;
    }
    // A "*" seen here stands where a value is due, so it is the current address; multiplication is
    // picked up by binary(). With the line at 100, **2 is 200.
    if (c == '*') {
      ++pos_;
      return static_cast<uint64_t>(here_);
    }
    if (c == '\'') return character();
    if (!sasm_NameChar(c)) {
      fail(pos_, std::string("unexpected '") + c + "' in expression");
      return 0;
    }
    while (pos_ < text_.size() && sasm_NameChar(text_[pos_])) ++pos_;
    const std::string_view word = text_.substr(start, pos_ - start);
    // Digits win over names: BEEF is a number even if a label has that spelling. "100" is
    // hexadecimal, while the dot in "100." fails this test and leads to the decimal one.
    if (sasm_ReadsAsHex(word)) return hex_number(word, start);
    if (word.back() == '.' && word.size() > 1 && word.find_first_not_of("0123456789") == word.size() - 1)
      return decimal_number(word.substr(0, word.size() - 1), start);
    if (std::isdigit(static_cast<unsigned char>(word[0]))) {
      fail(start, "'" + std::string(word) +
                      "' is no number: hexadecimal digits only, or decimal digits followed by '.'");
      return 0;
    }
    const sasm_NameValue found = lookup_(sasm_Upper(word));
    if (!found.Found) {
      // The spelling of the source is kept for the message, although the lookup uses upper case.
      if (result_.Undefined.empty()) result_.Undefined = std::string(word);
      return static_cast<uint64_t>(here_);
    }
    if (found.Forward) result_.Forward = true;
    return static_cast<uint64_t>(found.Value);
  }

  uint64_t hex_number(std::string_view digits, size_t at) {
    const size_t first = digits.find_first_not_of('0');
    // Leading zeros do not count toward the 16 digits. A text of zeros alone finds no first digit
    // and gives 0.
    if (first != std::string_view::npos && digits.size() - first > 16) {
      fail(at, "number " + std::string(digits) + " does not fit 64 bits");
      return 0;
    }
    uint64_t v = 0;
    for (char d : digits) v = v << 4 | static_cast<uint64_t>(hex_value(d));
    return v;
  }

  uint64_t decimal_number(std::string_view digits, size_t at) {
    uint64_t v = 0;
    for (char d : digits) {
      const uint64_t digit = static_cast<uint64_t>(d - '0');
      // Tests before multiplying, so v * 10 + digit cannot wrap: 18446744073709551615. is
      // accepted, and with a last digit of 6 it is refused.
      if (v > (~uint64_t{0} - digit) / 10) {
        fail(at, "number " + std::string(digits) + ". does not fit 64 bits");
        return 0;
      }
      v = v * 10 + digit;
    }
    return v;
  }

  uint64_t character() {
    const size_t start = pos_++;
    uint64_t v = 0;
    int count = 0;
    while (pos_ < text_.size() && text_[pos_] != '\'') {
      int byte = static_cast<unsigned char>(text_[pos_]);
      if (byte == '\\') {
        const size_t escape = pos_;
        byte = sasm_Escape(text_, pos_);
        if (byte < 0) {
          fail(escape, "unknown escape in a character constant");
          return 0;
        }
      } else {
        ++pos_;
      }
      // Earlier characters move up a byte: 'AB' is 4142. A ninth would push the first one out, so
      // the count is checked after the loop.
      v = v << 8 | static_cast<uint64_t>(byte);
      ++count;
    }
    if (pos_ >= text_.size()) {
      fail(start, "character constant without closing '");
      return 0;
    }
    ++pos_;
    if (count == 0 || count > 8) {
      fail(start, "a character constant holds 1 to 8 characters");
      return 0;
    }
    return v;
  }
};

}  // namespace

bool sasm_ReadsAsHex(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word)
    if (hex_value(c) < 0) return false;
  return true;
}

std::string sasm_Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Fails without moving i when nothing follows the backslash; an unknown letter is already passed.
// \x takes exactly two digits, so \x414 is the byte 41 followed by the character 4.
int sasm_Escape(std::string_view text, size_t& i) {
  // text[i] is the backslash.
  if (i + 1 >= text.size()) return -1;
  const char c = text[i + 1];
  i += 2;
  switch (c) {
    case 'n': return 0x0A;
    case 'r': return 0x0D;
    case 't': return 0x09;
    case '0': return 0x00;
    case '\\': return '\\';
    case '"': return '"';
    case '\'': return '\'';
    case 'x':
    case 'X': {
      if (i + 1 >= text.size() || hex_value(text[i]) < 0 || hex_value(text[i + 1]) < 0)
        return -1;
      const int v = hex_value(text[i]) * 16 + hex_value(text[i + 1]);
      i += 2;
      return v;
    }
    default: return -1;
  }
}

sasm_ExprResult sasm_Evaluate(std::string_view text, int64_t here, const sasm_NameLookup& lookup) {
  return Parser(text, here, lookup).run();
}
