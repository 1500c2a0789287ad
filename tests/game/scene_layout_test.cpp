// The game screen as the player sees it: every label and button shown in play lies wholly on the
// reference screen, so no count or caption is cut at an edge.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kubrelo
