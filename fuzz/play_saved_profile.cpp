/*
 * Turns each accepted save into a short played game: the bytes become the save file, the menu code
 * loads it, a bot plays MainScene, and the menu's static values are then checked. One game is
 * built on the first call and reused, so every call overwrites the file, replaces the save status
 * and unloads the scene at the end.
 */
#include "play_saved_profile.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/bot.h"
#include "app/game_setup.h"
#include "app/options.h"
#include "engine/core/runtime.h"
#include "menu/menu_manager.h"

namespace kubrelo::fuzz {

namespace {

// 300 frames of 1/60 s make 5 seconds of game time per input.
constexpr int kFrames = 300;
constexpr float kFrame = 1.0f / 60.0f;

struct Game {
  Game() {
    // mkdtemp fills in the X's in place, so this must be a writable array.
    char dir[] = "/tmp/kubrelo_play_fuzz_XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    dataDir = dir;
    setenv("KUBRELO_DATA_DIR", KUBRELO_BUILD_DATA_DIR, 1);
    rt.log().SetEchoToStderr(false);
    Options options;
    options.headless = true;
    options.dataDir = dataDir;
    options.utc = "2026-12-23T10:00:00Z";
    std::string error;
    if (!InstallGame(rt, options, &error)) {
      std::fprintf(stderr, "play_saved_profile: %s\n", error.c_str());
      std::abort();
    }
  }
  Runtime rt{1};
  std::string dataDir;
};

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "play_saved_profile: %s\n", what);
  std::abort();
}

}  // namespace

void PlaySavedProfile(std::span<const uint8_t> saveBytes) {
  static Game game;
  Runtime& rt = game.rt;
  {
    // The enclosing block closes the stream, so the bytes are flushed before LoadGame runs.
    std::ofstream out(game.dataDir + "/" + Profile::kSaveFileName,
                      std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(saveBytes.data()),
              static_cast<std::streamsize>(saveBytes.size()));
  }
  rt.Install(std::make_unique<Profile::SaveStatus>());  // each input starts with saves working
  MenuManager::LoadGame(rt);
  Check(MenuManager::saveStatus(rt).problem.empty(), "an accepted save was not loaded");
  if (!rt.LoadScene("MainScene")) std::abort();
  // A new bot with a fixed seed keeps its aim independent of earlier inputs. With one game wanted,
  // it never presses restart.
  Bot bot(1, 1);
  for (int i = 0; i < kFrames; ++i) {
    bot.BeforeFrame(rt);
    rt.RunFrame(kFrame, kFrame);
  }
  for (int count : {MenuManager::CountItem1, MenuManager::CountItem2, MenuManager::CountItem3,
                    MenuManager::CountItem4, MenuManager::CountItem5, MenuManager::currency0,
                    MenuManager::currency1, MenuManager::viewAdCount})
    Check(count >= 0, "a count or balance below zero");
  Check(MenuManager::skinNum >= 1 && MenuManager::skinNum <= MenuManager::kSkinCount,
        "a skin that is not there");
  // NaN fails these comparisons too, so it aborts like an out-of-range volume.
  Check(MenuManager::fxVol >= 0 && MenuManager::fxVol <= 1 && MenuManager::bgmVol >= 0 &&
            MenuManager::bgmVol <= 1,
        "a volume outside 0 to 1");
  rt.UnloadScene();
}

}  // namespace kubrelo::fuzz
