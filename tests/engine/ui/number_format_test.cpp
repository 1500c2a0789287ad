// The label formats: grouping, rounding (half away from zero, on the exact value), signs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/ui/number_format.h"

namespace kubrelo {
namespace {

// INT64_MIN is the edge case: its magnitude, 9223372036854775808, does not fit in int64_t, so
// negating the value to strip its sign would overflow.
TEST(NumberFormatTest, N0GroupsWholeNumbers) {
  struct Case {
    int64_t value;
    const char* text;
  };
  const Case cases[] = {{0, "0"},
                        {7, "7"},
                        {999, "999"},
                        {1000, "1,000"},
                        {-1234, "-1,234"},
                        {10000, "10,000"},
                        {123456, "123,456"},
                        {-999999, "-999,999"},
                        {1234567, "1,234,567"},
                        {INT64_MIN, "-9,223,372,036,854,775,808"}};
  for (const Case& c : cases) EXPECT_EQ(FormatN0(c.value), c.text) << c.value;
  // These two pass plain int values. The minimum is written as a subtraction because 2147483648
  // does not fit in an int.
  EXPECT_EQ(FormatN0(2147483647), "2,147,483,647");
  EXPECT_EQ(FormatN0(-2147483647 - 1), "-2,147,483,648");
}

TEST(NumberFormatTest, N0AndN1RoundHalfAwayFromZero) {
  struct Case {
    double value;
    const char* n0;
    const char* n1;
  };
  // Rounding half to even would give 2 for 2.5 and 0.2 for 0.25, so those rows tell the two rules
  // apart. A tie counts only if the stored double is exactly halfway: 0.25 is, 1.45 is not.
  const Case cases[] = {
      {0.0, "0", "0.0"},
      {3.0, "3", "3.0"},
      {2.5, "3", "2.5"},
      {-2.5, "-3", "-2.5"},
      {0.25, "0", "0.3"},            // exact tie in N1
      {1.45, "1", "1.4"},            // 1.45 is stored as 1.4499999999999999556
      {0.05, "0", "0.1"},            // 0.05 is stored a little above
      {999.95, "1,000", "1,000.0"},  // stored as 999.950000000000045: rounds up, with a carry
      {1234.45, "1,234", "1,234.5"},
      {-1234567.89, "-1,234,568", "-1,234,567.9"},
      {1e15, "1,000,000,000,000,000", "1,000,000,000,000,000.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatN0(c.value), c.n0) << c.value;
    EXPECT_EQ(FormatN1(c.value), c.n1) << c.value;
  }
  // An integer argument still gets its one decimal.
  EXPECT_EQ(FormatN1(3), "3.0");
  EXPECT_EQ(FormatN1(-1234), "-1,234.0");
}

// The sign depends on the rounded result, not on the input: -0.25 becomes "0" in N0 but keeps its
// minus in N1, where it rounds to -0.3.
TEST(NumberFormatTest, ResultsThatRoundToZeroHaveNoSign) {
  EXPECT_EQ(FormatN0(-0.25), "0");
  EXPECT_EQ(FormatN1(-0.25), "-0.3");
  EXPECT_EQ(FormatN0(-0.0), "0");
  EXPECT_EQ(FormatN1(-0.04), "0.0");
  EXPECT_EQ(FormatDecimal(-0.0), "0");
}

TEST(NumberFormatTest, PlainDecimalHasNoGroupingAndTheShortestDigits) {
  EXPECT_EQ(FormatDecimal(1234567), "1234567");
  EXPECT_EQ(FormatDecimal(-42), "-42");
  EXPECT_EQ(FormatDecimal(0.7f), "0.7");  // a float's own shortest digits, not 0.699999988
  // The sum is a different double from 0.3, and 17 significant digits are needed to tell them
  // apart.
  EXPECT_EQ(FormatDecimal(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(FormatDecimal(2.0), "2");
  // 1e20 is beyond the int64_t range, and is still written out without an exponent.
  EXPECT_EQ(FormatDecimal(1e20), "100000000000000000000");
}

TEST(NumberFormatTest, NumbersThatAreNotFiniteHaveNames) {
  EXPECT_EQ(FormatN0(std::nan("")), "NaN");
  EXPECT_EQ(FormatN1(std::numeric_limits<double>::infinity()), "Infinity");
  EXPECT_EQ(FormatDecimal(-std::numeric_limits<double>::infinity()), "-Infinity");
}

}  // namespace
}  // namespace kubrelo
