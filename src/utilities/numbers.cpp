/*
 * Turns numbers into the texts the user sees. Integers are grouped and filled straight from their
 * decimal digits. Doubles first become a shortest text in doubletext; numbertext then works on
 * that text alone, moving the comma and cutting or padding digits as characters, so no second
 * rounding takes place. Integers and doubles share one grouping and one filling helper, and no
 * state survives a call.
 */
#include "utilities/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "utilities/utf8.h"

namespace {

constexpr std::int64_t most_fill = 32767;

// "." before every digit with a multiple of three digits left, never before the first.
std::string group(const std::string& digits) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Counting the digits still to come puts the short group first: "1234567" gets a dot at i = 1
    // (6 left) and at i = 4 (3 left), giving "1.234.567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back('.');
    out.push_back(digits[i]);
  }
  return out;
}

// Width counts characters, not bytes. A text that is already wide enough comes back whole rather
// than cut, and a gap wider than most_fill is filled only that far.
std::string fill_front(const std::string& s, std::int64_t fill, std::int64_t width) {
  std::int64_t count = std::int64_t(utf8_count(s));
  if (fill < 0 || count >= width) return s;
  std::int64_t repeat = width - count > most_fill ? most_fill : width - count;
  std::string one;
  utf8_append(one, char32_t(fill));
  std::string out;
  out.reserve(one.size() * std::size_t(repeat) + s.size());
  for (std::int64_t i = 0; i < repeat; ++i) out += one;
  return out + s;
}

// Blanks, an optional "-" and blanks, then digits up to the first non-digit.
std::int64_t leading_decimal(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = i < s.size() && s[i] == '-';
  if (negative)
    for (++i; i < s.size() && s[i] == ' ';) ++i;
  // Unsigned arithmetic lets too many digits wrap around instead of overflowing a signed value;
  // without digits the result is 0.
  std::uint64_t value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) value = value * 10 + unsigned(s[i] - '0');
  return std::int64_t(negative ? 0 - value : value);
}

}  // namespace

std::string decimaltext(std::int64_t value, std::int64_t fill, std::int64_t width, bool grouping) {
  std::string digits = std::to_string(value);
  std::string sign;
  // The sign is taken off the text because negating the smallest int64 would overflow. This also
  // keeps the "-" out of the grouping.
  if (digits[0] == '-') {
    sign = "-";
    digits.erase(0, 1);
  }
  if (grouping) digits = group(digits);
  return fill_front(sign + digits, fill, width);
}

std::string doubletext(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";

  char buffer[64];
  // Without a precision, to_chars gives the fewest digits that read back as the same double:
  // 1234.5 becomes "1.2345e+03".
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string sci(buffer, error == std::errc() ? end : buffer);
  // sci is "[-]d[.ddd]e±xx": take the sign, the significant digits and the exponent apart.
  std::string sign;
  if (!sci.empty() && sci[0] == '-') {
    sign = "-";
    sci.erase(0, 1);
  }
  std::size_t e = sci.find('e');
  std::string digits;
  for (std::size_t i = 0; i < e && i < sci.size(); ++i)
    if (sci[i] != '.') digits.push_back(sci[i]);
  int exponent = e == std::string::npos ? 0 : std::atoi(sci.c_str() + e + 1);

  std::string text;
  if (value == 0) {
    text = "0.0";
  } else if (exponent >= -4 && exponent < 16) {
    if (exponent >= 0) {
      std::size_t whole = std::size_t(exponent) + 1;
      // Restores zeros that the scientific form left out: 1500 has digits "15" and exponent 3, so
      // whole is 4 and the digits become "1500".
      if (digits.size() < whole) digits.append(whole - digits.size(), '0');
      std::string fraction = digits.substr(whole);
      text = digits.substr(0, whole) + "." + (fraction.empty() ? "0" : fraction);
    } else {
      text = "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    }
  } else {
    text = digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    std::string power = std::to_string(exponent < 0 ? -exponent : exponent);
    if (power.size() < 2) power.insert(0, "0");
    text += (exponent < 0 ? "e-" : "e+") + power;
  }
  text = sign + text;

  for (char& c : text)
    if (c == '.') c = ',';
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, ",0") == 0) text.erase(text.size() - 2);
  return text;
}

std::string numbertext(std::int64_t fill, std::int64_t width, std::int64_t decimals, bool grouping, double value) {
  std::string s = doubletext(value);
  // "inf", "nan" and also "-inf", which would otherwise come out as "-inf,00".
  if (std::uint8_t(s[s[0] == '-' ? 1 : 0]) >= 64) return s;

  // In exponent notation doubletext puts a single digit before the comma, and the shifts below
  // rely on that.
  std::string mantissa = s;
  std::int64_t exponent = 0;
  if (std::size_t e = s.find('e'); e != std::string::npos) {
    mantissa = s.substr(0, e);
    std::string power = s.substr(e + 1);
    if (!power.empty() && power[0] == '+') power.erase(0, 1);
    exponent = leading_decimal(power);
  }
  std::string sign;
  if (!mantissa.empty() && mantissa[0] == '-') {
    sign = "-";
    mantissa.erase(0, 1);
  }
  std::string integer = mantissa, fraction;
  if (std::size_t comma = mantissa.find(','); comma != std::string::npos) {
    integer = mantissa.substr(0, comma);
    fraction = mantissa.substr(comma + 1);
  }

  if (exponent < 0) {
    // "1,5e-05" has integer "1" and fraction "5"; four zeros in front give the fraction "000015".
    fraction = std::string(std::size_t(-exponent - 1), '0') + integer + fraction;
    integer = "0";
  } else if (exponent > 0) {
    std::string d = integer + fraction;
    std::size_t whole = std::size_t(exponent) + 1;
    if (d.size() < whole) {
      integer = d + std::string(whole - d.size(), '0');
      fraction.clear();
    } else {
      integer = d.substr(0, whole);
      fraction = d.substr(whole);
    }
  }
  if (grouping) integer = group(integer);
  // Only the sign and the integer part, dots included, count towards width; the fraction is added
  // after filling.
  std::string r = fill_front(sign + integer, fill, width);

  // Beyond the fill limit every digit would be a padding zero; the cap keeps a wild
  // argument from asking for gigabytes.
  std::int64_t magnitude = decimals < -most_fill ? most_fill : decimals < 0 ? -decimals : decimals;
  std::size_t k = std::size_t(magnitude > most_fill ? most_fill : magnitude);
  // With decimals 2, 2,999 becomes "2,99" and 1,5 becomes "1,50"; with -2 the padding zero is
  // dropped again, leaving "1,5".
  if (fraction.size() > k) fraction.resize(k);
  else fraction.append(k - fraction.size(), '0');
  if (decimals < 0)
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return fraction.empty() ? r : r + "," + fraction;
}

std::string sizetext(std::int64_t n) {
  // The shifts below drop the remainder: 1536 gives "1 KB" and 1048575 gives "1023 KB". Negative
  // counts take this first branch too.
  if (n < 1024) return std::to_string(n) + " B ";
  if (n < 0x100000) return std::to_string(n >> 10) + " KB";
  if (n <= 0x3FFFFFFF) return std::to_string(n >> 20) + " MB";
  if (n <= 0xFFFFFFFFFF) return std::to_string(n >> 30) + " GB";
  return std::to_string(n >> 40) + " TB";
}
