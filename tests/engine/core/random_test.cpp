/*
 * Checks that Random repeats its sequence for a given seed and that its float and integer ranges
 * stay within bounds and cover them.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"

namespace kubrelo {
namespace {

TEST(RandomTest, SameSeedSameSequenceAndNeighbouringSeedsDiffer) {
  Random a(7), b(7), c(8);
  int same = 0;
  for (int i = 0; i < 1000; ++i) {
    float x = a.Range(0, 1);
    EXPECT_EQ(x, b.Range(0, 1));
    same += x == c.Range(0, 1);
  }
  EXPECT_LT(same, 5);
}

TEST(RandomTest, RangeStaysInTheClosedRangeAndCoversIt) {
  Random r(1);
  // Both start inside the range, so the draws themselves must push them out to the ends.
  float lo = 1, hi = 0;
  double sum = 0;
  constexpr int kDraws = 200000;
  for (int i = 0; i < kDraws; ++i) {
    float x = r.Range(-5, 5);
    ASSERT_GE(x, -5);
    ASSERT_LE(x, 5);
    lo = std::min(lo, x);
    hi = std::max(hi, x);
    sum += x;
  }
  EXPECT_LT(lo, -4.99f);
  EXPECT_GT(hi, 4.99f);
  // The mean of 200000 uniform draws has a standard error of about 0.0065, so 0.05 leaves ample
  // room.
  EXPECT_NEAR(sum / kDraws, 0.0, 0.05);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(r.RangeInt(1, 6));
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
}  // namespace kubrelo
