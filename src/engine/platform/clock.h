// The UTC clock. The desktop reads the system clock; headless runs and tests use a scripted
// clock that starts at a fixed time (--utc) and advances with game time, so a run that crosses
// midnight does so at the same frame every time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kubrelo {

class Runtime;

/// A calendar instant in UTC.
struct UtcTime {
  int year = 1970, month = 1, day = 1;  // month 1..12, day of month 1..31
  int hour = 0, minute = 0, second = 0;

  /// Seconds since 1970-01-01T00:00:00Z.
  int64_t ToUnix() const;
  static UtcTime FromUnix(int64_t seconds);
  /// Parses YYYY-MM-DDTHH:MM:SSZ (a real calendar date); nullopt otherwise.
  static std::optional<UtcTime> Parse(const std::string& text);
  /// "YYYY-MM-DD HH:MM:SS".
  std::string ToString() const;
};

class UtcClock {
 public:
  virtual ~UtcClock() = default;
  virtual UtcTime Now() const = 0;
};

/// The machine's clock.
class SystemUtcClock final : public UtcClock {
 public:
  UtcTime Now() const override;
};

/// A clock that starts at a given instant and runs with the game time it is given.
class ScriptedUtcClock final : public UtcClock {
 public:
  /// gameSeconds gives the elapsed game time (e.g. the runtime's Time::time).
  ScriptedUtcClock(UtcTime start, std::function<double()> gameSeconds)
      : start_(start.ToUnix()), gameSeconds_(std::move(gameSeconds)) {}
  UtcTime Now() const override;
  /// Moves the start (tests: "a year later").
  void Set(UtcTime start) { start_ = start.ToUnix() - static_cast<int64_t>(gameSeconds_()); }

 private:
  int64_t start_;
  std::function<double()> gameSeconds_;
};

/// The runtime's UTC clock. A runtime with none installed (a test that needs no date) is at
/// 1970-01-01T00:00:00Z, the headless runner's default: nothing reads the machine's clock unless
/// the front end installed SystemUtcClock.
UtcTime NowUtc(const Runtime& rt);

}  // namespace kubrelo
