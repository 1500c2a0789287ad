/*
 * Builds label text from numbers along two paths. FormatN0, FormatN1 and whole numbers end in
 * Group, which sets the commas. FormatDecimal goes through Shortest and stays ungrouped. NaN and
 * the infinities leave both floating-point paths early as words.
 */
#include "engine/ui/number_format.h"

#include <charconv>
#include <cmath>

namespace kubrelo {

namespace {

std::string Group(const std::string& digits) {
  std::string out;
  // The first group takes what is left over from threes: "1234" starts with "1", while "123456"
  // has no remainder and starts with a full "123".
  size_t first = digits.size() % 3;
  if (first == 0) first = 3;
  out.append(digits, 0, first);
  for (size_t i = first; i < digits.size(); i += 3) {
    out += ',';
    out.append(digits, i, 3);
  }
  return out;
}

std::string NotFinite(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Infinity" : "Infinity";
}

// Fixed notation with the given decimals, grouped, rounding half away from zero.
std::string Grouped(double value, int decimals) {
  if (!std::isfinite(value)) return NotFinite(value);
  // The exact decimal expansion of the magnitude: every double has at most 1074 fraction digits,
  // so rounding on it sees true ties only.
  static constexpr int kExact = 1074;
  // Room for the 309 integer digits of the largest double, the point and the fraction.
  std::string buf(400 + kExact, '\0');
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value),
                                 std::chars_format::fixed, kExact);
  buf.resize(ec == std::errc() ? static_cast<size_t>(end - buf.data()) : 0);
  size_t point = buf.find('.');
  std::string whole = buf.substr(0, point);
  std::string fraction = point == std::string::npos ? std::string() : buf.substr(point + 1);
  fraction.resize(static_cast<size_t>(kExact), '0');

  std::string digits = whole + fraction.substr(0, static_cast<size_t>(decimals));
  // The digits are exact, so the first dropped one settles the rounding. 9.75 with no decimals
  // keeps "9" and drops a 7; the carry turns the 9 into 0, runs off the front and puts a 1 there,
  // giving "10".
  if (fraction[static_cast<size_t>(decimals)] >= '5') {
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  std::string intPart = digits.substr(0, digits.size() - static_cast<size_t>(decimals));
  std::string fracPart = digits.substr(digits.size() - static_cast<size_t>(decimals));
  // Tested after rounding, so -0.04 with one decimal gives "0.0".
  bool zero = digits.find_first_not_of('0') == std::string::npos;
  std::string out = (value < 0 && !zero ? "-" : "") + Group(intPart);
  if (decimals > 0) out += "." + fracPart;
  return out;
}

// Kept apart for float and double: 0.1f gives "0.1", but widened to double first it would show the
// float's error digits.
template <class F>
std::string Shortest(F value) {
  if (!std::isfinite(value)) return NotFinite(value);
  if (value == 0) return "0";  // no "-0"
  char buf[512];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

std::string FormatGroupedInteger(int64_t value) {
  // Through the unsigned magnitude, so the most negative value has one too.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return (value < 0 ? "-" : "") + Group(std::to_string(magnitude));
}

std::string FormatN0(double value) {
  return Grouped(value, 0);
}
std::string FormatN1(double value) {
  return Grouped(value, 1);
}
std::string FormatDecimal(double value) {
  return Shortest(value);
}
std::string FormatDecimal(float value) {
  return Shortest(value);
}

}  // namespace kubrelo
