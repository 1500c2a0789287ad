// The game screen as the player sees it: every label and button shown in play lies wholly on the
// reference screen, so no count or caption is cut at an edge.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/game_harness.h"

namespace kubrelo {
namespace {

TEST(SceneLayoutTest, EveryShownLabelAndButtonOfTheGameScreenIsOnScreen) {
  testing::GameHarness game;
  game.Load("MainScene");
  game.Frames(90);  // the overlay is gone
  const int width = 1080, height = 1920;
  DrawContext context = MakeDrawContext(&game.scene(), width, height);
  int checked = 0;
  game.scene().ForEachObject([&](Object& o) {
    if (!o.activeInHierarchy() || !(o.GetComponent<Text>() || o.GetComponent<Button>())) return;
    UiFrame frame = ComputeUiFrame(o, context);
    if (!frame.ui || !frame.screenSpace) return;
    PixelRect r = ScreenRect(frame, context);
    ++checked;
    EXPECT_GE(r.x, -0.5f) << o.path();
    EXPECT_GE(r.y, -0.5f) << o.path();
    EXPECT_LE(r.x + r.width, width + 0.5f) << o.path();
    EXPECT_LE(r.y + r.height, height + 0.5f) << o.path();
  });
  EXPECT_GT(checked, 10);
}

// Every ball the player sees lies inside the field: the volley's balls and the ball shown in each
// pickup (the pickup grows in from scale 0, so its shown ball must be placed under it by hand).
TEST(SceneLayoutTest, EveryBallShownInPlayIsInsideTheField) {
  testing::GameHarness game;
  game.Load("MainScene");
  game.Frames(150);  // the overlay is gone and the first line has moved in
  int balls = 0;
  game.scene().ForEachObject([&](Object& o) {
    if (!o.CompareTag("Ball") || !o.activeInHierarchy()) return;
    ++balls;
    Vec3 p = o.position();
    EXPECT_LE(std::abs(p.x), 3.0f) << o.path();
    EXPECT_LE(p.y, 4.15f) << o.path();
    EXPECT_GE(p.y, -4.8f) << o.path();
  });
  EXPECT_GE(balls, 2) << "the first ball and the ball of the first line's pickup";
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

PixelRect RectOf(testing::GameHarness& game, const char* name, const DrawContext& context) {
  Object* o = game.scene().Find(name);
  if (!o) throw std::runtime_error(std::string("no ") + name);
  return ScreenRect(ComputeUiFrame(*o, context), context);
}

// Fast-forward at 4x while the launch point rests at either wall: its button stays off the
// field and its speed label clear of the ball count riding above the launch point.
TEST(SceneLayoutTest, TheFastForwardButtonAndItsSpeedStayOffTheFieldAndTheBallCount) {
  for (float launchX : {-2.8f, 0.0f, 2.8f}) {
    testing::GameHarness game;
    game.Load("MainScene");
    game.Frames(90);
    Object* first = game.scene().Find("FastForwardButton");
    ASSERT_NE(first, nullptr);
    first->SetActive(true);
    game.scene().Find("FastForwardSpeedText")->GetComponent<Text>()->text = "x4";
    Object* ball = nullptr;
    game.scene().ForEachObject([&](Object& o) {
      if (!ball && o.CompareTag("Ball") && o.activeInHierarchy() && o.position().y < -4) ball = &o;
    });
    ASSERT_NE(ball, nullptr);
    ball->SetPosition({launchX, ball->position().y, 0});
    game.Frames(1);
    game.scene().Find("FastForwardButton")->SetActive(true);

    DrawContext context = MakeDrawContext(&game.scene(), 1080, 1920);
    Camera* camera = Camera::Main(game.scene());
    Vec2 low = camera->WorldToScreen({-3, -4.8f, 0}, 1080, 1920),
         high = camera->WorldToScreen({3, 4.15f, 0}, 1080, 1920);
    PixelRect field{low.x, low.y, high.x - low.x, high.y - low.y};
    PixelRect button = RectOf(game, "FastForwardButton", context),
              speed = RectOf(game, "FastForwardSpeedText", context);
    PixelRect count = RectOf(game, "BallCountText", context);
    EXPECT_FALSE(Overlap(button, field)) << launchX;
    EXPECT_FALSE(Overlap(speed, field)) << launchX;
    EXPECT_FALSE(Overlap(speed, count)) << launchX;
    EXPECT_FALSE(Overlap(button, count)) << launchX;
  }
}

}  // namespace
}  // namespace kubrelo
