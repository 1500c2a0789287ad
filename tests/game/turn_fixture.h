// A game scene loaded in a fresh harness, with the handles and steps that turn-play tests share:
// open play, tap and drag with the mouse, run a turn to its end, and set up the field.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/rigidbody_2d.h"
#include "field/block_manager.h"
#include "game/ball_default.h"
#include "game/bottom_wall.h"
#include "game/game_harness.h"
#include "game/touch_contol.h"

namespace kubrelo::testing {

class TurnFixture : public ::testing::Test {
 public:
  void SetUp() override {
    game.Load("MainScene");
    controller = game.Find<TouchContol>();
    field = game.Find<BlockManager>();
    bottom = game.Find<BottomWall>();
    ASSERT_NE(controller, nullptr);
  }

  /// Runs until the start overlay has gone, then lets the first line settle.
  void OpenPlay() {
    ASSERT_TRUE(game.FramesUntil([&] { return controller->isGameStart; }, 120));
    game.Frames(30);
  }

  void Tap(Vec2 at) {
    game.MouseDown(at);
    game.Frames(1);
    game.MouseUp(at);
    game.Frames(1);
  }

  bool VolleyRunning() const { return controller->RunningSequences("ShootBall") > 0; }

  /// Runs until the running volley and its turn have ended.
  bool FinishTurn(int limit = 60 * 40) {
    return game.FramesUntil([&] { return !VolleyRunning(); }, limit);
  }

  /// Runs the volley to the end of its turn, counting the sightings of a ball outside the walls
  /// (side faces at x +-3, top face 4.15, bottom face -4.8); -1 when the turn never ends.
  int BallsOutsideUntilTurnEnds(int limit = 60 * 120) {
    int outside = 0;
    bool ended = game.FramesUntil(
        [&] {
          for (Object* b : Balls()) {
            Vec3 p = b->position();
            outside += std::abs(p.x) > 3.0f || p.y > 4.15f || p.y < -4.8f;
          }
          return !VolleyRunning();
        },
        limit);
    return ended ? outside : -1;
  }

  /// Fires straight up from the launch point and waits for the first shot.
  void FireUp() {
    Vec2 from{0, -2};
    game.Drag(from, from + Vec2{0, 1.5f});
    ASSERT_TRUE(VolleyRunning());
  }

  Object& fieldObject() const { return field->object(); }

  /// Removes every block and pickup of the field (removal takes effect at the frame's end).
  void ClearField() {
    Object& f = fieldObject();
    for (int i = 0; i < f.childCount(); ++i) game.scene().Destroy(f.GetChild(i));
    game.Frames(1);
  }

  /// Removes the pickups only, so that the ball count changes by no pickup.
  void RemovePickups() {
    Object& f = fieldObject();
    for (int i = 0; i < f.childCount(); ++i)
      if (f.GetChild(i)->CompareTag("BonusBall")) game.scene().Destroy(f.GetChild(i));
    game.Frames(1);
  }

  std::vector<Object*> Balls() const {
    std::vector<Object*> out;
    Object* group = controller->ballGroup.get();
    for (int i = 0; i < group->childCount(); ++i)
      if (!group->GetChild(i)->removalPending()) out.push_back(group->GetChild(i));
    return out;
  }

  /// A ball of the equipped skin made by hand under the ball group, moving at `velocity`.
  Object& MakeBall(Vec2 at, Vec2 velocity, bool collided) {
    Object& ball = game.scene().Instantiate(*controller->ballPrefab, Vec3{at.x, at.y, 0});
    ball.SetParent(controller->ballGroup.get(), true);
    BallDefault* rules = ball.GetComponent<BallDefault>();
    rules->touchControlSc = controller;
    rules->isBallCollision = collided;
    ball.GetComponent<Rigidbody2D>()->SetVelocity(velocity);
    return ball;
  }

  /// A key that no later object shares (addresses are reused once a ball is removed).
  static uint64_t Key(const Object* o) {
    return (uint64_t{o->id().index} << 32) | o->id().generation;
  }

  static Vec2 Velocity(Object* ball) { return ball->GetComponent<Rigidbody2D>()->velocity(); }

  GameHarness game;
  TouchContol* controller = nullptr;
  BlockManager* field = nullptr;
  BottomWall* bottom = nullptr;
};

}  // namespace kubrelo::testing
