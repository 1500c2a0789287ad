// The game screen as the player sees it: every label and button shown in play lies wholly on the
// reference screen, so no count or caption is cut at an edge.
#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
}  // namespace kubrelo
