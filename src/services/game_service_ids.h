// The online services' identifiers. None of them is written in the code: they are settings of
// the game's settings file (data/settings.json), whose installed defaults name the local
// services. A missing key reads as "" (the services then refuse the request) and is reported
// once in the log.
#pragma once

#include <string>

namespace kubrelo {

class Runtime;

/// The leaderboard of the game's entry with the game-services provider.
struct GameServiceIds {
  static constexpr const char* kLeaderboardKey = "gameServices.leaderboard";
  /// The leaderboard identifier (an 18-character identifier with a real provider).
  static std::string leaderboard(Runtime& runtime);
};

/// The ad network's identifiers.
struct AdIds {
  static constexpr const char* kAppIdKey = "ads.appId";                            // AdBanner, Test
  static constexpr const char* kSecondAppIdKey = "ads.secondAppId";                // Test2
  static constexpr const char* kBannerUnitIdKey = "ads.bannerUnitId";              // AdBanner
  static constexpr const char* kRewardedUnitIdKey = "ads.rewardedUnitId";          // Test
  static constexpr const char* kTestRewardedUnitIdKey = "ads.testRewardedUnitId";  // Test2
};

/// The value of a setting of the installed Settings, or "" (logged once per key) when it or
/// the settings are missing.
std::string ServiceSetting(Runtime& runtime, const char* key);

}  // namespace kubrelo
