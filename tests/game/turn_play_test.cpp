// Turn play through the real game scene and the player's input path.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody_2d.h"
#include "engine/ui/image.h"
#include "field/block_manager.h"
#include "game/bottom_wall.h"
#include "game/game_harness.h"
#include "game/touch_contol.h"
#include "menu/menu_manager.h"

namespace kubrelo {
namespace {

using testing::GameHarness;

class TurnPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Load("MainScene");
    controller = game.Find<TouchContol>();
    field = game.Find<BlockManager>();
  }
  /// Runs until the start overlay has gone and the first line is in.
  void OpenPlay() {
    ASSERT_TRUE(game.FramesUntil([&] { return controller->isGameStart; }, 120));
  }
  /// Runs until the volley has ended and aiming is open again.
  bool FinishTurn(int limit = 60 * 30) {
    game.Frames(2);
    return game.FramesUntil([&] { return controller->RunningSequences("ShootBall") == 0; }, limit);
  }

  GameHarness game;
  TouchContol* controller = nullptr;
  BlockManager* field = nullptr;
};

TEST_F(TurnPlayTest, TheOverlayFadesBeforePlayOpensAndTheFirstLineComesWithIt) {
  game.MouseDown({0, -3});
  game.Frames(1);
  game.MouseUp({0, -3});
  game.Frames(1);
  EXPECT_FALSE(controller->isGameStart);
  EXPECT_EQ(controller->RunningSequences("ShootBall"), 0);  // the tap did nothing
  EXPECT_EQ(field->shootCount, 0);
  OpenPlay();
  EXPECT_EQ(field->shootCount, 1);
  // The veil is gone; in the first game of a Profile the hint stays until the first volley.
  Object* overlay = game.scene().Find("StartOverlay");
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->GetComponent<Image>()->enabled());
}

TEST_F(TurnPlayTest, AFiredVolleyComesBackAndTheNextTurnOpens) {
  OpenPlay();
  game.Frames(20);
  game.Drag({0, -3}, {0.4f, 0});
  EXPECT_EQ(controller->RunningSequences("ShootBall"), 1);
  EXPECT_FALSE(controller->bottomWallSc->isBallStickBottom);
  ASSERT_TRUE(FinishTurn());
  EXPECT_TRUE(controller->bottomWallSc->isBallStickBottom);
  EXPECT_EQ(field->shootCount, 2);
  EXPECT_NE(controller->firstBallObj, nullptr);
  EXPECT_NEAR(controller->firstBallObj->position().y, -4.65f, 0.02f);
}

// Between turns the resting first ball can be knocked off the floor (a block the field's move
// brings down shoves it along): its contact ending must not close aiming for good, nor its
// coming back count towards the next volley.
TEST_F(TurnPlayTest, TheFirstBallKnockedOffTheFloorBetweenTurnsLeavesAimingOpen) {
  OpenPlay();
  game.Frames(20);
  game.Drag({0, -3}, {0.4f, 0});
  ASSERT_TRUE(FinishTurn());
  ASSERT_TRUE(controller->bottomWallSc->isBallStickBottom);
  Object* first = controller->firstBallObj.get();
  ASSERT_NE(first, nullptr);
  first->GetComponent<Rigidbody2D>()->SetVelocity({8, 3});
  game.Frames(180);
  EXPECT_TRUE(controller->bottomWallSc->isBallStickBottom);
  EXPECT_EQ(controller->stickBallCount, 0);
  game.Drag({0, -3}, {0.4f, 0});
  EXPECT_EQ(controller->RunningSequences("ShootBall"), 1) << "the next volley fires";
}

}  // namespace
}  // namespace kubrelo
