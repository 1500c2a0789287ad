// The return pop-up's keys in the game scene: Escape and Start do what the return button does
// when it can be pressed and close an open pop-up; B only closes; a panel up takes the focus.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "game/game_harness.h"
#include "game/return_keys.h"
#include "game/touch_contol.h"

namespace kubrelo {
namespace {

using kubrelo::testing::GameHarness;

TEST(ReturnKeysTest, EscapeStartAndBOpenAndCloseTheReturnPopUp) {
  GameHarness h;
  h.Load("MainScene");
  TouchContol* c = h.Find<TouchContol>();
  ReturnKeys* keys = h.Find<ReturnKeys>();
  ASSERT_NE(keys, nullptr);
  ASSERT_TRUE(h.FramesUntil([&] { return c->isGameStart; }, 200));
  Input& input = *h.rt().Find<Input>();
  auto press = [&](const std::string& key) {
    if (key == "Escape") {
      input.QueueKey(Key::Escape);
    } else {
      input.QueuePadButton(key, true);
    }
    h.Frames(1);
    if (key != "Escape") input.QueuePadButton(key, false);
    h.Frames(1);
  };
  struct Case {
    const char* key;
    bool popupBefore, returnPressable, popupAfter;
  };
  const Case cases[] = {
      {"Escape", false, true, true}, {"Escape", true, true, false}, {"Escape", false, false, false},
      {"start", false, true, true},  {"start", true, true, false},  {"b", false, true, false},
      {"b", true, true, false},
  };
  for (const Case& k : cases) {
    if (k.popupBefore) c->ReturnFunc();
    c->gReturnBtn->interactable = k.returnPressable;
    EXPECT_EQ(keys->PanelOpen(), k.popupBefore) << k.key;
    press(k.key);
    EXPECT_EQ(c->popupOn(), k.popupAfter) << k.key << " pop-up " << k.popupBefore;
    EXPECT_EQ(c->gReturnPenal2->activeSelf(), k.popupAfter) << k.key;
    c->ReturnClose();
    c->gReturnBtn->interactable = true;
  }
  // After game over the result panel is up: the keys move the focus, and Escape opens the
  // other pop-up.
  c->isGameOver = true;
  EXPECT_TRUE(keys->PanelOpen());
  press("Escape");
  EXPECT_TRUE(c->gReturnPenal1->activeSelf());
  EXPECT_FALSE(c->gReturnPenal2->activeSelf());
}

}  // namespace
}  // namespace kubrelo
