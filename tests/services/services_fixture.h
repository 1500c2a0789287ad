// A runtime with the local online services, the settings of the installed game, a scripted UTC
// clock and an in-memory data directory, and a scene built by the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/state_dump.h"
#include "engine/platform/clock.h"
#include "engine/platform/local_ads.h"
#include "engine/platform/local_game_services.h"
#include "engine/platform/settings.h"

namespace kubrelo {

// Tests derive from this and call Boot first: rt, gs, ads and clock are null until then. The three
// raw pointers point at objects that rt owns, so they are good only until the next Boot or until
// rt is reset.
struct ServicesFixture : ::testing::Test {
  std::unique_ptr<Runtime> rt;
  // Kept outside the runtime, so a second Boot in one test finds the files that the first one
  // saved.
  std::map<std::string, std::string> disk;
  LocalGameServices* gs = nullptr;
  LocalAds* ads = nullptr;
  ScriptedUtcClock* clock = nullptr;

  void Boot(LocalGameServices::Script gsScript = {}, LocalAds::Script adScript = {},
            UtcTime start = {2026, 12, 23, 10, 0, 0}) {
    rt = std::make_unique<Runtime>(1);
    rt->log().SetEchoToStderr(false);
    Settings settings;
    settings.Set("gameServices.leaderboard", "LOCAL_LEADERBOARD1");
    settings.Set("ads.appId", "local-app");
    settings.Set("ads.secondAppId", "local-app-2");
    settings.Set("ads.bannerUnitId", "local-banner");
    settings.Set("ads.rewardedUnitId", "local-rewarded");
    settings.Set("ads.testRewardedUnitId", "local-test-rewarded");
    rt->Install(std::make_unique<Settings>(settings));
    rt->Install(std::make_unique<StateDump>());
    Runtime* r = rt.get();
    // The clock reads the runtime's own time through r, so UTC follows the frames a test runs and
    // not the wall clock.
    clock = &static_cast<ScriptedUtcClock&>(rt->Install<UtcClock>(
        std::make_unique<ScriptedUtcClock>(start, [r] { return r->time().time; })));
    // An unknown name reads as nullopt, while a saved empty file reads as an empty string. Writes
    // replace the whole file and report success.
    LocalDataFiles files{[this](const std::string& n) -> std::optional<std::string> {
                           auto it = disk.find(n);
                           if (it == disk.end()) return std::nullopt;
                           return it->second;
                         },
                         [this](const std::string& n, const std::string& b) {
                           disk[n] = b;
                           return true;
                         }};
    // Install hands back the interface; the cast down holds because the object was made on this
    // same line.
    gs = &static_cast<LocalGameServices&>(
        rt->Install<GameServices>(std::make_unique<LocalGameServices>(rt->log(), files, gsScript)));
    ads = &static_cast<LocalAds&>(rt->Install<Ads>(std::make_unique<LocalAds>(adScript)));
    rt->AddRuntimeSystem(gs);
    rt->AddRuntimeSystem(ads);
  }

  /// Registers and loads a scene made by build.
  void Load(const std::string& name, std::function<void(Scene&)> build) {
    rt->RegisterScene(name, std::move(build));
    rt->LoadScene(name);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->RunFrame(1.0f / 60, 1.0f / 60);
  }
  /// The game's log lines since `from`, without the provider's own debug lines.
  std::vector<std::string> GameLines(size_t from = 0) const {
    std::vector<std::string> out;
    const auto& lines = rt->log().lines();
    // The prefix must stand at the very start of a line to drop it. A `from` at or past the end
    // gives an empty list.
    for (size_t i = from; i < lines.size(); ++i)
      if (lines[i].rfind(LocalGameServices::kDebugPrefix, 0) != 0) out.push_back(lines[i]);
    return out;
  }
  // Taken before an action and passed to GameLines, it leaves only the lines logged since.
  size_t LogSize() const { return rt->log().lines().size(); }
};

}  // namespace kubrelo
