// The game's video button follows the game: shown and pressable in play, not pressable under a
// return pop-up, gone while the game is over.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "game/game_harness.h"
#include "game/touch_contol.h"

namespace kubrelo {
namespace {

using kubrelo::testing::GameHarness;

// Takes one loaded scene through a table of states: enter a state, run a frame, read the button,
// leave, run another frame and check that the button is shown and pressable again. The cases share
// the scene and its controller, so each must undo its own changes before the next begins.
TEST(VideoButtonGateTest, TheVideoButtonIsForPlayOnly) {
  GameHarness h;
  h.Load("MainScene");
  TouchContol* c = h.Find<TouchContol>();
  ASSERT_TRUE(h.FramesUntil([&] { return c->isGameStart; }, 200));
  Object* video = h.scene().Find("GameViewAdButton");
  ASSERT_NE(video, nullptr);
  Button* button = video->GetComponent<Button>();
  struct Case {
    const char* what;
    std::function<void()> enter, leave;
    bool shown, pressable;
  };
  // The two flags are independent: game over alone hides the button but leaves interactable true,
  // while a pop-up alone does the reverse, so only the combined case expects both false.
  const Case cases[] = {
      {"in play", [] {}, [] {}, true, true},
      {"a return pop-up", [&] { c->ReturnFunc(); }, [&] { c->ReturnClose(); }, true, false},
      {"game over", [&] { c->isGameOver = true; }, [&] { c->isGameOver = false; }, false, true},
      {"the game over's pop-up",
       [&] {
         c->isGameOver = true;
         c->ReturnFunc();
       },
       [&] {
         c->ReturnClose();
         c->isGameOver = false;
       },
       false, false},
  };
  for (const Case& k : cases) {
    k.enter();
    h.Frames(1);
    EXPECT_EQ(video->activeSelf(), k.shown) << k.what;
    EXPECT_EQ(button->interactable, k.pressable) << k.what;
    k.leave();
    h.Frames(1);
    // Checked after each case, so a state that lingers is reported under the case that caused it.
    EXPECT_TRUE(video->activeSelf()) << "after " << k.what;
    EXPECT_TRUE(button->interactable) << "after " << k.what;
  }
}

}  // namespace
}  // namespace kubrelo
