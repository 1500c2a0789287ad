/*
 * Converts between Unix seconds and calendar fields with integer arithmetic alone, and supplies
 * the current time from the system or from game time. Both clocks produce Unix seconds and pass
 * them through FromUnix, so they share one calendar. Parse relies on the same conversion in both
 * directions to reject dates that do not exist.
 */
#include "engine/platform/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/core/runtime.h"

namespace kubrelo {

namespace {

// Days from 1970-01-01 to a civil date, and back (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from 1 March, so a leap day falls at the end: January and February belong to
  // the year before.
  y -= m <= 2;
  // Division truncates towards zero; the shift by 399 makes it round down, so year -1 lies in era
  // -1.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 is the distance from 0000-03-01 to 1970-01-01.
  // For that last date era is 4, doe 135080, and 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int* y, int* m, int* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. For doe 135080 this is (135080 - 92 + 3 - 0) /
  // 365 = 369, which with era 4 and a January date gives 1970.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yoe + era * 400 + (*m <= 2));
}

int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

int64_t UtcTime::ToUnix() const {
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

UtcTime UtcTime::FromUnix(int64_t seconds) {
  UtcTime t;
  // Rounding down keeps the rest within 0..86399 before 1970 too: -1 gives day -1 and rest 86399,
  // which is 1969-12-31 23:59:59.
  int64_t days = FloorDiv(seconds, 86400);
  int64_t rest = seconds - days * 86400;
  CivilFromDays(days, &t.year, &t.month, &t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

std::optional<UtcTime> UtcTime::Parse(const std::string& text) {
  UtcTime t;
  char tail = 0;
  int consumed = 0;
  // Exactly the digits and separators of the form: scanf alone would take "-001" or " +12".
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ";
  if (text.size() != kShape.size()) return std::nullopt;
  for (size_t i = 0; i < kShape.size(); ++i)
    if (kShape[i] == 'd' ? !(text[i] >= '0' && text[i] <= '9') : text[i] != kShape[i])
      return std::nullopt;
  if (text.size() != 20 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &t.year, &t.month, &t.day, &t.hour,
                  &t.minute, &t.second, &tail, &consumed) != 7 ||
      tail != 'Z' || consumed != 20)
    return std::nullopt;
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59 || t.second > 59 ||
      t.hour < 0 || t.minute < 0 || t.second < 0)
    return std::nullopt;
  // A real date: the day survives the round trip through the calendar (no 31 February).
  UtcTime back = FromUnix(t.ToUnix());
  // 2023-02-31 comes back as 3 March and is refused.
  if (back.day != t.day || back.month != t.month) return std::nullopt;
  return t;
}

// Parse does not accept this form, which has a space for the "T" and no "Z".
std::string UtcTime::ToString() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                second);
  return buf;
}

UtcTime SystemUtcClock::Now() const {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return UtcTime::FromUnix(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

UtcTime NowUtc(const Runtime& rt) {
  if (const UtcClock* clock = rt.Find<UtcClock>()) return clock->Now();
  return UtcTime::FromUnix(0);
}

UtcTime ScriptedUtcClock::Now() const {
  // Rounded down, so the second changes only once a whole game second has passed.
  return UtcTime::FromUnix(start_ + static_cast<int64_t>(std::floor(gameSeconds_())));
}

}  // namespace kubrelo
