// Aiming through the player's input path: the start overlay, taps, drags, the cut-off line, the
// shallow fallback, the mouse held still, and the gate that keeps touches out between turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "fx/launch_marker.h"
#include "game/turn_fixture.h"
#include "items/item_manager.h"
#include "menu/best_stage.h"
#include "menu/menu_manager.h"

namespace kubrelo {
namespace {

using testing::TurnFixture;

const Vec2 kShallowRight = Vec2{1, 0.25f}.Normalized();
const Vec2 kShallowLeft = Vec2{-1, 0.25f}.Normalized();

void ExpectDirection(Vec2 actual, Vec2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

class AimTest : public TurnFixture {
 public:
  /// Ends a volley that has been asked for before its first shot, so that the next case aims
  /// from the same first ball (the shots themselves are covered by the volley tests).
  void AbortVolley() {
    controller->StopSequence("ShootBall");
    bottom->isBallStickBottom = true;
    game.Frames(1);
  }
  /// The velocity of the first ball fired by the running volley, a few steps after its launch.
  Vec2 FirstShotVelocity() {
    Object* shot = nullptr;
    EXPECT_TRUE(game.FramesUntil(
        [&] {
          if (controller->firstBallObj) return false;
          auto balls = Balls();
          if (balls.empty()) return false;
          shot = balls.front();
          return true;
        },
        60));
    game.Frames(2);
    return shot ? Velocity(shot) : Vec2{};
  }
  LineRenderer* guide() { return controller->guideLine(); }
  LineRenderer* dragLine() { return controller->dragLine(); }
};

TEST_F(AimTest, TouchesAreIgnoredWhileTheOverlayFadesAndTheFirstLineComesWhenItIsGone) {
  // A Profile that has played a game before: the hint fades out with the veil.
  BestStage::Record(game.rt(), 5);
  game.Load("MainScene");
  controller = game.Find<TouchContol>();
  field = game.Find<BlockManager>();
  Text* label = controller->gStartCountText.get();
  ASSERT_NE(label, nullptr);
  Image* veil = label->object().parent()->GetComponent<Image>();
  uint64_t createdAt = game.rt().time().physicsStepCount;

  // A finger and the mouse both try to aim and fire while the overlay fades.
  game.Touch(0, TouchPhase::Began, {0, -2});
  game.Frames(1);
  game.Touch(0, TouchPhase::Moved, {0.5f, -1});
  game.Frames(1);
  game.Touch(0, TouchPhase::Ended, {0.5f, -1});
  game.Frames(1);
  game.Drag({-1, -2}, {0, 0});
  EXPECT_FALSE(controller->isGameStart);
  EXPECT_FALSE(controller->swipeEnabled());
  EXPECT_FALSE(controller->passMove());
  EXPECT_EQ(guide()->positionCount(), 0);
  EXPECT_EQ(dragLine()->positionCount(), 0);
  EXPECT_FALSE(VolleyRunning());
  EXPECT_EQ(field->shootCount, 0);

  // The blend runs one value per physics step: text from opaque to clear, veil from 0.7 to 0.
  float t = 0.02f * static_cast<float>(game.rt().time().physicsStepCount - createdAt);
  EXPECT_NEAR(label->color.a, 1 - t, 0.021f);
  EXPECT_NEAR(veil->color.a, 0.7f * (1 - t), 0.015f);

  // 51 blend values, one per step, and the overlay goes at the next step with the first line.
  ASSERT_TRUE(game.FramesUntil([&] { return controller->isGameStart; }, 120));
  EXPECT_EQ(game.rt().time().physicsStepCount - createdAt, 51u);
  EXPECT_EQ(field->shootCount, 1);
  game.Frames(1);
  EXPECT_EQ(game.scene().Find("StartOverlay"), nullptr);
  EXPECT_GT(fieldObject().childCount(), 0);
}

// In the first game of a Profile the hint stays, at full strength, until the first volley is
// fired; the veil fades and goes as in every game, so play opens on time.
TEST_F(AimTest, TheFirstGamesHintStaysUntilTheFirstVolleyIsFired) {
  ASSERT_EQ(BestStage::Load(game.rt()), 0);
  Ref<Text> hint = controller->gStartCountText;
  ASSERT_TRUE(game.FramesUntil([&] { return controller->isGameStart; }, 120));
  game.Frames(60 * 5);
  ASSERT_TRUE(hint);
  EXPECT_FALSE(hint->object().parent()->GetComponent<Image>()->enabled()) << "the veil is gone";
  // The item bar under the overlay takes a click of the mouse (the double item's button).
  MenuManager::CountItem3 = 1;
  controller->itemManagerSc->CheckItemMethod();
  Tap({-0.375f, 4.63f});
  EXPECT_TRUE(controller->isDoubleActivate);
  EXPECT_TRUE(hint->object().activeInHierarchy());
  EXPECT_FLOAT_EQ(hint->color.a, 1);
  EXPECT_TRUE(bottom->isBallStickBottom);
  FireUp();
  game.Frames(1);
  EXPECT_FALSE(hint) << "gone with the first volley";
  EXPECT_EQ(game.scene().Find("StartOverlay"), nullptr);
}

struct SkinCase {
  int profileSkin;
  int expectedSkin;
};

class SkinTest : public ::testing::TestWithParam<SkinCase> {};

TEST_P(SkinTest, TheFirstBallIsMadeFromTheEquippedSkin) {
  testing::GameHarness game;
  MenuManager::skinNum = GetParam().profileSkin;
  game.Load("MainScene");
  game.Frames(1);
  TouchContol* controller = game.Find<TouchContol>();
  EXPECT_EQ(MenuManager::skinNum, GetParam().expectedSkin);
  ASSERT_NE(controller->ballPrefab, nullptr);
  EXPECT_EQ(controller->ballPrefab->path(),
            "Prefabs/Balls/Ball_" + std::to_string(GetParam().expectedSkin));
  ASSERT_NE(controller->firstBallObj, nullptr);
  EXPECT_EQ(controller->firstBallObj->parent(), controller->ballGroup.get());
  EXPECT_NEAR(controller->firstBallObj->position().x, 0, 1e-4f);
  EXPECT_NEAR(controller->firstBallObj->position().y, -4.65f, 1e-3f);
  EXPECT_EQ(controller->ballCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Skins, SkinTest,
                         ::testing::Values(SkinCase{0, 1}, SkinCase{3, 3}, SkinCase{25, 25}));

TEST_F(AimTest, TapsFireAtTheShallowAngleTowardTheirSideOfTheAxis) {
  OpenPlay();
  struct Case {
    const char* what;
    Vec2 at;
    Vec2 expected;
  };
  const Case cases[] = {
      {"left of the axis", {-1.2f, -2}, kShallowLeft},
      {"just left of the axis", {-0.05f, 1}, kShallowLeft},
      {"on the axis", {0, -2}, kShallowRight},
      {"right of the axis", {2, 3}, kShallowRight},
  };
  for (const Case& c : cases) {
    Tap(c.at);
    EXPECT_FALSE(controller->passMove()) << c.what;
    ExpectDirection(controller->launchDirection(), c.expected, c.what);
    EXPECT_TRUE(VolleyRunning()) << c.what;
    EXPECT_FALSE(controller->gReturnBtn->interactable) << c.what;
    AbortVolley();
  }
  // The last tap fires for real: the ball leaves along the shallow line to the right.
  Tap({2, -1});
  Vec2 v = FirstShotVelocity();
  ExpectDirection(v.Normalized(), kShallowRight, "fired ball");
}

TEST_F(AimTest, DragsAimFromTheTouchDownPointAndFallBackToTheShallowAngle) {
  OpenPlay();
  struct Case {
    const char* what;
    Vec2 from, to;
    Vec2 expected;
  };
  const Case cases[] = {
      {"straight up", {1, -2}, {1, 0}, {0, 1}},
      {"up and right", {0, -3}, {1, -1}, Vec2{1, 2}.Normalized()},
      {"to the lower left", {0, 0}, {-2, -1}, kShallowLeft},
      {"to the lower right", {0, 0}, {2, -3}, kShallowRight},
      {"flat to the left", {1, 0}, {-1, 0}, kShallowLeft},
      // A unit aim of exactly 0.25 upward is not above the limit: the fallback applies.
      {"unit y exactly 0.25", {0, 0}, {-std::sqrt(15.0f), 1}, kShallowLeft},
      {"just above 0.25", {0, 0}, {-3.5f, 1}, Vec2{-3.5f, 1}.Normalized()},
  };
  for (const Case& c : cases) {
    game.Drag(c.from, c.to, 2);
    ExpectDirection(controller->launchDirection(), c.expected, c.what);
    EXPECT_TRUE(VolleyRunning()) << c.what;
    AbortVolley();
  }
  // Real shots for the two the documents name: straight up, and to the lower left.
  game.Drag({0.5f, -2}, {0.5f, 1});
  ExpectDirection(FirstShotVelocity().Normalized(), {0, 1}, "fired straight up");
  ASSERT_TRUE(FinishTurn());
  game.Drag({0, 0}, {-2, -1});
  ExpectDirection(FirstShotVelocity().Normalized(), kShallowLeft, "fired to the lower left");
}

TEST_F(AimTest, DraggingShowsTheGuideTheDragLineAndThePreviewAtTheFirstContact) {
  OpenPlay();
  ClearField();
  Vec3 launch = controller->firstBallObj->position();
  game.MouseDown({0.5f, -2});
  game.Frames(1);
  game.MouseMove({0.5f, 1});
  game.Frames(1);
  // Straight up into an empty field: the cast meets the top wall's face.
  ASSERT_EQ(guide()->positionCount(), 2);
  ASSERT_EQ(dragLine()->positionCount(), 2);
  EXPECT_NEAR(guide()->GetPosition(0).x, launch.x, 1e-4f);
  EXPECT_NEAR(guide()->GetPosition(0).y, launch.y, 1e-4f);
  EXPECT_NEAR(guide()->GetPosition(1).y, 4.15f, 0.01f);
  EXPECT_NEAR(guide()->GetPosition(1).x, launch.x, 0.01f);
  EXPECT_NEAR(dragLine()->GetPosition(0).y, -2, 1e-3f);
  EXPECT_NEAR(dragLine()->GetPosition(1).y, 1, 1e-3f);
  EXPECT_TRUE(controller->fakeBallPrefab->activeSelf());
  EXPECT_NEAR(controller->fakeBallPrefab->position().y, 4.15f, 0.01f);
  float offset = guide()->material.mainTextureOffset.x;
  game.Frames(1);  // the held button moves again: the guide's pattern scrolls on
  EXPECT_NEAR(guide()->material.mainTextureOffset.x, offset - 0.1f, 1e-5f);
  // To the right wall at the shallow angle: the contact is on the wall's face at x 3.
  game.MouseMove({3, -3});
  game.Frames(1);
  EXPECT_NEAR(guide()->GetPosition(1).x, 3, 0.01f);
  game.MouseUp({3, -3});
  game.Frames(1);
  EXPECT_FALSE(controller->fakeBallPrefab->activeSelf());
  EXPECT_EQ(guide()->positionCount(), 0);
  EXPECT_EQ(dragLine()->positionCount(), 0);
}

TEST_F(AimTest, AMouseHeldStillForAFrameAimsAtNothingAndFiresShallowRight) {
  OpenPlay();
  // Pressed left of the axis, held one frame without moving, released: a drag of length 0.
  game.MouseDown({-1.5f, -2});
  game.Frames(1);
  game.Frames(1);
  EXPECT_TRUE(controller->passMove());
  EXPECT_EQ(controller->aimDirection(), (Vec2{0, 0}));
  game.MouseUp({-1.5f, -2});
  game.Frames(1);
  ExpectDirection(controller->launchDirection(), kShallowRight, "held still");
  EXPECT_TRUE(VolleyRunning());
}

TEST_F(AimTest, TheCutOffLineArmsAtFourAndNotAboveIt) {
  OpenPlay();
  game.MouseDown({1, 4.0f});
  game.Frames(1);
  EXPECT_TRUE(controller->swipeEnabled()) << "y = 4.0 is below the line";
  game.MouseUp({1, 4.0f});
  game.Frames(1);
  EXPECT_TRUE(VolleyRunning());
  AbortVolley();

  game.MouseDown({1, 4.01f});
  game.Frames(1);
  EXPECT_FALSE(controller->swipeEnabled()) << "y = 4.01 is above the line";
  game.MouseMove({1, 3});
  game.Frames(1);
  EXPECT_EQ(guide()->positionCount(), 0);
  game.MouseUp({1, 3});
  game.Frames(1);
  EXPECT_FALSE(VolleyRunning());
}

TEST_F(AimTest, ADragAcrossTheLineStaysCancelledAndTheNextTapKeepsItsLastAim) {
  OpenPlay();
  const Vec2 lastValid = Vec2{1, 2}.Normalized();
  game.MouseDown({0, -3});
  game.Frames(1);
  game.MouseMove({1, -1});
  game.Frames(1);
  ExpectDirection(controller->launchDirection(), lastValid, "valid drag");
  game.MouseMove({1, 4.5f});
  game.Frames(1);
  EXPECT_FALSE(controller->swipeEnabled());
  EXPECT_EQ(guide()->positionCount(), 0);
  EXPECT_FALSE(controller->fakeBallPrefab->activeSelf());
  game.MouseMove({-1, -1});  // back below the line: still cancelled
  game.Frames(1);
  EXPECT_FALSE(controller->swipeEnabled());
  EXPECT_EQ(guide()->positionCount(), 0);
  game.MouseUp({-1, -1});
  game.Frames(1);
  EXPECT_FALSE(VolleyRunning());
  EXPECT_TRUE(controller->passMove());

  // A tap on the left now fires along the last valid drag, not shallow to the left.
  Tap({-1.5f, -2});
  EXPECT_TRUE(VolleyRunning());
  EXPECT_FALSE(controller->passMove());
  ExpectDirection(controller->launchDirection(), lastValid, "tap after the cancel");
  ExpectDirection(FirstShotVelocity().Normalized(), lastValid, "fired ball");
}

TEST_F(AimTest, FingersAimLikeTheMouseAndCanceledOrStationaryPhasesChangeNothing) {
  OpenPlay();
  game.Touch(3, TouchPhase::Began, {0, -2});
  game.Frames(1);
  game.Touch(3, TouchPhase::Moved, {-1, 0});
  game.Frames(1);
  ASSERT_EQ(guide()->positionCount(), 2);
  Vec3 end = guide()->GetPosition(1);
  game.Frames(1);  // stationary
  game.Touch(3, TouchPhase::Canceled, {2, 2});
  game.Frames(1);
  EXPECT_EQ(guide()->positionCount(), 2);
  EXPECT_EQ(guide()->GetPosition(1), end);
  EXPECT_TRUE(controller->fakeBallPrefab->activeSelf());
  EXPECT_FALSE(VolleyRunning());

  game.Touch(0, TouchPhase::Began, {0, -2});
  game.Frames(1);
  game.Touch(0, TouchPhase::Moved, {-1, 0});
  game.Frames(1);
  game.Touch(0, TouchPhase::Ended, {-1, 0});
  game.Frames(1);
  ExpectDirection(controller->launchDirection(), Vec2{-1, 2}.Normalized(), "finger 0");
  EXPECT_TRUE(VolleyRunning()) << "finger 0 passes the gate while a touch is reported";
}

TEST_F(AimTest, WithAFingerDownTheMouseIsNotConsulted) {
  OpenPlay();
  game.Touch(1, TouchPhase::Began, {-1, -2});
  game.Frames(1);
  ASSERT_TRUE(controller->swipeEnabled());
  // The finger rests (stationary) while the mouse clicks: the click would fire if it were read.
  game.MouseDown({1, -1});
  game.Frames(1);
  game.MouseUp({1, -1});
  game.Frames(2);
  EXPECT_FALSE(VolleyRunning());
  EXPECT_FALSE(controller->passMove());
  // Lifting the finger is the tap: shallow to the left, the side it went down on.
  game.Touch(1, TouchPhase::Ended, {-1, -2});
  game.Frames(1);
  EXPECT_TRUE(VolleyRunning());
  ExpectDirection(controller->launchDirection(), kShallowLeft, "finger tap");
}

TEST_F(AimTest, EveryGateKeepsTheGestureAsItWas) {
  OpenPlay();
  struct Gate {
    const char* what;
    void (*close)(AimTest&);
    void (*open)(AimTest&);
  };
  const Gate gates[] = {
      {"a volley runs (ball not resting)", [](AimTest& t) { t.bottom->isBallStickBottom = false; },
       [](AimTest& t) { t.bottom->isBallStickBottom = true; }},
      {"re-aim owns the input", [](AimTest& t) { t.controller->isReaimActivate = true; },
       [](AimTest& t) { t.controller->isReaimActivate = false; }},
      {"game over", [](AimTest& t) { t.controller->isGameOver = true; },
       [](AimTest& t) { t.controller->isGameOver = false; }},
      {"before the overlay is gone", [](AimTest& t) { t.controller->isGameStart = false; },
       [](AimTest& t) { t.controller->isGameStart = true; }},
      {"a return pop-up is open", [](AimTest& t) { t.controller->ReturnFunc(); },
       [](AimTest& t) { t.controller->ReturnClose(); }},
  };
  for (const Gate& g : gates) {
    // An aim under way: lines and preview shown, a direction set.
    game.MouseDown({0, -2});
    game.Frames(1);
    game.MouseMove({0.5f, -1});
    game.Frames(1);
    ASSERT_EQ(guide()->positionCount(), 2) << g.what;
    Vec2 aim = controller->launchDirection();
    Vec3 guideEnd = guide()->GetPosition(1);
    Vec3 dragEnd = dragLine()->GetPosition(1);

    g.close(*this);
    game.MouseMove({-2, 4.5f});  // above the line: would cancel
    game.Frames(1);
    game.MouseUp({-2, 4.5f});
    game.Frames(1);
    EXPECT_FALSE(VolleyRunning()) << g.what;
    EXPECT_TRUE(controller->swipeEnabled()) << g.what;
    EXPECT_EQ(guide()->positionCount(), 2) << g.what;
    EXPECT_EQ(guide()->GetPosition(1), guideEnd) << g.what;
    EXPECT_EQ(dragLine()->GetPosition(1), dragEnd) << g.what;
    EXPECT_TRUE(controller->fakeBallPrefab->activeSelf()) << g.what;
    EXPECT_EQ(controller->launchDirection(), aim) << g.what;
    g.open(*this);
    game.Frames(1);
  }
  // The mouse's finger id is above 0; a call with id 0 and no finger on the screen is refused.
  game.MouseMove({0.5f, -1});
  game.Frames(1);
  controller->HandleTouch(0, {}, TouchPhase::Ended);
  EXPECT_FALSE(VolleyRunning());
  EXPECT_EQ(guide()->positionCount(), 2);
  controller->HandleTouch(10, {}, TouchPhase::Ended);
  EXPECT_TRUE(VolleyRunning());
}

// After a big-ball volley the turn's end lifts the first ball and opens the wall's flag a few
// physics steps before the volley's sequence is over. Aiming waits for both: neither the mouse
// nor the keys start a second volley meanwhile, and the launch marker stays hidden.
TEST_F(AimTest, AfterABigBallVolleyAimingOpensOnlyOnceTheVolleyIsOver) {
  OpenPlay();
  RemovePickups();
  MenuManager::CountItem4 = 1;
  controller->itemManagerSc->BigBallFunc();
  FireUp();
  ASSERT_TRUE(
      game.FramesUntil([&] { return bottom->isBallStickBottom && VolleyRunning(); }, 60 * 30))
      << "the turn ends while its volley still runs";
  EXPECT_FALSE(controller->AimingOpen());
  Object* marker = game.scene().Find("LaunchMarker");
  ASSERT_NE(marker, nullptr);
  marker->GetComponent<LaunchMarker>()->Update();
  EXPECT_FALSE(marker->GetComponent<SpriteRenderer>()->enabled());

  Input& input = *game.rt().Find<Input>();
  input.QueueNamedKey("Space", true);
  game.MouseDown({0, -2});
  int mostVolleys = 0;
  ASSERT_TRUE(game.FramesUntil(
      [&] {
        mostVolleys = std::max(mostVolleys, controller->RunningSequences("ShootBall"));
        return !VolleyRunning();
      },
      10));
  input.QueueNamedKey("Space", false);
  game.MouseUp({0, -2});
  game.Frames(2);
  EXPECT_EQ(mostVolleys, 1);
  EXPECT_FALSE(VolleyRunning()) << "an input from the lifted turn's end fired";
  EXPECT_TRUE(controller->AimingOpen());
}

TEST_F(AimTest, TheReturnButtonOpensThePlayPopUpAndTouchesWaitUntilItCloses) {
  OpenPlay();
  // Taps a button where the player sees it: the centre of its rectangle on the screen.
  auto press = [&](const char* name) {
    Object* button = game.scene().Find(name);
    ASSERT_NE(button, nullptr) << name;
    DrawContext context = MakeDrawContext(&game.scene(), 1080, 1920);
    PixelRect r = ScreenRect(ComputeUiFrame(*button, context), context);
    Vec3 world = Camera::Main(game.scene())
                     ->ScreenToWorld({r.x + r.width / 2, r.y + r.height / 2}, 1080, 1920);
    Tap({world.x, world.y});
  };
  press("ReturnButton");
  EXPECT_TRUE(controller->popupOn());
  EXPECT_TRUE(controller->gReturnPenal2->activeSelf());
  EXPECT_FALSE(controller->gReturnPenal1->activeSelf());
  game.Drag({0, -2}, {0.5f, 0});
  EXPECT_FALSE(VolleyRunning());
  EXPECT_EQ(guide()->positionCount(), 0);
  press("ReturnResumeButton");
  EXPECT_FALSE(controller->popupOn());
  EXPECT_FALSE(controller->gReturnPenal2->activeSelf());
  EXPECT_FALSE(VolleyRunning()) << "the tap that closes the pop-up does not fire";
  game.Frames(30);
  EXPECT_FALSE(VolleyRunning()) << "the tap that closes the pop-up does not fire";
  game.Drag({0, -2}, {0.5f, 0});
  EXPECT_TRUE(VolleyRunning());
  // During the volley the button does not answer; after game over it opens the other pop-up.
  press("ReturnButton");
  EXPECT_FALSE(controller->popupOn());
  ASSERT_TRUE(FinishTurn());
  controller->isGameOver = true;
  press("ReturnButton");
  EXPECT_TRUE(controller->gReturnPenal1->activeSelf());
  EXPECT_FALSE(controller->gReturnPenal2->activeSelf());
}

}  // namespace
}  // namespace kubrelo
