// The Redis keys of the boards and the score a board stores.
//
// Each leaderboard has three sorted sets: all time, the UTC day and the UTC week (Monday to
// Sunday) in which the server accepted the report. A member is an account; its score packs the
// stage with the acceptance time, so that of two equal stages the one reached first ranks
// higher: stage * 2^32 + (2^32 - 1 - seconds since 1970). Both fit the 53 bits a sorted set's
// score holds exactly for stages below 2^21.
#pragma once

#include <cstdint>
#include <string>

namespace kubrelo::services {

enum class BoardSpan { AllTime, Daily, Weekly };

inline constexpr int64_t kMaxStage = (int64_t{1} << 21) - 1;
/// Daily and weekly boards are dropped a while after their span has ended.
inline constexpr int64_t kDailyBoardSeconds = 2 * 86400;
inline constexpr int64_t kWeeklyBoardSeconds = 14 * 86400;

/// "YYYY-MM-DD" of the UTC day of the instant.
std::string DayOf(int64_t unixSeconds);
/// "YYYY-MM-DD" of the Monday that starts the instant's UTC week.
std::string WeekOf(int64_t unixSeconds);

/// board:ID:all, board:ID:day:YYYY-MM-DD, board:ID:week:YYYY-MM-DD (the Monday).
std::string BoardKey(const std::string& leaderboard, BoardSpan span, int64_t unixSeconds);
std::string BoardKeyForPeriod(const std::string& leaderboard, BoardSpan span,
                              const std::string& period);

double PackScore(int64_t stage, int64_t acceptedUnixSeconds);
int64_t StageOfScore(double packed);

}  // namespace kubrelo::services
