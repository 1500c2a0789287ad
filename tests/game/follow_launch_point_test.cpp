// The ball count rides above the launch point: wherever the first ball rests and however large
// it is, the label's middle is the same gap above the ball's top, straight over its centre.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/ui/rect_transform.h"
#include "game/ball_scale.h"
#include "game/follow_launch_point.h"
#include "game/game_harness.h"
#include "game/touch_contol.h"

namespace kubrelo {
namespace {

using kubrelo::testing::GameHarness;

/// The middle of a UI element, in world units.
Vec2 WorldMiddle(GameHarness& h, const Object& element) {
  DrawContext context = MakeDrawContext(&h.scene(), 1080, 1920);
  UiFrame frame = ComputeUiFrame(element, context);
  Vec2 mid = (frame.Min() + frame.Max()) * 0.5f;
  Vec3 w = Camera::Main(h.scene())->ScreenToWorld(mid, 1080, 1920);
  return {w.x, w.y};
}

TEST(FollowLaunchPointTest, TheBallCountStaysAGapAboveTheFirstBall) {
  GameHarness h;
  h.Load("MainScene");
  TouchContol* c = h.Find<TouchContol>();
  h.Frames(1);
  Object* label = h.scene().Find("BallCountText");
  ASSERT_NE(label, nullptr);
  struct Case {
    Vec3 at;
    float scale;
  };
  const Case cases[] = {{{0, -4.65f, 0}, kBallScale},
                        {{-2.5f, -4.65f, 0}, kBallScale},
                        {{2.1f, -3.4f, 0}, kBallScale},
                        {{1.0f, -4.5f, 0}, kBigBallScale}};
  for (const Case& k : cases) {
    Object* first = c->firstBallObj.get();
    ASSERT_NE(first, nullptr);
    first->SetPosition(k.at);
    first->SetLocalScale({k.scale, k.scale, 1});
    h.Frames(1);
    Vec2 mid = WorldMiddle(h, *label);
    float top = first->position().y + 0.5f * k.scale;
    EXPECT_NEAR(mid.x, first->position().x, 1e-3f) << k.at.x << " " << k.scale;
    EXPECT_NEAR(mid.y - top, FollowLaunchPoint::kLabelGap, 1e-3f) << k.at.x << " " << k.scale;
  }
}

}  // namespace
}  // namespace kubrelo
