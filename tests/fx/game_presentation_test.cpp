// The presentation components where the scenes put them, driven through the player's input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/anim/skeleton_animation.h"
#include "engine/anim/skeleton_data.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_scripting.h"
#include "fx/anim_sequence_player.h"
#include "fx/log_callback.h"
#include "fx/skin_preview.h"
#include "game/game_harness.h"
#include "game/touch_contol.h"

namespace kubrelo {
namespace {

using testing::GameHarness;

// Matches whole lines exactly and counts over the entire kept log, so callers compare totals, not
// what was added since their last step.
int CountLines(Runtime& rt, const std::string& line) {
  const auto& lines = rt.log().lines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

/// A key pressed for one frame.
void PressKey(GameHarness& h, Key key) {
  // The key is queued before the frame runs, so that frame handles it and callers can check the
  // effect as soon as this returns.
  h.rt().Find<Input>()->QueueKey(key);
  h.Frames(1);
}

TEST(OnButtonTest, PointerOverTheItemBarSetsTheControllersFlag) {
  GameHarness h;
  h.Load("MainScene");
  h.Frames(2);
  TouchContol* controller = h.Find<TouchContol>();
  ASSERT_NE(controller, nullptr);
  EXPECT_FALSE(controller->isButtonDown);

  h.MouseMove({0.5f, 4.6f});  // over the third item button
  h.Frames(1);
  EXPECT_TRUE(controller->isButtonDown);
  EXPECT_EQ(CountLines(h.rt(), "Enter Mouse"), 1);
  h.MouseMove({-2.0f, 4.9f});  // still over the bar: nothing more
  h.Frames(1);
  EXPECT_EQ(CountLines(h.rt(), "Enter Mouse"), 1);
  EXPECT_EQ(CountLines(h.rt(), "Exit Mouse"), 0);

  h.MouseMove({0, -2});  // down into the field
  h.Frames(1);
  EXPECT_FALSE(controller->isButtonDown);
  EXPECT_EQ(CountLines(h.rt(), "Exit Mouse"), 1);
  // "Enter Mouse" comes before "Exit Mouse".
  const auto& lines = h.rt().log().lines();
  // Both counts were checked as 1 above, so the first match is the only one and comparing
  // iterators compares the order of writing. The counts matter here: a missing "Exit Mouse" would
  // give end() and pass this check.
  EXPECT_LT(std::find(lines.begin(), lines.end(), "Enter Mouse"),
            std::find(lines.begin(), lines.end(), "Exit Mouse"));
}

TEST(DeveloperOverlayTest, F3ShowsAndHidesItInBothScenes) {
  GameHarness h;
  for (const char* name : {"MainScene", "App_Scene"}) {
    SCOPED_TRACE(name);
    h.Load(name);
    h.Frames(2);
    // Looked up again on each pass because the loop loads another scene. Find has to return the
    // overlay although it is hidden at this point.
    Object* overlay = h.scene().Find("DevOverlay");
    ASSERT_NE(overlay, nullptr);
    LogCallback* mirror = overlay->GetComponent<LogCallback>();
    Text* output = h.scene().Find("LogText")->GetComponent<Text>();
    Text* fps = h.scene().Find("FPSText")->GetComponent<Text>();
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FALSE(mirror->subscribed());

    PressKey(h, Key::F3);
    EXPECT_TRUE(overlay->activeInHierarchy());
    EXPECT_TRUE(mirror->subscribed());
    h.rt().log().Write("shown on screen");
    // No frame runs between the write and this check: the mirror gets a line while it is being
    // written.
    EXPECT_EQ(output->text, "shown on screen");
    h.Frames(40);  // more than half a second: the rate of a 1/60 s frame, truncated
    // 40 frames of 1/60 s gather about 0.67 s, past the refresh threshold. The inverse of 1/60 as
    // a float falls just below 60, so cutting the fraction leaves 59.
    EXPECT_EQ(fps->text, "59");

    PressKey(h, Key::F3);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FALSE(mirror->subscribed());
    // A copy of the text, not a reference, so a change made to the label by the next write would
    // show.
    const std::string last = output->text;
    h.rt().log().Write("not mirrored");
    EXPECT_EQ(output->text, last);
  }
}

TEST(EscapeKeyTest, OpensAndClosesTheReturnPopupInTheGame) {
  GameHarness h;
  h.Load("MainScene");
  TouchContol* controller = h.Find<TouchContol>();
  // No key is sent until the game has started; if that takes more than 200 frames, the test ends
  // here.
  ASSERT_TRUE(h.FramesUntil([&] { return controller->isGameStart; }, 200));
  Object* popup = h.scene().Find("ReturnPopup2");
  PressKey(h, Key::Escape);
  // The controller's flag and the object's own state are checked separately, since one could
  // change without the other.
  EXPECT_TRUE(controller->popupOn());
  EXPECT_TRUE(popup->activeSelf());
  PressKey(h, Key::Escape);
  EXPECT_FALSE(controller->popupOn());
  EXPECT_FALSE(popup->activeSelf());
}

TEST(EscapeKeyTest, ClosesTheOpenPanelInTheMenu) {
  GameHarness h;
  h.Load("App_Scene");
  h.Frames(60 * 4);
  for (const char* step : {"TermsToggle", "TermsConfirmButton"}) {
    // FAIL returns from the test, so a step that could not be pressed does not leave later checks
    // running against the wrong screen.
    if (Result<void> pressed = PressWidget(h.scene(), step); !pressed) FAIL() << pressed.error();
    h.Frames(2);
  }
  // The first start of the day at 10:00 pays the daily and the hot-time reward: each Escape
  // closes the one on top, the hot-time pop-up first.
  Object* daily = h.scene().Find("DailyRewardPopup");
  Object* hot = h.scene().Find("HottimeRewardPopup");
  ASSERT_TRUE(daily->activeSelf());
  ASSERT_TRUE(hot->activeSelf());
  PressKey(h, Key::Escape);
  EXPECT_TRUE(daily->activeSelf());
  EXPECT_FALSE(hot->activeSelf());
  PressKey(h, Key::Escape);
  EXPECT_FALSE(daily->activeSelf());
  for (const char* opener : {"ShopButton", "SettingsButton"}) {
    SCOPED_TRACE(opener);
    // The std::string makes this a comparison of characters; == on two const char pointers would
    // compare addresses.
    const char* panel = std::string(opener) == "ShopButton" ? "ShopPanel" : "SettingsPanel";
    if (Result<void> pressed = PressWidget(h.scene(), opener); !pressed) FAIL() << pressed.error();
    h.Frames(2);
    ASSERT_TRUE(h.scene().Find(panel)->activeSelf());
    PressKey(h, Key::Escape);
    EXPECT_FALSE(h.scene().Find(panel)->activeSelf());
    // Escape must close only the panel and not leave the menu as well.
    EXPECT_EQ(h.scene().name(), "App_Scene");
  }
}

// A ball's trail is its skin's colour and fades out towards its tail.
TEST(EffectTemplatesTest, ABallsTrailTakesItsSkinsColourAndFades) {
  GameHarness h;
  h.Load("MainScene");
  h.Frames(2);
  // Starts outside the range of real colours so the first skin differs from it. After that each
  // skin is compared with the one before: 7 with 1, then 19 with 7.
  Color previous{-1, -1, -1, -1};
  for (int skin : {1, 7, 19}) {
    SCOPED_TRACE(skin);
    std::string n = std::to_string(skin);
    Object& ball = h.scene().Instantiate(
        *h.rt().resources().LoadTemplate("Prefabs/Balls/Ball_" + n), {0, 0, 0});
    auto rig = h.rt().resources().Load<SkeletonData>("Balls/Ball_" + n);
    ASSERT_NE(rig, nullptr);
    // The trail's particle system is expected on the ball's second child, so reordering the
    // template's children breaks this lookup. The reference points into the ball and must not be
    // used after Destroy.
    const auto& trails = ball.GetChild(1)->GetComponent<ParticleSystem>()->trails;
    EXPECT_FLOAT_EQ(trails.colorOverTrail.r, rig->accentColor.r);
    EXPECT_FLOAT_EQ(trails.colorOverTrail.g, rig->accentColor.g);
    EXPECT_FLOAT_EQ(trails.colorOverTrail.b, rig->accentColor.b);
    EXPECT_FALSE(trails.colorOverTrail.r == previous.r && trails.colorOverTrail.g == previous.g &&
                 trails.colorOverTrail.b == previous.b);
    EXPECT_GT(trails.alphaOverTrail.Evaluate(0), 0.5f);
    EXPECT_EQ(trails.alphaOverTrail.Evaluate(1), 0.0f);
    previous = trails.colorOverTrail;
    h.scene().Destroy(&ball);
  }
}

TEST(EffectTemplatesTest, DrawOverTheFieldAndRemoveThemselves) {
  GameHarness h;
  h.Load("MainScene");
  h.Frames(2);
  struct Case {
    const char* path;
    int stillThere;  // frames after the copy is made
    // Also counted from the making of the copy. For 0.3 s: 18 frames of 1/60 s after the start-up
    // frame end near frame 19, inside 17 to 20. For 0.45 s: 27 frames plus start-up give 28.
    int goneBy;
  };
  // The spark and the landing puff last 0.3 s from their start-up (the frame after they are
  // made); the shards go with their last particle, within 0.45 s.
  for (const Case& c : {Case{"Particles/Ember", 17, 20}, Case{"Particles/Ef_ball", 17, 20},
                        Case{"Particles/Ef_block", 1, 28}}) {
    SCOPED_TRACE(c.path);
    // A Ref turns false once its object is destroyed, so it can be polled afterwards where a raw
    // pointer would dangle.
    Ref<Object> effect =
        &h.scene().Instantiate(*h.rt().resources().LoadTemplate(c.path), {0, 0, 0});
    h.Frames(1);
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->GetComponent<ParticleSystem>()->sortingLayerName, "Foreground");
    // One frame has already run, hence the minus one; for the shards this adds none.
    h.Frames(c.stillThere - 1);
    EXPECT_TRUE(effect);
    // The budget is what remains up to goneBy: 3 frames for the first two effects, 27 for the
    // shards.
    EXPECT_TRUE(h.FramesUntil([&] { return !effect; }, c.goneBy - c.stillThere));
  }
}

TEST(SkinPreviewTest, TheShopShowsTheSelectedSkinsRigPlayingOnce) {
  GameHarness h;
  h.Load("App_Scene");
  h.Frames(60 * 4);
  for (const char* step :
       {"TermsToggle", "TermsConfirmButton", "ShopButton", "SkinTabButton", "SkinToggle3"}) {
    if (Result<void> pressed = PressWidget(h.scene(), step); !pressed) FAIL() << pressed.error();
    h.Frames(2);
  }
  SkinPreview* preview = h.Find<SkinPreview>();
  ASSERT_NE(preview, nullptr);
  Ref<Object> first = preview->preview();
  ASSERT_TRUE(first);
  auto* anim = first->GetComponent<SkeletonAnimation>();
  EXPECT_EQ(anim->skeletonData()->name,
            h.rt().resources().Load<SkeletonData>("Balls/Ball_3")->name);
  EXPECT_EQ(anim->state().CurrentName(0), "Ball_off");
  // Three names still waiting behind the current one show that the sequence is at its first
  // animation.
  EXPECT_EQ(anim->state().Queue(0).size(), 3u);

  // Another skin: a fresh rig from the start of the sequence; closing the shop removes it.
  if (Result<void> pressed = PressWidget(h.scene(), "SkinToggle7"); !pressed)
    FAIL() << pressed.error();
  h.Frames(2);
  EXPECT_FALSE(first);
  ASSERT_NE(preview->preview(), nullptr);
  EXPECT_EQ(preview->preview()->GetComponent<SkeletonAnimation>()->skeletonData()->name,
            h.rt().resources().Load<SkeletonData>("Balls/Ball_7")->name);
  if (Result<void> pressed = PressWidget(h.scene(), "ShopCloseButton"); !pressed)
    FAIL() << pressed.error();
  h.Frames(2);
  EXPECT_EQ(preview->preview(), nullptr);
  // Catches a rig left in the scene after the preview has dropped its own reference to it.
  EXPECT_EQ(h.scene().CountNamed("SkinPreviewRig"), 0);
}

TEST(SkinPreviewTest, TheGallerysSkinsPlayTheirSequence) {
  GameHarness h;
  h.Load("Gallery");
  h.Frames(1);
  int players = 0;
  h.scene().ForEachObject([&](Object& o) {
    if (auto* p = o.GetComponent<Anim_Control_Test>()) {
      ++players;
      EXPECT_EQ(o.GetComponent<SkeletonAnimation>()->state().CurrentName(0), p->firstState);
    }
  });
  // Without this count the check inside the loop would pass even if no object had a player.
  EXPECT_EQ(players, 25);
}

}  // namespace
}  // namespace kubrelo
