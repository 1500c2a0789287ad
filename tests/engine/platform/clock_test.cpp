/*
 * Covers parsing, Unix conversion and a scripted clock, which adds elapsed game time to a set
 * start so that tests never depend on the machine's date.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/platform/clock.h"

namespace kubrelo {
namespace {

TEST(ClockTest, ParsesRealDatesOnly) {
  auto t = UtcTime::Parse("2026-12-23T08:59:30Z");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->ToString(), "2026-12-23 08:59:30");
  for (const char* bad : {"2026-02-29T00:00:00Z", "2026-04-31T00:00:00Z", "2026-12-23T24:00:00Z",
                          "2026-12-23T08:59:30", "2026-12-23 08:59:30Z", "26-12-23T08:59:30Z"})
    EXPECT_FALSE(UtcTime::Parse(bad)) << bad;
  EXPECT_TRUE(UtcTime::Parse("2028-02-29T23:59:59Z"));  // a leap day
}

TEST(ClockTest, UnixRoundTripAcrossMonthsYearsAndBefore1970) {
  for (int64_t s :
       {int64_t{0}, int64_t{951782400} /* 2000-02-29 */, int64_t{1798070399}, int64_t{-1}})
    EXPECT_EQ(UtcTime::FromUnix(s).ToUnix(), s);
  // One second before the epoch belongs to the previous day, so the day count must round down:
  // rounding toward zero would give 1970-01-01.
  EXPECT_EQ(UtcTime::FromUnix(-1).ToString(), "1969-12-31 23:59:59");
}

TEST(ClockTest, ScriptedClockRunsWithGameTimeAndCrossesMidnight) {
  double game = 0;
  ScriptedUtcClock clock(*UtcTime::Parse("2026-12-31T23:59:59Z"), [&] { return game; });
  EXPECT_EQ(clock.Now().day, 31);
  // Only whole seconds count: 0.99 still reads 59.
  game = 0.99;
  EXPECT_EQ(clock.Now().second, 59);
  game = 1.0;
  UtcTime t = clock.Now();
  EXPECT_EQ(t.ToString(), "2027-01-01 00:00:00");
  // Set starts counting from the game time at the call, here 1.0. At 2.0 one second has passed,
  // not two, which gives 2028-01-01 00:00:00.
  clock.Set(*UtcTime::Parse("2027-12-31T23:59:59Z"));  // a year later, from now on
  EXPECT_EQ(clock.Now().year, 2027);
  game = 2.0;
  EXPECT_EQ(clock.Now().ToString(), "2028-01-01 00:00:00");
}

// What a test without a clock reads: the epoch, never the machine's day.
TEST(ClockTest, ARuntimeWithoutAClockIsAtTheEpoch) {
  Runtime rt;
  EXPECT_EQ(NowUtc(rt).ToUnix(), 0);
  rt.Install<UtcClock>(std::make_unique<ScriptedUtcClock>(*UtcTime::Parse("2026-12-23T08:00:00Z"),
                                                          [&rt] { return rt.time().time; }));
  EXPECT_EQ(NowUtc(rt).ToString(), "2026-12-23 08:00:00");
}

}  // namespace
}  // namespace kubrelo
