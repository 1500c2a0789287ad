// The volley and the recall, fired through the input path: timing of the shots, power and trail
// colour by stage, the "x" label, the early recall, the empty-field end, the launch-point clamp,
// the skip rule, a volley with fewer balls than its power, and aiming after a big-ball volley.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/skeleton_data.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/draw_list.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "field/block_default.h"
#include "game/ball_scale.h"
#include "game/dev_volley.h"
#include "game/turn_fixture.h"
#include "items/item_manager.h"
#include "menu/menu_manager.h"

namespace kubrelo {
namespace {

using testing::TurnFixture;

class VolleyTest : public TurnFixture {
 public:
  std::string CountLabel() const { return controller->shootBallRemainText->text; }
  double Now() { return game.rt().time().time; }
  bool Logged(const std::string& line) {
    const auto& lines = game.rt().log().lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // The trail's colour, opaque (its opacity is the template's, faded along the trail).
  Color TrailOf(Object* ball) const {
    Color c = ball->GetChild(1)->GetComponent<ParticleSystem>()->trails.colorOverTrail;
    return {c.r, c.g, c.b, 1};
  }
};

TEST_F(VolleyTest, ShotsStartAfterFourTenthsAndFollowEveryNinetyMilliseconds) {
  OpenPlay();
  RemovePickups();
  controller->ballCount = 10;
  Object* restingBall = controller->firstBallObj.get();
  FireUp();
  double released = Now();
  // Each new ball in the group is a shot; note the game time of the frame that made it.
  std::set<uint64_t> seen{Key(restingBall)};
  std::vector<double> shots;
  std::vector<std::string> labels;
  double firstBallGone = -1;
  game.FramesUntil(
      [&] {
        if (firstBallGone < 0 && !controller->firstBallObj) firstBallGone = Now();
        for (Object* b : Balls())
          if (seen.insert(Key(b)).second) shots.push_back(Now());
        if (labels.empty() || labels.back() != CountLabel()) labels.push_back(CountLabel());
        return !VolleyRunning();
      },
      60 * 30);

  ASSERT_EQ(shots.size(), 10u);
  const double frame = 1.0 / 60;
  EXPECT_GE(shots[0] - released, 0.4 - 1e-6);
  EXPECT_LT(shots[0] - released, 0.4 + frame + 1e-6);
  EXPECT_NEAR(firstBallGone, shots[0], 1e-9) << "the resting ball goes as the first shot comes";
  for (size_t i = 1; i < shots.size(); ++i) {
    EXPECT_GE(shots[i] - shots[i - 1], 0.09 - 1e-6) << "shot " << i;
    EXPECT_LT(shots[i] - shots[i - 1], 0.09 + frame + 1e-6) << "shot " << i;
  }
  std::vector<std::string> expected{"x1"};
  for (int left = 9; left >= 0; --left) expected.push_back("x" + std::to_string(left));
  expected.push_back("x10");
  EXPECT_EQ(labels, expected);
  EXPECT_EQ(controller->speedFactorText->text, "Speed Factor 3.0");
  EXPECT_EQ(controller->remainBallText->text, "Remain Ball 1");
  EXPECT_EQ(Balls().size(), 1u);
  EXPECT_EQ(controller->ballCount, 10);
  EXPECT_TRUE(bottom->isBallStickBottom);
  EXPECT_TRUE(controller->gReturnBtn->interactable);
  EXPECT_EQ(controller->shootBallCount, 0);
  EXPECT_EQ(controller->stickBallCount, 0);
  EXPECT_EQ(controller->collisionBlockFailCount, 0);
}

TEST_F(VolleyTest, PowerAndTrailColourFollowTheStage) {
  OpenPlay();
  struct Case {
    int stage;
    int power;
    Color trail;
    std::vector<std::string> labels;  // after each shot, then at the turn's end
  };
  const Color blue{0, 0.05f, 1, 1}, yellow{1, 1, 0.05f, 1}, orange{1, 0.2f, 0.05f, 1},
      red{0.95f, 0, 0, 1};
  // At power 1 the trail is the equipped skin's own colour.
  Color skin = game.rt()
                   .resources()
                   .Load<SkeletonData>("Balls/Ball_" + std::to_string(MenuManager::skinNum))
                   ->accentColor;
  const Case cases[] = {
      {99, 1, skin, {"x6", "x5", "x4", "x3", "x2", "x1", "x0", "x7"}},
      {100, 2, yellow, {"x5", "x3", "x1", "x7"}},
      {199, 2, yellow, {"x5", "x3", "x1", "x7"}},
      {200, 3, orange, {"x4", "x1", "x7"}},
      {400, 5, red, {"x2", "x7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage));
    RemovePickups();
    field->shootCount = c.stage;
    controller->ballCount = 7;
    std::set<uint64_t> seen{Key(controller->firstBallObj.get())};
    std::vector<Object*> fired;
    std::vector<std::string> labels;
    FireUp();
    std::string before = CountLabel();
    ASSERT_TRUE(game.FramesUntil(
        [&] {
          for (Object* b : Balls())
            if (seen.insert(Key(b)).second) {
              fired.push_back(b);
              EXPECT_EQ(TrailOf(b), c.trail);
            }
          if (CountLabel() != (labels.empty() ? before : labels.back()))
            labels.push_back(CountLabel());
          return !VolleyRunning();
        },
        60 * 30));
    EXPECT_EQ(controller->ballPower, c.power);
    EXPECT_EQ(static_cast<int>(fired.size()), 7 / c.power);
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(field->shootCount, c.stage + 1);
    ASSERT_FALSE(controller->isGameOver);
  }
  // The colour follows the power, not the stage; powers outside 2 to 5 are blue.
  controller->ballPower = 4;
  EXPECT_EQ(controller->CalcPowerTrail(), (Color{0.8f, 0.05f, 1, 1}));
  controller->ballPower = 0;
  EXPECT_EQ(controller->CalcPowerTrail(), blue);
  field->shootCount = -5;
  EXPECT_EQ(controller->CalcPower(), 1);
  field->shootCount = 399;
  EXPECT_EQ(controller->CalcPower(), 4);
}

TEST_F(VolleyTest, AVolleyThatClearsTheFieldEndsAtTheFirstLandingAndAddsABall) {
  OpenPlay();
  ClearField();
  controller->ballCount = 5;
  FireUp();
  int stickAtEnd = -1;
  size_t ballsAtEnd = 0;
  ASSERT_TRUE(game.FramesUntil(
      [&] {
        if (stickAtEnd < 0 && controller->RunningSequences("DestroyBalls") > 0) {
          stickAtEnd = controller->stickBallCount;
          ballsAtEnd = Balls().size();
        }
        return !VolleyRunning();
      },
      60 * 30));
  // Straight up and back takes longer than firing five: all are out, one is back.
  EXPECT_EQ(stickAtEnd, 1);
  EXPECT_EQ(ballsAtEnd, 5u);
  EXPECT_EQ(controller->ballCount, 6);
  EXPECT_EQ(controller->ballCleanUps(), 1);
  EXPECT_TRUE(Logged("ballCleanUp : 1"));
  EXPECT_EQ(Balls().size(), 1u) << "the balls still flying were recalled";
  EXPECT_EQ(CountLabel(), "x6");
  EXPECT_TRUE(bottom->isBallStickBottom);
}

TEST_F(VolleyTest, TheBallTwentyFiveLandingsBackIsRecalledWhileTheVolleyStillFires) {
  OpenPlay();
  ClearField();
  controller->ballCount = 60;
  FireUp();
  // Watch the firing: which landed balls go, and how many lie on the bottom at most.
  std::vector<Ref<Object>> landed;
  size_t sizeAtFirstRecall = 0;
  size_t mostLying = 0;
  ASSERT_TRUE(game.FramesUntil(
      [&] {
        if (controller->notFirstBallList) {
          const auto& list = *controller->notFirstBallList;
          if (landed.size() < list.size()) landed.assign(list.begin(), list.end());
          if (sizeAtFirstRecall == 0 && controller->RunningSequences("DestroyBalls") > 0)
            sizeAtFirstRecall = list.size();
          size_t lying = std::count_if(landed.begin(), landed.end(),
                                       [](const Ref<Object>& b) { return bool(b); });
          mostLying = std::max(mostLying, lying);
        }
        return controller->shootBallRemainText->text == "x0";
      },
      60 * 30));
  ASSERT_GT(landed.size(), 30u);
  EXPECT_EQ(sizeAtFirstRecall, 26u)
      << "the first early recall comes with the 26th landing after the first";
  EXPECT_TRUE(landed[0]) << "index 0 is never 25 back while the list grows one by one";
  EXPECT_FALSE(landed[1]) << "the ball 25 landings back from 26 is at index 1";
  EXPECT_FALSE(landed[2]);
  // 25 lie there besides the first, and the few being recalled (a recall slides for 10 steps).
  EXPECT_LE(mostLying, 25u + 4u);
  EXPECT_TRUE(landed.back()) << "the last landings are not recalled early";
  ASSERT_TRUE(FinishTurn());
  EXPECT_EQ(Balls().size(), 1u);
}

TEST_F(VolleyTest, TheLaunchPointIsClampedInsideTheField) {
  OpenPlay();
  RemovePickups();
  struct Case {
    float landedAt;
    float expected;
  };
  const Case cases[] = {{3.1f, 2.5f}, {-2.5f, -2.5f}, {-2.7f, -2.5f}, {2.5f, 2.5f}, {1.25f, 1.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("landed at " + std::to_string(c.landedAt));
    controller->ballCount = 3;
    FireUp();
    // The first one back is put where the case says; its collider goes so the walls do not
    // push it out again before the end of the volley.
    ASSERT_TRUE(game.FramesUntil([&] { return !controller->firstBallObj; }, 60));
    ASSERT_TRUE(game.FramesUntil([&] { return bool(controller->firstBallObj); }, 60 * 20));
    Object* first = controller->firstBallObj.get();
    ASSERT_LT(controller->stickBallCount, 3) << "the volley must still wait for its other balls";
    first->GetComponent<CircleCollider2D>()->SetEnabled(false);
    Vec3 local = first->localPosition();
    first->SetLocalPosition({c.landedAt, local.y, 0});
    ASSERT_TRUE(FinishTurn());
    EXPECT_EQ(controller->firstBallObj.get(), first);
    EXPECT_FLOAT_EQ(first->localPosition().x, c.expected);
    EXPECT_FLOAT_EQ(first->localPosition().y, local.y);
    first->GetComponent<CircleCollider2D>()->SetEnabled(true);
    // Put the ball back on the wall where the clamp left it for the next case.
    first->SetPosition({first->position().x, -4.65f, 0});
    game.Frames(3);
    bottom->isBallStickBottom = true;
    RemovePickups();
  }
}

TEST_F(VolleyTest, TheSkipButtonOpensOnlyWithMoreThanAHundredBallsAndTenMissesBack) {
  OpenPlay();
  ClearField();
  Button* skip = controller->skipButton.get();
  for (int balls : {100, 101}) {
    SCOPED_TRACE(std::to_string(balls) + " balls");
    controller->ballCount = balls;
    EXPECT_FALSE(skip->interactable);
    FireUp();
    int stickWhenOpened = -1, missWhenOpened = -1;
    ASSERT_TRUE(game.FramesUntil(
        [&] {
          if (skip->interactable && stickWhenOpened < 0) {
            stickWhenOpened = controller->stickBallCount;
            missWhenOpened = controller->collisionBlockFailCount;
          }
          return controller->stickBallCount > 20;
        },
        60 * 30));
    if (balls == 100) {
      EXPECT_EQ(stickWhenOpened, -1) << "100 balls are not enough";
    } else {
      EXPECT_GT(stickWhenOpened, 10);
      EXPECT_GT(missWhenOpened, 10);
      EXPECT_LE(stickWhenOpened, 13) << "it opens at the first shot after the 11th landing";
    }
    int firedBefore = 0;
    for (Object* b : Balls()) firedBefore += b != controller->firstBallObj.get();
    int shootBallCount = controller->shootBallCount;
    controller->SkipShootBall();
    EXPECT_TRUE(Logged("shootBallCount " + std::to_string(shootBallCount)));
    EXPECT_TRUE(Logged("stickBallCount " + std::to_string(shootBallCount + 100)));
    // The volley stops firing at once and ends; no ball is lost.
    ASSERT_TRUE(
        game.FramesUntil([&] { return controller->RunningSequences("DestroyBalls") > 0; }, 30));
    EXPECT_LT(firedBefore, balls - 5) << "the skip came while the volley was still firing";
    EXPECT_FALSE(skip->interactable);
    ASSERT_TRUE(FinishTurn());
    EXPECT_EQ(controller->ballCount, balls + 1);  // the empty-field bonus, nothing taken away
    EXPECT_EQ(Balls().size(), 1u);
    EXPECT_FALSE(skip->interactable);
    ClearField();
  }
}

// A ball caught above a whole row of blocks it cannot break bounces between the walls and the
// block tops for ever (every bounce is elastic), so the volley would never end and the game would
// hang. 20 s of game time after the release the volley is called off as the skip button does: the
// caught ball comes back to the first ball and the turn ends with aiming open. With no ball back
// yet, the first ball is made again at the launch point.
TEST_F(VolleyTest, ABallCaughtForEverIsCalledBackTwentySecondsAfterTheRelease) {
  OpenPlay();
  for (int balls : {1, 4}) {
    SCOPED_TRACE(std::to_string(balls) + " balls");
    ClearField();
    for (int column = 0; column < 6; ++column) {
      Object& block = game.scene().Instantiate(*field->blockPrefab,
                                               {static_cast<float>(column) - 2.5f, -0.75f, 0});
      block.SetParent(&fieldObject(), true);
      block.SetLocalScale({1, 0.75f, 0});
      BlockDefault& rules = *block.GetComponent<BlockDefault>();
      rules.touchContolSc = controller;
      rules.leftCount = 1000000;
    }
    controller->ballCount = balls;
    int stage = field->shootCount;
    Vec3 launch = controller->firstBallObj->position();
    FireUp();
    double released = Now();
    // The first shot is caught: over the row, flying nearly flat.
    Ref<Object> caught;
    ASSERT_TRUE(game.FramesUntil(
        [&] {
          for (Object* b : Balls())
            if (b != controller->firstBallObj.get()) caught = b;
          return caught != nullptr;
        },
        60));
    caught->SetPosition({0, 1.5f, 0});
    caught->GetComponent<Rigidbody2D>()->SetVelocity({19.5f, 1.0f});

    game.FramesUntil([&] { return Now() - released >= 19.5; }, 60 * 30);
    ASSERT_TRUE(VolleyRunning()) << "the volley is not called off early";
    ASSERT_TRUE(caught);
    EXPECT_GT(caught->position().y, -0.4f) << "the ball should still be caught above the row";
    ASSERT_TRUE(game.FramesUntil([&] { return !VolleyRunning(); }, 60 * 3))
        << "still running " << Now() - released << " s after the release";
    EXPECT_FALSE(caught);
    ASSERT_EQ(Balls().size(), 1u);
    Object* first = controller->firstBallObj.get();
    ASSERT_EQ(Balls()[0], first);
    if (balls == 1) {
      EXPECT_NEAR(first->position().x, launch.x, 1e-3f) << "made again at the launch point";
    }
    EXPECT_NEAR(first->position().y, launch.y, 0.02f);
    EXPECT_EQ(controller->ballCount, balls);
    EXPECT_EQ(field->shootCount, stage + 1) << "the turn ended with a new line";
    EXPECT_TRUE(bottom->isBallStickBottom);
    EXPECT_FALSE(controller->skipButton->interactable);
  }
}

TEST_F(VolleyTest, AVolleyWithFewerBallsThanItsPowerStillEndsAndTheTurnGoesOn) {
  OpenPlay();
  RemovePickups();
  field->shootCount = 200;  // power 3
  controller->ballCount = 2;
  Vec3 launch = controller->firstBallObj->position();
  FireUp();
  ASSERT_TRUE(FinishTurn(60 * 5));
  EXPECT_EQ(controller->ballPower, 3);
  ASSERT_NE(controller->firstBallObj, nullptr);
  EXPECT_NEAR(controller->firstBallObj->position().x, launch.x, 1e-3f);
  EXPECT_NEAR(controller->firstBallObj->position().y, launch.y, 0.02f);
  EXPECT_EQ(Balls().size(), 1u);
  EXPECT_EQ(field->shootCount, 201);
  EXPECT_EQ(CountLabel(), "x2");
  EXPECT_TRUE(bottom->isBallStickBottom);
  // And the next turn can be aimed.
  FireUp();
}

TEST_F(VolleyTest, DuringAVolleyTouchesDoNothingAndTheDoubleItemHoldsTheFieldBack) {
  OpenPlay();
  RemovePickups();
  MenuManager::CountItem3 = 1;
  controller->itemManagerSc->DoubleFunc();
  ASSERT_TRUE(controller->isDoubleActivate);
  controller->ballCount = 4;
  int stage = field->shootCount;
  FireUp();
  game.Frames(40);  // the balls are out
  ASSERT_TRUE(VolleyRunning());
  game.Drag({0, -2}, {1, -1});
  EXPECT_EQ(controller->RunningSequences("ShootBall"), 1);
  EXPECT_EQ(controller->guideLine()->positionCount(), 0);
  EXPECT_FALSE(controller->swipeEnabled());
  ASSERT_TRUE(FinishTurn());
  EXPECT_EQ(field->shootCount, stage) << "no new line after a doubled volley";
  EXPECT_FALSE(controller->isDoubleActivate);
  FireUp();
  ASSERT_TRUE(FinishTurn());
  EXPECT_EQ(field->shootCount, stage + 1) << "the next volley advances the field again";
}

TEST_F(VolleyTest, AfterABigBallVolleyTheLiftedFirstBallCanBeAimedAgain) {
  OpenPlay();
  RemovePickups();
  MenuManager::CountItem4 = 1;
  controller->itemManagerSc->BigBallFunc();
  ASSERT_TRUE(controller->isBigBallActivate);
  // The grown first ball overlaps the wall and is pushed out; it must stay put and aimable.
  game.Frames(60);
  EXPECT_TRUE(bottom->isBallStickBottom);
  EXPECT_NEAR(Velocity(controller->firstBallObj.get()).Length(), 0, 1e-3f);
  controller->ballCount = 3;
  std::set<uint64_t> seen{Key(controller->firstBallObj.get())};
  FireUp();
  ASSERT_TRUE(game.FramesUntil(
      [&] {
        for (Object* b : Balls())
          if (seen.insert(Key(b)).second) {
            EXPECT_EQ(b->localScale(), (Vec3{kBigBallScale, kBigBallScale, 1}));
          }
        return !VolleyRunning();
      },
      60 * 30));
  EXPECT_EQ(seen.size(), 4u);
  Object* first = controller->firstBallObj.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->localScale(), (Vec3{kBallScale, kBallScale, 1}));
  EXPECT_FLOAT_EQ(first->position().y, -3.4f);
  EXPECT_FALSE(controller->isBigBallActivate);
  // The lift ends the ball's contact with the bottom wall; aiming must stay open all the same.
  game.Frames(10);
  EXPECT_TRUE(bottom->isBallStickBottom);
  Vec3 launch = first->position();
  FireUp();
  game.Frames(30);
  EXPECT_NEAR(controller->shootPos.y, launch.y, 1e-4f);
  EXPECT_NEAR(controller->shootPos.x, launch.x, 1e-4f);
}

// The developer's stress volley: fired by itself as soon as aiming opens, every ball in flight at
// once, at 4x, and the turn ends as any turn does with every ball inside the field.
TEST_F(VolleyTest, TheDevelopersStressVolleyHasEveryBallInFlightAtOnce) {
  auto dev = std::make_unique<DevVolley>();
  dev->balls = 300;
  game.rt().Install(std::move(dev));
  size_t mostInFlight = 0;
  ASSERT_TRUE(game.FramesUntil(
      [&] {
        mostInFlight = std::max(mostInFlight, Balls().size());
        return controller->shootBallCount == 300 && mostInFlight >= 300;
      },
      60 * 5));
  EXPECT_EQ(game.rt().gameSpeed(), 4);
  EXPECT_EQ(BallsOutsideUntilTurnEnds(), 0);
  game.Frames(1);  // the fast-forward sees the turn's end at its next frame
  EXPECT_EQ(game.rt().gameSpeed(), 1);
  EXPECT_FALSE(controller->isGameOver);
  EXPECT_TRUE(bottom->isBallStickBottom);
}

// The first difference between two draw lists, item by item and corner by corner ("" if none).
std::string FirstDifference(const DrawList& a, const DrawList& b) {
  if (a.items.size() != b.items.size()) return "item counts differ";
  if (a.vertices.size() != b.vertices.size()) return "vertex counts differ";
  if (a.indices != b.indices) return "indices differ";
  auto same = [](Vec2 p, Vec2 q) { return p.x == q.x && p.y == q.y; };
  for (size_t i = 0; i < a.vertices.size(); ++i) {
    const DrawVertex &p = a.vertices[i], &q = b.vertices[i];
    if (!same(p.position, q.position) || !(p.color == q.color) || !same(p.uv, q.uv))
      return "vertex " + std::to_string(i) + " differs";
  }
  for (size_t i = 0; i < a.items.size(); ++i) {
    const DrawItem &p = a.items[i], &q = b.items[i];
    bool equal = p.kind == q.kind && p.key.layer == q.key.layer && p.key.order == q.key.order &&
                 p.key.depth == q.key.depth && p.sequence == q.sequence && p.picture == q.picture &&
                 p.color == q.color && p.additive == q.additive && same(p.center, q.center) &&
                 same(p.size, q.size) && p.rotation == q.rotation && p.u0 == q.u0 && p.v0 == q.v0 &&
                 p.u1 == q.u1 && p.v1 == q.v1 && p.flipX == q.flipX && p.flipY == q.flipY &&
                 p.text == q.text && p.fontPixels == q.fontPixels && p.rect.x == q.rect.x &&
                 p.rect.y == q.rect.y && p.rect.width == q.rect.width &&
                 p.rect.height == q.rect.height && p.anchor == q.anchor && p.wrap == q.wrap &&
                 p.bold == q.bold && p.firstVertex == q.firstVertex &&
                 p.vertexCount == q.vertexCount && p.firstIndex == q.firstIndex &&
                 p.indexCount == q.indexCount && p.source == q.source &&
                 p.raycastTarget == q.raycastTarget;
    if (!equal) return "item " + std::to_string(i) + " differs";
  }
  return "";
}

// Hundreds of balls and their trails under the game's UI: the list built on several threads is
// the one built on one, item for item; a list built again into the same room (last frame's items
// overwritten) comes out the same too.
TEST_F(VolleyTest, TheStressVolleysDrawListIsTheSameOnOneThreadAndOnSeveral) {
  auto dev = std::make_unique<DevVolley>();
  dev->balls = 300;
  game.rt().Install(std::move(dev));
  ASSERT_TRUE(game.FramesUntil([&] { return Balls().size() >= 300; }, 60 * 5));
  DrawList several;
  several.buildThreads = 4;
  for (int frame = 0; frame < 3; ++frame) {
    game.Frames(2);
    DrawList one;
    one.buildThreads = 1;
    BuildDrawList(&game.scene(), 540, 960, &one);
    BuildDrawList(&game.scene(), 540, 960, &several);
    ASSERT_GT(one.items.size(), 1500u) << "every ball's pictures and trail";
    EXPECT_TRUE(std::any_of(one.items.begin(), one.items.end(), [](const DrawItem& item) {
      return item.kind == DrawItem::Kind::Text;
    })) << "the UI's labels are in the list";
    EXPECT_EQ(FirstDifference(one, several), "") << "frame " << frame;
  }
}

}  // namespace
}  // namespace kubrelo
