// The re-aim item: after its button, a drag below the top band slides the launch point sideways
// within -2.6 .. 2.6; a release below the band ends the mode and the next aim starts there.
#include <gtest/gtest.h>

#include "items/item_game.h"
#include "items/reaim_control.h"

namespace kubrelo {
namespace {

using testing::ItemGame;

class ReaimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g.OpenPlay();
    reaim = g.game.Find<ReaimControl>();
    first = g.controller->firstBallObj;
    restY = first->position().y;
  }
  float BallX() { return first->position().x; }
  void Down(Vec2 p) { g.game.MouseDown(p), g.game.Frames(1); }
  void Move(Vec2 p) { g.game.MouseMove(p), g.game.Frames(1); }
  void Up(Vec2 p) { g.game.MouseUp(p), g.game.Frames(1); }

  ItemGame g{{0, 0, 0, 0, 1}};
  ReaimControl* reaim = nullptr;
  Ref<Object> first;
  float restY = 0;
};

TEST_F(ReaimTest, WithReaimOffInputChangesNothingHere) {
  // An aim cancelled above the cut-off line: nothing fires, nothing here moves.
  Down({0.5f, -3});
  EXPECT_FALSE(reaim->swipeEnabled());
  Move({2.0f, -3});
  Move({2.0f, 4.5f});
  Up({2.0f, 4.5f});
  EXPECT_FALSE(reaim->swipeEnabled());
  EXPECT_FLOAT_EQ(BallX(), 0);
  EXPECT_FALSE(g.VolleyRunning());
}

TEST_F(ReaimTest, DragsClampTheLaunchPointAndTheTopBandIsIgnored) {
  g.PressItem(5);
  ASSERT_TRUE(g.controller->isReaimActivate);
  EXPECT_EQ(g.Enabled(), "00000");

  // The top band starts just above y 3.5: a press at 3.5 arms the drag, one at 3.51 does not.
  Down({0, 3.51f});
  EXPECT_FALSE(reaim->swipeEnabled());
  Move({1.5f, -3});  // back below the band: still no move, the press was in the band
  EXPECT_FLOAT_EQ(BallX(), 0);
  Up({1.5f, 3.8f});  // a release in the band keeps the mode
  EXPECT_TRUE(g.controller->isReaimActivate);
  Down({0, 3.5f});
  EXPECT_TRUE(reaim->swipeEnabled());
  Up({0, 3.9f});
  EXPECT_TRUE(g.controller->isReaimActivate);
  EXPECT_TRUE(reaim->swipeEnabled());  // a release in the band changes nothing at all

  // A drag below the band, with the limits at both sides; the height never changes.
  Down({0, -3});
  struct Step {
    Vec2 to;
    float ballX;
  };
  const Step steps[] = {{{1.2f, -2}, 1.2f},   {{3.0f, -3}, 2.6f},     {{2.6f, 3.5f}, 2.6f},
                        {{-5.0f, -1}, -2.6f}, {{-2.59f, -4}, -2.59f}, {{0.4f, 0}, 0.4f}};
  for (const Step& s : steps) {
    Move(s.to);
    EXPECT_NEAR(BallX(), s.ballX, 1e-5f) << "to " << s.to.x << ", " << s.to.y;
    EXPECT_NEAR(first->position().y, restY, 1e-4f);  // resting on the wall
  }
  EXPECT_FALSE(g.VolleyRunning());  // the controller's aim stays out of it

  // Wandering into the band stops the drag; coming back below does not restart it, and its
  // release below the band leaves the mode on.
  Move({1.0f, 3.6f});
  EXPECT_FALSE(reaim->swipeEnabled());
  Move({-1.0f, -3});
  EXPECT_NEAR(BallX(), 0.4f, 1e-5f);
  Up({-1.0f, -3});
  EXPECT_TRUE(g.controller->isReaimActivate);
  EXPECT_FALSE(g.VolleyRunning());

  // A fresh drag ends the mode at its release; the next aim fires from the new launch point.
  Down({0, -2});
  Move({-1.7f, -2});
  Up({-1.7f, -2});
  EXPECT_FALSE(g.controller->isReaimActivate);
  EXPECT_FALSE(reaim->swipeEnabled());
  EXPECT_NEAR(BallX(), -1.7f, 1e-5f);
  EXPECT_FALSE(g.VolleyRunning());

  g.game.Frames(2);
  g.game.Drag({0.5f, -3}, {0.8f, 0});
  ASSERT_TRUE(g.VolleyRunning());
  EXPECT_NEAR(g.controller->shootPos.x, -1.7f, 1e-5f);
  EXPECT_NEAR(g.controller->shootPos.y, restY, 1e-4f);
  ASSERT_TRUE(g.FinishTurn());
}

// The item bar lies in the top band: a finger on a button uses the item and neither arms the aim
// nor moves the launch point, even when that button is the re-aim.
TEST_F(ReaimTest, TappingTheReaimButtonUsesItWithoutMovingTheBall) {
  for (int k = 1; k <= 5; ++k) {  // the whole bar lies above the aim's cut-off line
    auto [lo, hi] = g.WorldBox("ItemButton" + std::to_string(k));
    EXPECT_GT(lo.y, 4.0f) << k;
    EXPECT_GT(hi.x - lo.x, 0.5f) << k;
  }
  Vec2 button = g.WorldCentre("ItemButton5");
  Down(button);
  Up(button);
  g.game.Frames(1);
  EXPECT_TRUE(g.controller->isReaimActivate);
  EXPECT_EQ(g.Stock()[4], 0);
  EXPECT_FALSE(reaim->swipeEnabled());
  EXPECT_FLOAT_EQ(BallX(), 0);
  EXPECT_FALSE(g.VolleyRunning());
}

// With touches on the screen the mouse is not read; a touch drives the same rules (the pointer
// follows the first touch).
TEST_F(ReaimTest, ATouchDragMovesTheBallLikeTheMouse) {
  g.PressItem(5);
  g.game.Touch(1, TouchPhase::Began, {0, -3});
  g.game.Frames(1);
  EXPECT_TRUE(reaim->swipeEnabled());
  g.game.Touch(1, TouchPhase::Moved, {2.2f, -3});
  g.game.Frames(1);
  EXPECT_NEAR(BallX(), 2.2f, 1e-5f);
  g.game.Touch(1, TouchPhase::Ended, {2.2f, -3});
  g.game.Frames(1);
  EXPECT_FALSE(g.controller->isReaimActivate);
}

}  // namespace
}  // namespace kubrelo
