// The launch marker in the game scene: its ring lies under the first ball exactly while the
// player may aim, and is hidden whenever something else owns the turn.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/object.h"
#include "engine/render/sprite_renderer.h"
#include "game/game_harness.h"
#include "game/touch_contol.h"

namespace kubrelo {
namespace {

using kubrelo::testing::GameHarness;

// Walks one game through closed, open and closed again, reading the ring's enabled flag after each
// change and comparing the marker's position with the first ball's whenever aiming opens.
TEST(LaunchMarkerTest, TheRingShowsUnderTheFirstBallOnlyWhileThePlayerMayAim) {
  GameHarness h;
  h.Load("MainScene");
  TouchContol* c = h.Find<TouchContol>();
  Object* marker = h.scene().Find("LaunchMarker");
  ASSERT_NE(marker, nullptr);
  SpriteRenderer* ring = marker->GetComponent<SpriteRenderer>();
  h.Frames(1);
  EXPECT_FALSE(ring->enabled()) << "before play opens";
  ASSERT_TRUE(h.FramesUntil([&] { return c->AimingOpen(); }, 200));
  // The ring is set by the marker's per-frame update, which may already have run in the frame
  // where aiming opened, so one more frame passes before it is read.
  h.Frames(1);
  EXPECT_TRUE(ring->enabled());
  EXPECT_EQ(marker->position(), c->firstBallObj->position());

  struct Case {
    const char* what;
    std::function<void()> close, open;
  };
  // Each case closes a single gate and then undoes it, so the next case starts with aiming open
  // and a hidden ring can only come from its own gate.
  const Case cases[] = {
      {"a return pop-up is up", [&] { c->ReturnFunc(); }, [&] { c->ReturnClose(); }},
      {"the re-aim item owns the input", [&] { c->isReaimActivate = true; },
       [&] { c->isReaimActivate = false; }},
      {"the game is over", [&] { c->isGameOver = true; }, [&] { c->isGameOver = false; }},
  };
  for (const Case& k : cases) {
    k.close();
    h.Frames(1);
    EXPECT_FALSE(ring->enabled()) << k.what;
    k.open();
    h.Frames(1);
    EXPECT_TRUE(ring->enabled()) << "after " << k.what;
  }

  h.Drag({0, -2}, {0, 0});
  // Without a running volley the wait below could end at once and prove nothing about the next
  // turn.
  ASSERT_GT(c->RunningSequences("ShootBall"), 0);
  EXPECT_FALSE(ring->enabled()) << "a volley flies";
  ASSERT_TRUE(h.FramesUntil([&] { return c->AimingOpen(); }, 60 * 30));
  h.Frames(1);
  EXPECT_TRUE(ring->enabled()) << "the next turn";
  // The top wall pushes balls sideways at random, so even a shot straight up can land at another
  // x, and the marker must follow it.
  EXPECT_EQ(marker->position(), c->firstBallObj->position()) << "at the new launch point";
}

}  // namespace
}  // namespace kubrelo
