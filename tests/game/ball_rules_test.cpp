// The rules the game adds to the physics engine's bounces, seen on real balls in the real scene:
// landing at the bottom wall, the slow-ball push, the side and top wall pushes, sparks on blocks,
// and the end of the pierce item at a wall.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/physics/collider_2d.h"
#include "game/turn_fixture.h"

namespace kubrelo {
namespace {

using testing::TurnFixture;

// A force F for one 0.02 s step changes a ball's velocity by F * 0.02 / mass (mass 0.5).
constexpr float kPerUnitForce = 0.02f / 0.5f;

class BallRulesTest : public TurnFixture {
 public:
  /// Runs until the ball's velocity has turned along `axis` (it has bounced), then two more
  /// steps' worth of frames so that the one-step pushes of the contact have acted.
  Vec2 VelocityAfterBounce(Object& ball, Vec2 axis) {
    Ref<Object> ref = &ball;
    Vec2 before = Velocity(&ball);
    float sign = Dot(before, axis);
    EXPECT_TRUE(
        game.FramesUntil([&] { return ref && Dot(Velocity(ref.get()), axis) * sign < 0; }, 120));
    game.Frames(2);
    return ref ? Velocity(ref.get()) : Vec2{};
  }
};

TEST_F(BallRulesTest, TheFirstBallBackBecomesTheFirstBallAndTheLaunchPoint) {
  OpenPlay();
  ClearField();
  controller->ballCount = 3;
  std::set<uint64_t> fired;
  FireUp();
  ASSERT_TRUE(game.FramesUntil(
      [&] {
        for (Object* b : Balls()) fired.insert(Key(b));
        return !controller->firstBallObj;
      },
      60));
  ASSERT_TRUE(game.FramesUntil(
      [&] {
        for (Object* b : Balls()) fired.insert(Key(b));
        return bool(controller->firstBallObj);
      },
      60 * 10));
  Object* first = controller->firstBallObj.get();
  EXPECT_EQ(fired.count(Key(first)), 1u) << "a ball of this volley";
  EXPECT_EQ(controller->stickBallCount, 1);
  EXPECT_EQ(controller->collisionBlockFailCount, 1) << "it touched no block, and still leads";
  EXPECT_TRUE(controller->notFirstBallList->empty());
  EXPECT_EQ(Velocity(first), (Vec2{0, 0}));
  EXPECT_NEAR(first->position().y, -4.65f, 0.01f) << "it lies on the wall where it touched";
  uint64_t firstKey = Key(first);
  ASSERT_TRUE(FinishTurn());
  ASSERT_NE(controller->firstBallObj, nullptr);
  EXPECT_EQ(Key(controller->firstBallObj.get()), firstKey);
  Vec3 rest = controller->firstBallObj->position();
  game.MouseDown({0, -2});
  game.Frames(1);
  EXPECT_EQ(controller->shootPos, rest) << "the next volley starts where it lies";
}

// A ball landing in a corner meets the side wall and the floor in one step, or the side wall just
// after: the side wall's push must not lift it off the floor again (it climbed the wall at 0.2
// units/s).
TEST_F(BallRulesTest, ABallLandingInACornerStaysWhereItLanded) {
  OpenPlay();
  ClearField();
  FireUp();  // one volley, so that the landings list exists
  ASSERT_TRUE(FinishTurn());
  struct Case {
    const char* name;
    Vec2 at, velocity;
  };
  const Case cases[] = {
      {"right corner, both faces at once", {2.5f, -4.3f}, {14.142f, -14.142f}},
      {"right corner, side wall first", {2.5f, -4.3f}, {15.0f, -13.229f}},
      {"right corner, floor first", {2.5f, -4.3f}, {13.229f, -15.0f}},
      {"left corner, both faces at once", {-2.5f, -4.3f}, {-14.142f, -14.142f}},
      {"left corner, side wall first", {-2.5f, -4.3f}, {-15.0f, -13.229f}},
      // It lands a hair from the side wall, which it then touches from the next step on.
      {"left corner, landing beside the side wall", {-2.728f, -4.3f}, {-5.0f, -15.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int landed = controller->stickBallCount;
    Object& ball = MakeBall(c.at, c.velocity, true);
    ASSERT_TRUE(game.FramesUntil([&] { return controller->stickBallCount == landed + 1; }, 60));
    game.Frames(1);
    Vec3 rest = ball.position();
    game.Frames(60);
    EXPECT_EQ(Velocity(&ball), (Vec2{0, 0}));
    // Only the solver's settling on the walls' skin (a few thousandths) moves it.
    EXPECT_NEAR(ball.position().x, rest.x, 0.01f);
    EXPECT_NEAR(ball.position().y, rest.y, 0.01f);
    EXPECT_NEAR(ball.position().y, -4.65f, 0.01f);
    game.scene().Destroy(&ball);
    game.Frames(1);
  }
}

TEST_F(BallRulesTest, OnlyCollidedBallsAreCountedAndAReturningBallIsCountedAgain) {
  OpenPlay();
  ClearField();
  FireUp();  // one volley, so that the landings list exists
  ASSERT_TRUE(FinishTurn());
  Ref<Object> first = controller->firstBallObj;
  const auto& list = *controller->notFirstBallList;
  ASSERT_TRUE(list.empty());

  // Made at the bottom and never touched anything else: not counted, not stopped.
  Object& fresh = MakeBall({-2, -4}, {0, -6}, false);
  Vec2 after = VelocityAfterBounce(fresh, {0, 1});
  EXPECT_NEAR(after.y, 6, 0.05f);
  EXPECT_EQ(controller->stickBallCount, 0);
  EXPECT_EQ(controller->collisionBlockFailCount, 0);
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(bottom->isBallStickBottom) << "between turns a contact that ends leaves aiming open";
  game.scene().Destroy(&fresh);

  // A ball that touched a wall and no block: counted, stopped on the wall, a miss.
  Object& ball = MakeBall({1, -3.5f}, {0, -6}, true);
  ASSERT_TRUE(game.FramesUntil([&] { return controller->stickBallCount == 1; }, 120));
  game.Frames(1);
  EXPECT_EQ(Velocity(&ball), (Vec2{0, 0}));
  EXPECT_NEAR(ball.position().y, -4.65f, 0.01f);
  EXPECT_EQ(controller->collisionBlockFailCount, 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].get(), &ball);
  EXPECT_EQ(controller->firstBallObj, first) << "the first ball stays the first";

  // Knocked off the wall between turns: aiming stays open (nothing would open it again).
  EXPECT_TRUE(bottom->isBallStickBottom);
  ball.GetComponent<Rigidbody2D>()->SetVelocity({0, 4});
  ASSERT_TRUE(game.FramesUntil([&] { return ball.position().y > -4.3f; }, 60));
  EXPECT_TRUE(bottom->isBallStickBottom);
  // It comes back and is counted a second time, listed twice.
  ball.GetComponent<Rigidbody2D>()->SetVelocity({0, -4});
  ASSERT_TRUE(game.FramesUntil([&] { return controller->stickBallCount == 2; }, 120));
  EXPECT_EQ(controller->collisionBlockFailCount, 2);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].get(), &ball);

