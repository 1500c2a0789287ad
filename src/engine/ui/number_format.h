// Number formats for labels, one place for the whole game:
//
//   FormatN0(1234)     "1,234"     whole number, "," between groups of three digits
//   FormatN1(1234.45)  "1,234.5"   one decimal, grouped
//   FormatDecimal(42)  "42"        plain: no grouping, as many decimals as the value needs
//
// N0 and N1 round half away from zero on the exact value of the number (2.5 gives "3", -2.5
// "-3", 0.25 in N1 "0.3"; 1.45 is stored a little below 1.45 and gives "1.4"). A result that
// rounds to zero has no minus sign.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>

namespace kubrelo {

std::string FormatN0(double value);
std::string FormatN1(double value);
std::string FormatDecimal(double value);
std::string FormatDecimal(float value);

/// Whole numbers go through exactly, at any size.
std::string FormatGroupedInteger(int64_t value);

template <std::integral T>
std::string FormatN0(T value) {
  return FormatGroupedInteger(static_cast<int64_t>(value));
}
template <std::integral T>
std::string FormatN1(T value) {
  return FormatGroupedInteger(static_cast<int64_t>(value)) + ".0";
}
template <std::integral T>
std::string FormatDecimal(T value) {
  return std::to_string(value);
}

}  // namespace kubrelo
