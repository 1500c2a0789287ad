// A missing setting or a missing game-services provider is said once in each runtime's log:
// not at every use, and not only by the first runtime a process makes (a test, a replay).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/runtime.h"
#include "services/game_service_ids.h"
#include "services/game_services_calls.h"

namespace kubrelo {
namespace {

int Count(Runtime& rt, const std::string& line) {
  const auto& lines = rt.log().lines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

TEST(MissingServicesTest, EachRuntimeReportsEachMissingThingOnce) {
  const std::string missingBoard = std::string("The setting ") + GameServiceIds::kLeaderboardKey +
                                   " is missing from the settings file";
  const std::string missingBanner =
      std::string("The setting ") + AdIds::kBannerUnitIdKey + " is missing from the settings file";
  const std::string noProvider = "No game-services provider is installed";
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("runtime " + std::to_string(run + 1));
    Runtime rt;
    rt.log().SetEchoToStderr(false);
    for (int use = 0; use < 3; ++use) {
      EXPECT_EQ(GameServiceIds::leaderboard(rt), "");
      EXPECT_EQ(ServiceSetting(rt, AdIds::kBannerUnitIdKey), "");
      SetUpGameServices(rt);
      SignOutOfGameServices(rt);
    }
    EXPECT_EQ(Count(rt, missingBoard), 1);
    EXPECT_EQ(Count(rt, missingBanner), 1);
    EXPECT_EQ(Count(rt, noProvider), 1);
  }
}

}  // namespace
}  // namespace kubrelo
