// Bot games recorded for the replay tests: the bot aims and fires, items are pressed at random
// turns and the fast-forward button now and then, all through the recorder as a player's would be.
#pragma once

#include <string>

#include "app/bot.h"
#include "app/game_setup.h"
#include "engine/core/random.h"
#include "engine/ui/widget_scripting.h"
#include "game/game_harness.h"
#include "game/touch_contol.h"
#include "menu/menu_manager.h"
#include "replay/game_state.h"
#include "replay/playback.h"
#include "replay/recorder.h"

namespace kubrelo::testing {

/// A widget press that the game's recording sees, as a script's press is.
inline ApplyWidget RecordedPress(Runtime& rt) {
  return [&rt](Scene& scene, const WidgetAction& w) {
    if (GameRecorder* recorder = GameRecorder::Find(rt)) recorder->RecordWidget(w);
    return ScriptedWidgetAction()(scene, w);
  };
}

/// Gives the Profile three of each item, saved as the shop would.
inline void StockItems(Runtime& rt) {
  MenuManager::CountItem1 = MenuManager::CountItem2 = MenuManager::CountItem3 =
      MenuManager::CountItem4 = MenuManager::CountItem5 = 3;
  MenuManager::SaveGame(rt);
}

/// Plays a bot game in the game scene to game over (or maxFrames) and returns its recording.
inline Recording PlayBotGame(GameHarness& game, uint64_t seed, int maxFrames) {
  Runtime& rt = game.rt();
  StockItems(rt);
  game.Load("MainScene");
  Bot bot(seed, 1);
  Random choices(seed * 31 + 7);
  ApplyWidget press = RecordedPress(rt);
  bool wasOpen = false;
  int afterOver = 0;
  for (int frame = 0; frame < maxFrames && afterOver < 90; ++frame) {
    TouchContol* c = FindGame(rt);
    bool open = c && AtTurnBoundary(*c);
    if (open && !wasOpen && choices.Range(0, 1) < 0.3f)
      press(game.scene(), {false, "ItemButton" + std::to_string(choices.RangeInt(1, 4)), ""});
    if (c && VolleyRunning(*c) && choices.Range(0, 1) < 0.01f)
      press(game.scene(), {false, "FastForwardButton", ""});
    wasOpen = open;
    bot.BeforeFrame(rt);
    game.Frames(1);
    if (c && c->isGameOver) ++afterOver;
  }
  return GameRecorder::Find(rt)->CurrentRecording(rt);
}

}  // namespace kubrelo::testing
