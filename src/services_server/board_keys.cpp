/*
 * Names the sorted set that an instant belongs to, and folds stage and acceptance time into one
 * number that sorts by both. BoardKey works out the period and leaves the spelling of the key to
 * BoardKeyForPeriod.
 */
#include "services_server/board_keys.h"

#include <cmath>
#include <cstdio>

#include "engine/platform/clock.h"

namespace kubrelo::services {

namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
  // Integer division truncates toward zero: -1 / 86400 is 0, but the remainder and the differing
  // signs subtract 1, giving day -1.
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

std::string DateOf(int64_t unixSeconds) {
  UtcTime t = UtcTime::FromUnix(unixSeconds);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
  return text;
}

constexpr double kTimeSlots = 4294967296.0;  // 2^32

}  // namespace

std::string DayOf(int64_t unixSeconds) {
  return DateOf(unixSeconds);
}

std::string WeekOf(int64_t unixSeconds) {
  // Day 10, a Sunday, gives (10 + 3) % 7 = 6 and so Monday is day 4, 1970-01-05. The second modulo
  // keeps the offset within 0 to 6 before 1970.
  int64_t day = FloorDiv(unixSeconds, 86400);
  // 1970-01-01 was a Thursday: day 0 is 3 days after a Monday.
  int64_t monday = day - ((day + 3) % 7 + 7) % 7;
  return DateOf(monday * 86400);
}

std::string BoardKeyForPeriod(const std::string& leaderboard, BoardSpan span,
                              const std::string& period) {
  switch (span) {
    case BoardSpan::AllTime:
      return "board:" + leaderboard + ":all";
    case BoardSpan::Daily:
      return "board:" + leaderboard + ":day:" + period;
    case BoardSpan::Weekly:
      return "board:" + leaderboard + ":week:" + period;
  }
  return {};
}

std::string BoardKey(const std::string& leaderboard, BoardSpan span, int64_t unixSeconds) {
  std::string period = span == BoardSpan::Daily    ? DayOf(unixSeconds)
                       : span == BoardSpan::Weekly ? WeekOf(unixSeconds)
                                                   : std::string();
  return BoardKeyForPeriod(leaderboard, span, period);
}

double PackScore(int64_t stage, int64_t acceptedUnixSeconds) {
  // Clamping to 32 bits keeps the time from spilling into the stage.
  int64_t seconds = acceptedUnixSeconds < 0              ? 0
                    : acceptedUnixSeconds > 0xffffffffLL ? 0xffffffffLL
                                                         : acceptedUnixSeconds;
  return static_cast<double>(stage) * kTimeSlots + static_cast<double>(0xffffffffLL - seconds);
}

int64_t StageOfScore(double packed) {
  return static_cast<int64_t>(std::floor(packed / kTimeSlots));
}

}  // namespace kubrelo::services