  // A ball that has touched a block is counted but is no miss.
  Object& hitter = MakeBall({-1, -3.5f}, {0, -6}, true);
  hitter.GetComponent<BallDefault>()->isCollisionBlock = true;
  ASSERT_TRUE(game.FramesUntil([&] { return controller->stickBallCount == 3; }, 120));
  EXPECT_EQ(controller->collisionBlockFailCount, 2);
  EXPECT_EQ(list.size(), 3u);
}

TEST_F(BallRulesTest, WallsAndSlowBallsGetTheirPushes) {
  OpenPlay();
  ClearField();
  struct Case {
    const char* what;
    Vec2 at, velocity;
    Vec2 expected;  // velocity after the bounce and its pushes
  };
  const float slow = 1 * kPerUnitForce;  // the slow-ball push: length 1 along the motion
  const float down = 5 * kPerUnitForce;  // the side-wall push: (0, -5)
  const Case cases[] = {
      {"right wall, slow", {2, 0}, {8, 0}, {-8 - slow, -down}},
      {"right wall, fast", {2, 0}, {12, 0}, {-12, -down}},
      {"left wall, slow", {-2, 1}, {-8, 0}, {8 + slow, -down}},
      {"left wall, fast", {-2, 1}, {-12, 0}, {12, -down}},
  };
  for (const Case& c : cases) {
    Object& ball = MakeBall(c.at, c.velocity, false);
    Vec2 v = VelocityAfterBounce(ball, {1, 0});
    EXPECT_NEAR(v.x, c.expected.x, 0.01f) << c.what;
    EXPECT_NEAR(v.y, c.expected.y, 0.01f) << c.what;
    EXPECT_TRUE(ball.GetComponent<BallDefault>()->isBallCollision) << c.what;
    EXPECT_FALSE(ball.GetComponent<BallDefault>()->isCollisionBlock) << c.what;
    game.scene().Destroy(&ball);
    game.Frames(1);
  }
  // The top wall pushes sideways by a random amount from -5 to 5, never up or down.
  std::set<int> sideways;
  for (int i = 0; i < 8; ++i) {
    Object& ball = MakeBall({-2.0f + 0.5f * static_cast<float>(i), 3.5f}, {0, 12}, false);
    Vec2 v = VelocityAfterBounce(ball, {0, 1});
    EXPECT_NEAR(v.y, -12, 0.01f);
    EXPECT_LE(std::abs(v.x), 5 * kPerUnitForce + 1e-4f);
    sideways.insert(static_cast<int>(std::lround(v.x * 1000)));
    game.scene().Destroy(&ball);
    game.Frames(1);
  }
  EXPECT_GT(sideways.size(), 4u) << "the sideways push is drawn anew at every hit";
}

TEST_F(BallRulesTest, ABallOnABlockLeavesASparkAndIsPushedOnlyWhenSlow) {
  OpenPlay();
  Object& fieldObj = fieldObject();
  std::vector<Object*> blocks;
  for (int i = 0; i < fieldObj.childCount(); ++i)
    if (fieldObj.GetChild(i)->CompareTag("Block")) blocks.push_back(fieldObj.GetChild(i));
  ASSERT_GE(blocks.size(), 2u);
  struct Case {
    float speed;
    float expectedAfter;
  };
  const Case cases[] = {{8, -8 - kPerUnitForce}, {12, -12}};
  for (size_t k = 0; k < 2; ++k) {
    const Case& c = cases[k];
    Vec3 b = blocks[k]->position();
    int hits = controller->hitBallCount;
    int sparks = controller->particlePrefab->childCount();
    Object& ball = MakeBall({b.x, b.y - 1.2f}, {0, c.speed}, false);
    Ref<Object> ref = &ball;
    ASSERT_TRUE(game.FramesUntil([&] { return controller->hitBallCount > hits; }, 60));
    EXPECT_EQ(controller->hitBallCount, hits + 1);
    EXPECT_EQ(controller->particlePrefab->childCount(), sparks + 1) << "one spark under the holder";
    EXPECT_TRUE(ball.GetComponent<BallDefault>()->isCollisionBlock);
    EXPECT_TRUE(ball.GetComponent<BallDefault>()->isBallCollision);
    game.Frames(2);
    ASSERT_TRUE(ref);
    EXPECT_NEAR(Velocity(&ball).y, c.expectedAfter, 0.01f) << "speed " << c.speed;
    EXPECT_NEAR(Velocity(&ball).x, 0, 0.01f) << "speed " << c.speed;
    game.scene().Destroy(&ball);
    game.Frames(1);
  }
}

TEST_F(BallRulesTest, TheFirstWallTouchEndsPierceAndLaterTouchesFindItOver) {
  OpenPlay();
  auto blockColliders = [&] {
    int on = 0, all = 0;
    Object& f = fieldObject();
    for (int i = 0; i < f.childCount(); ++i) {
      if (!f.GetChild(i)->CompareTag("Block")) continue;
      ++all;
      on += f.GetChild(i)->GetComponent<BoxCollider2D>()->enabled();
    }
    return std::pair{on, all};
  };
  ASSERT_GT(blockColliders().second, 0);
  struct Case {
    const char* what;
    Vec2 at, velocity;
  };
  const Case cases[] = {
      {"left wall", {-2.6f, -1}, {-8, 0}},
      {"right wall", {2.6f, -1}, {8, 0}},
      {"top wall", {0.3f, 3.9f}, {0, 8}},
  };
  for (const Case& c : cases) {
    // Pierce on: the block colliders are off, as the item leaves them.
    controller->isPierceActivate = true;
    field->RigidBodySwitch(false);
    Object& ball = MakeBall(c.at, c.velocity, true);
    VelocityAfterBounce(ball, c.velocity.Normalized());
    EXPECT_FALSE(controller->isPierceActivate) << c.what;
    auto [on, all] = blockColliders();
    EXPECT_EQ(on, all) << c.what << ": the blocks are solid again";
    game.scene().Destroy(&ball);
    game.Frames(1);
    // A later wall touch with pierce already over switches nothing back.
    field->RigidBodySwitch(false);
    Object& again = MakeBall(c.at, c.velocity, true);
    VelocityAfterBounce(again, c.velocity.Normalized());
    EXPECT_EQ(blockColliders().first, 0) << c.what;
    field->RigidBodySwitch(true);
    game.scene().Destroy(&again);
    game.Frames(1);
  }
}

}  // namespace
}  // namespace kubrelo
