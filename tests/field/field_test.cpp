// The block field through the real game scene: the lines the difficulty curve makes, the moves
// down where the game is lost, hits and pickups, and the reward of a game over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_scripting.h"
#include "field/block_default.h"
#include "field/block_manager.h"
#include "game/ball_default.h"
#include "game/game_harness.h"
#include "game/touch_contol.h"
#include "items/item_manager.h"
#include "menu/menu_manager.h"

namespace kubrelo {
namespace {

using testing::GameHarness;

class FieldTest : public ::testing::Test {
 protected:
  explicit FieldTest(uint64_t seed = 1) : game(seed) {}
  void SetUp() override {
    game.Load("MainScene");
    controller = game.Find<TouchContol>();
    field = game.Find<BlockManager>();
    ASSERT_TRUE(controller && field);
  }
  /// Runs until the start overlay has gone and the first line has finished its move.
  void OpenPlay() {
    ASSERT_TRUE(game.FramesUntil([&] { return controller->isGameStart; }, 200));
    Steps(12);
  }
  uint64_t StepCount() { return game.rt().time().physicsStepCount; }
  /// Runs frames until exactly n more physics steps have run.
  void Steps(int n) {
    uint64_t target = StepCount() + static_cast<uint64_t>(n);
    ASSERT_TRUE(game.FramesUntil([&] { return StepCount() >= target; }, 4 * n + 4));
    ASSERT_EQ(StepCount(), target);
  }
  Object& Field() { return field->object(); }
  std::vector<Object*> Children() {
    std::vector<Object*> out;
    for (int i = 0; i < Field().childCount(); ++i) out.push_back(Field().GetChild(i));
    return out;
  }
  /// One more turn of the field without a volley: a new line and the move down, to its end.
  void Turn() {
    field->CreateBlockLineAndMove();
    Steps(12);
  }
  /// Removes every object of the field and lets the removal take effect.
  void ClearField() {
    for (Object* o : Children()) game.scene().Destroy(o);
    game.Frames(1);
  }
  /// A ball of the equipped skin at `from`, flying with `velocity`, as the volley makes them.
  Object& LaunchBall(Vec2 from, Vec2 velocity) {
    Object& ball = game.scene().Instantiate(*controller->ballPrefab, {from.x, from.y, 0});
    ball.SetParent(controller->ballGroup.get(), true);
    ball.GetComponent<BallDefault>()->touchControlSc = controller;
    ball.GetComponent<Rigidbody2D>()->SetVelocity(velocity);
    return ball;
  }
  /// The newest object of the field with that tag, or null.
  Object* LastTagged(const char* tag) {
    Object* found = nullptr;
    for (Object* o : Children())
      if (o->CompareTag(tag)) found = o;
    return found;
  }
  int CountNamed(const std::string& name) { return game.scene().CountNamed(name); }
  static std::string Label(Object& block) {
    return block.GetComponent<BlockDefault>()->leftCountText->text;
  }
  int LogCount(const std::string& line) {
    const auto& lines = game.rt().log().lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }

  GameHarness game;
  TouchContol* controller = nullptr;
  BlockManager* field = nullptr;
};

TEST_F(FieldTest, TheFirstLineHoldsOneOrTwoOneHitBlocksAndAPickupAndReadsStageOne) {
  OpenPlay();
  EXPECT_EQ(field->shootCount, 1);
  EXPECT_EQ(field->shootCountText->text, "1");
  int blocks = 0, pickups = 0;
  std::set<float> columns;
  for (Object* o : Children()) {
    columns.insert(o->position().x);
    EXPECT_NEAR(o->position().y, 3.0f, 1e-5f) << "the line rests one row below where it was made";
    if (o->CompareTag("Block")) {
      ++blocks;
      EXPECT_EQ(o->GetComponent<BlockDefault>()->leftCount, 1);
      EXPECT_EQ(Label(*o), "1");
      EXPECT_EQ(o->localScale(), (Vec3{1, 0.75f, 0}));
    } else {
      EXPECT_EQ(o->tag(), "BonusBall");
      ++pickups;
      EXPECT_EQ(o->localScale(), (Vec3{1, 1, 0}));
      ASSERT_EQ(o->childCount(), 2) << "the ring and the display ball";
      // The display ball of the equipped skin shows in the ring and takes no part in play.
      Object* display = o->GetChild(1);
      EXPECT_EQ(display->name(), controller->ballPrefab->name() + "(Clone)");
      EXPECT_FALSE(display->GetComponent<CircleCollider2D>()->enabled());
      EXPECT_FALSE(display->GetComponent<BallDefault>()->enabled());
      EXPECT_EQ(display->GetChild(0)->localPosition(), (Vec3{0, -1.15f, 0}));
      Vec3 shown = display->GetChild(0)->position();
      EXPECT_NEAR(shown.x, o->position().x, 1e-4f);
      EXPECT_NEAR(shown.y, o->position().y, 1e-4f);
    }
  }
  EXPECT_GE(blocks, 1);
  EXPECT_LE(blocks, 2);
  EXPECT_EQ(pickups, 1);
  EXPECT_EQ(columns.size(), Children().size());
}

// How a line comes out, worked out from the pass rule itself: every column draws once for a
// block and, when it takes none, once more for the pickup; passes repeat until the line has a
// block and its pickup. The chances of each number of blocks and of each pickup column.
struct LineOdds {
  std::map<int, double> blocks;
  std::map<int, double> pickupColumn;
};

LineOdds WorkOutLines(double p, int maxBlocks) {
  struct State {
    int used = 0, blocks = 0, pickup = -1;  // the pickup's column, -1 for none yet
    bool operator<(const State& o) const {
      return std::tie(used, blocks, pickup) < std::tie(o.used, o.blocks, o.pickup);
    }
  };
  std::map<State, double> open{{State{}, 1.0}};
  LineOdds odds;
  double remaining = 1.0;
  for (int pass = 0; pass < 400 && remaining > 1e-12; ++pass) {
    for (int j = 0; j < 6; ++j) {
      std::map<State, double> next;
      for (auto [s, w] : open) {
        bool free = !(s.used >> j & 1);
        double fallThrough = w;  // the weight that reaches the second, pickup draw
        if (s.blocks < maxBlocks && free) {
          State b = s;
          b.used |= 1 << j;
          ++b.blocks;
          next[b] += w * p;
          fallThrough = w * (1 - p);
        }
        if (s.pickup < 0 && free) {
          State k = s;
          k.used |= 1 << j;
          k.pickup = j;
          next[k] += fallThrough * p;
          next[s] += fallThrough * (1 - p);
        } else {
          next[s] += fallThrough;
        }
      }
      open.swap(next);
    }
    for (auto it = open.begin(); it != open.end();) {
      if (it->first.blocks > 0 && it->first.pickup >= 0) {
        odds.blocks[it->first.blocks] += it->second;
        odds.pickupColumn[it->first.pickup] += it->second;
        remaining -= it->second;
        it = open.erase(it);
      } else {
        ++it;
      }
    }
  }
  return odds;
}

/// Pearson's statistic of counts against chances, cells expected below 5 pooled into one, and
/// whether it stays under the 0.1 % point of its degrees of freedom.
bool FitsOdds(const std::map<int, int>& seen, const std::map<int, double>& odds, int total,
              std::string* why) {
  static constexpr double kCritical[] = {0, 10.83, 13.82, 16.27, 18.47, 20.52};
  double chi2 = 0, pooledSeen = 0, pooledExpected = 0;
  int cells = 0;
  std::string table;
  for (auto [k, w] : odds) {
    double e = w * total;
    double o = seen.count(k) ? seen.at(k) : 0;
    table += " " + std::to_string(k) + ": " + std::to_string(static_cast<int>(o)) + "/" +
             std::to_string(e);
    if (e < 5) {
      pooledSeen += o;
      pooledExpected += e;
      continue;
    }
    chi2 += (o - e) * (o - e) / e;
    ++cells;
  }
  if (pooledExpected >= 1) {
    chi2 += (pooledSeen - pooledExpected) * (pooledSeen - pooledExpected) / pooledExpected;
    ++cells;
  }
  *why = "chi2 " + std::to_string(chi2) + " over" + table;
  return cells < 2 || chi2 < kCritical[std::min(cells - 1, 5)];
}

TEST(FieldPassRule, TheWorkedOutOddsAreWhole) {
  for (auto [p, max] : {std::pair{0.3, 2}, {0.3, 3}, {0.9, 3}}) {
    double blocks = 0, columns = 0;
    LineOdds odds = WorkOutLines(p, max);
    for (auto [k, w] : odds.blocks) blocks += w;
    for (auto [k, w] : odds.pickupColumn) columns += w;
    EXPECT_NEAR(blocks, 1.0, 1e-9);
    EXPECT_NEAR(columns, 1.0, 1e-9);
  }
}

TEST_F(FieldTest, EveryLineHoldsOnePickupAndUpToMaxBlocksInDistinctColumnsAsThePassRuleDeals) {
  OpenPlay();
  ClearField();
  controller->isGameOver = true;  // lines are still made and counted, but nothing moves
  struct Case {
    int shootCount;
    double p;
    int maxBlocks;
  };
  const int kLines = 1000;
  for (Case c :
       {Case{0, 0.3, 2}, {8, 0.3, 2}, {9, 0.3, 3}, {49, 0.4, 3}, {149, 0.6, 3}, {299, 0.9, 3}}) {
    SCOPED_TRACE("shootCount " + std::to_string(c.shootCount));
    std::map<int, int> seen, pickupSeen;
    for (int line = 0; line < kLines; ++line) {
      ClearField();
      int first = Field().childCount();
      field->shootCount = c.shootCount;
      field->CreateBlockLineAndMove();
      ASSERT_EQ(field->shootCount, c.shootCount + 1);
      int blocks = 0, pickups = 0, pickupColumn = -1;
      std::set<float> columns;
      for (int i = first; i < Field().childCount(); ++i) {
        Object* o = Field().GetChild(i);
        if (o->name() == "Block02(Clone)") continue;
        float x = o->position().x;
        ASSERT_NEAR(x - std::round(x - 0.5f) - 0.5f, 0.0f, 1e-5f) << "a column centre";
        ASSERT_GE(x, -2.5f);
        ASSERT_LE(x, 2.5f);
        ASSERT_EQ(o->position().y, 3.75f);
        columns.insert(x);
        if (o->CompareTag("BonusBall")) {
          ++pickups;
          pickupColumn = static_cast<int>(std::lround(x + 2.5f));
        } else {
          ++blocks;
          ASSERT_EQ(o->GetComponent<BlockDefault>()->leftCount, c.shootCount + 1);
        }
      }
      ASSERT_EQ(pickups, 1);
      ASSERT_GE(blocks, 1);
      ASSERT_LE(blocks, c.maxBlocks);
      ASSERT_EQ(static_cast<int>(columns.size()), blocks + pickups) << "one object per column";
      ++seen[blocks];
      ++pickupSeen[pickupColumn];
    }
    ClearField();
    LineOdds odds = WorkOutLines(c.p, c.maxBlocks);
    std::string why;
    EXPECT_TRUE(FitsOdds(seen, odds.blocks, kLines, &why)) << "blocks per line, " << why;
    EXPECT_TRUE(FitsOdds(pickupSeen, odds.pickupColumn, kLines, &why)) << "pickup column, " << why;
  }
}

TEST_F(FieldTest, TheDifficultyCurveChangesAtEachBoundary) {
  struct Row {
    int n;
    float p, q;
    int maxBlocks;
  };
  const Row rows[] = {
      {1, 0.3f, 0, 2},       {9, 0.3f, 0, 2},       {10, 0.3f, 0, 3},      {49, 0.3f, 0, 3},
      {50, 0.4f, 0.3f, 3},   {99, 0.4f, 0.3f, 3},   {100, 0.5f, 0.35f, 3}, {149, 0.5f, 0.35f, 3},
      {150, 0.6f, 0.4f, 3},  {199, 0.6f, 0.4f, 3},  {200, 0.7f, 0.45f, 3}, {249, 0.7f, 0.45f, 3},
      {250, 0.8f, 0.5f, 3},  {299, 0.8f, 0.5f, 3},  {300, 0.9f, 0.55f, 3}, {349, 0.9f, 0.55f, 3},
      {350, 0.9f, 0.6f, 3},  {400, 0.9f, 0.65f, 3}, {450, 0.9f, 0.7f, 3},  {499, 0.9f, 0.7f, 3},
      {500, 0.9f, 0.75f, 3}, {549, 0.9f, 0.75f, 3}, {550, 0.9f, 0.8f, 3},  {5000, 0.9f, 0.8f, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("n " + std::to_string(r.n));
    field->shootCount = r.n - 1;
    EXPECT_EQ(field->BlockHP(), r.n);
    EXPECT_EQ(field->MaxBlockCount(), r.maxBlocks);
    EXPECT_EQ(field->RandomNumFloat(), r.p);
    EXPECT_EQ(field->SpecialBlockChance(), r.q);
  }
  // The draw logs its chance as a plain decimal number.
  field->shootCount = 120;
  field->RandomNum02();
  EXPECT_EQ(game.rt().log().lines().back(), "0.35");
}

TEST_F(FieldTest, TheSpecialBlockComesFromStage52OnlyAndNeverTwice) {
  OpenPlay();
  ClearField();
  controller->isGameOver = true;
  int logged = LogCount("0.3");
  for (int i = 0; i < 150; ++i) {
    field->shootCount = 50;
    field->CreateBlockLineAndMove();
  }
  EXPECT_EQ(CountNamed("Block02(Clone)"), 0);
  EXPECT_EQ(LogCount("0.3"), logged) << "at shootCount 50 the chance is not even drawn";

  int tries = 0;
  while (CountNamed("Block02(Clone)") == 0 && tries < 100) {
    field->shootCount = 51;
    field->CreateBlockLineAndMove();
    ++tries;
  }
  ASSERT_EQ(CountNamed("Block02(Clone)"), 1);
  EXPECT_EQ(LogCount("0.3"), logged + tries);
  Object* special = Field().FindChild("Block02(Clone)");
  EXPECT_EQ(special->parent(), &Field());
  EXPECT_EQ(special->position(), (Vec3{0, 0, 0}));
  EXPECT_EQ(special->rotation(), 45.0f);
  EXPECT_EQ(special->GetComponent<BlockDefault>()->leftCount, 102);
  EXPECT_EQ(Label(*special), "102");
  EXPECT_EQ(field->shootCountText->text, "52");

  int loggedNow = static_cast<int>(game.rt().log().lines().size());
  for (int i = 0; i < 100; ++i) {
    field->shootCount = 600;  // q 0.8
    field->CreateBlockLineAndMove();
  }
  EXPECT_EQ(CountNamed("Block02(Clone)"), 1);
  EXPECT_EQ(static_cast<int>(game.rt().log().lines().size()), loggedNow)
      << "no chance drawn or logged";
  EXPECT_EQ(field->shootCountText->text, "601");
  field->shootCount = 1233;
  field->CreateBlockLineAndMove();
  EXPECT_EQ(field->shootCountText->text, "1,234");
}

TEST_F(FieldTest, TheSpecialBlockWaitsOneTurnAtTheCentreAndEndsTheGameAtItsSixthMove) {
  OpenPlay();
  while (CountNamed("Block02(Clone)") == 0) {
    ClearField();
    field->shootCount = 51;
    field->CreateBlockLineAndMove();
  }
  Steps(12);
  Object* special = Field().FindChild("Block02(Clone)");
  EXPECT_EQ(special->position(), (Vec3{0, 0, 0})) << "not moved in the turn that made it";
  EXPECT_EQ(special->localScale(), (Vec3{1, 1, 0}));
  // Keep the special block alone, so that no line of this set-up can end the game first.
  for (Object* o : Children())
    if (o != special) game.scene().Destroy(o);
  game.Frames(1);
  for (int move = 1; move <= 5; ++move) {
    Turn();
    EXPECT_NEAR(special->position().y, -0.75f * static_cast<float>(move), 1e-4f);
    ASSERT_FALSE(controller->isGameOver) << "move " << move;
  }
  Turn();
  EXPECT_TRUE(controller->isGameOver);
  EXPECT_TRUE(controller->ResultPenalPrefab->activeSelf());
}

TEST_F(FieldTest, ALineRestsAtTheTenthRowAndItsEleventhMoveEndsTheGame) {
  OpenPlay();
  std::vector<Object*> first;
  for (Object* o : Children())
    if (o->CompareTag("Block")) first.push_back(o);
  for (int move = 2; move <= 10; ++move) Turn();
  for (Object* o : first) EXPECT_NEAR(o->position().y, -3.75f, 1e-4f);
  EXPECT_FALSE(controller->isGameOver);
  Turn();
  EXPECT_TRUE(controller->isGameOver);
  EXPECT_TRUE(controller->ResultPenalPrefab->activeSelf());
  EXPECT_EQ(controller->result_LastStageText->text, "STAGE 11");
}

TEST_F(FieldTest, APickupCarriedBelowTheLimitIsCollectedForThePlayer) {
  OpenPlay();
  Object* pickup = nullptr;
  for (Object* o : Children()) {
    if (o->CompareTag("BonusBall"))
      pickup = o;
    else
      game.scene().Destroy(o);  // the first line's blocks would end the game at the same move
  }
  game.Frames(1);  // let the removal take effect first
  Ref<Object> kept = pickup;
  for (int move = 2; move <= 10; ++move) Turn();
  ASSERT_TRUE(kept);
  EXPECT_NEAR(kept->position().y, -3.75f, 1e-4f);
  int balls = controller->ballCount;
  Turn();
  EXPECT_FALSE(kept) << "collected and removed";
  EXPECT_EQ(controller->ballCount, balls + 1);
  EXPECT_EQ(controller->shootBallRemainText->text, "x" + std::to_string(balls + 1));
  EXPECT_FALSE(controller->isGameOver);
}

TEST_F(FieldTest, SeveralObjectsPastTheLimitEndTheGameOnceAndStopEveryMove) {
  OpenPlay();
  Turn();
  for (Object* o : Children()) o->SetPosition({o->position().x, -3.75f, 0});
  int before = MenuManager::currency0;
  field->CreateBlockLineAndMove();  // stage 3
  Steps(12);
  ASSERT_TRUE(controller->isGameOver);
  EXPECT_EQ(MenuManager::currency0, before + 3) << "paid once";
  EXPECT_EQ(field->RunningSequences("MoveBlock"), 0);
  EXPECT_EQ(field->RunningSequences("IncBlockScale"), 0);
  // The objects whose end test never ran stay where they are: past the limit, not collected.
  int below = 0;
  for (Object* o : Children()) below += o->position().y < -4.25f;
  EXPECT_GE(below, 2);
  EXPECT_TRUE(controller->ResultPenalPrefab->activeInHierarchy());
  EXPECT_EQ(controller->result_LastStageText->text, "STAGE 3");
}

// A block broken part-way through a move of the field (a ball of a volley fired at once, or the
// pierce item) is gone before the move ends: every other object still moves as one with the
// field and ends exactly one row down (or up) in its own column, none in a neighbour's cell.
TEST_F(FieldTest, ABlockBrokenWhileTheFieldMovesLeavesEveryOtherObjectInItsOwnCell) {
  OpenPlay();
  Turn();
  Turn();
  for (bool up : {false, true}) {
    SCOPED_TRACE(up ? "move-up" : "move down");
    if (up) {
      MenuManager::CountItem1 = 1;
      game.Find<ItemManager>()->MoveUpFunc();
    } else {
      field->CreateBlockLineAndMove();
    }
    std::vector<std::pair<Ref<Object>, Vec3>> start;
    for (Object* o : Children()) start.emplace_back(o, o->position());
    Steps(4);
    auto broken = std::find_if(start.begin(), start.end(),
                               [](const auto& s) { return s.first->CompareTag("Block"); });
    ASSERT_NE(broken, start.end());
    broken->first->GetComponent<BlockDefault>()->DestroyBlock01();
    Steps(8);
    game.Frames(1);
    EXPECT_FALSE(broken->first);
    for (auto it = start.begin(); it != start.end(); ++it) {
      if (it == broken) continue;
      const auto& [o, from] = *it;
      Vec3 to = from + Vec3{0, up ? 0.75f : -0.75f, 0};
      if (to.y > 3.5f) {
        EXPECT_FALSE(o) << "over the top limit";
        continue;
      }
      ASSERT_TRUE(o);
      EXPECT_NEAR(o->position().x, to.x, 1e-4f) << o->name();
      EXPECT_NEAR(o->position().y, to.y, 1e-4f) << o->name();
    }
  }
}

TEST_F(FieldTest, ANewObjectGrowsFromNothingOverElevenSteps) {
  OpenPlay();
  int firstNew = Field().childCount();
  field->CreateBlockLineAndMove();
  std::vector<Ref<Object>> fresh;
  for (int i = firstNew; i < Field().childCount(); ++i) fresh.emplace_back(Field().GetChild(i));
  for (const auto& o : fresh) EXPECT_EQ(o->localScale(), (Vec3{0, 0, 0}));
  for (int step = 1; step <= 11; ++step) {
    Steps(1);
    float f = 0.1f * static_cast<float>(std::min(step, 10));
    for (const auto& o : fresh) {
      Vec3 target = o->CompareTag("Block") ? Vec3{1, 0.75f, 0} : Vec3{1, 1, 0};
      EXPECT_NEAR(o->localScale().x, target.x * f, 1e-5f) << "step " << step;
      EXPECT_NEAR(o->localScale().y, target.y * f, 1e-5f) << "step " << step;
      EXPECT_EQ(o->localScale().z, 0);
    }
  }
  for (const auto& o : fresh)
    EXPECT_EQ(o->localScale(), o->CompareTag("Block") ? (Vec3{1, 0.75f, 0}) : (Vec3{1, 1, 0}));
}

TEST_F(FieldTest, BallsTakeTheirPowerOffABlockAndBreakItWithABurst) {
  OpenPlay();
  Object* block = LastTagged("Block");
  ASSERT_NE(block, nullptr);
  Ref<Object> target = block;
  Vec3 at = block->position();
  block->GetComponent<BlockDefault>()->leftCount = 5;
  controller->ballPower = 3;
  Ref<Object> ball = &LaunchBall({at.x, 0}, {0, 12});
  ASSERT_TRUE(game.FramesUntil([&] { return Label(*target) != "1"; }, 120));
  EXPECT_EQ(target->GetComponent<BlockDefault>()->leftCount, 2);
  EXPECT_EQ(Label(*target), "2");
  if (ball) game.scene().Destroy(ball.get());
  EXPECT_EQ(CountNamed("Ef_block(Clone)"), 0);
  LaunchBall({at.x, 0}, {0, 12});
  ASSERT_TRUE(game.FramesUntil([&] { return !target; }, 120));
  ASSERT_EQ(CountNamed("Ef_block(Clone)"), 1);
  EXPECT_EQ(game.scene().Find("Ef_block(Clone)")->position(), at);
}

TEST_F(FieldTest, TheSpecialBlockBreaksWithoutABurst) {
  OpenPlay();
  ClearField();
  field->shootCount = 60;
  field->CreateBlock02();
  Steps(12);
  Ref<Object> special = Field().FindChild("Block02(Clone)");
  ASSERT_TRUE(special);
  EXPECT_EQ(Label(*special), "120");
  special->GetComponent<BlockDefault>()->leftCount = 2;
  controller->ballPower = 2;
  LaunchBall({0, -3}, {0, 12});
  ASSERT_TRUE(game.FramesUntil([&] { return !special; }, 120));
  game.Frames(2);
  EXPECT_EQ(CountNamed("Ef_block(Clone)"), 0);
}

// One ball, and two balls entering in the same step: either way the pickup gives one ball.
TEST_F(FieldTest, BallsThroughAPickupAddOneBallAndFlyOn) {
  OpenPlay();
  for (std::vector<float> offsets : {std::vector<float>{0}, {-0.05f, 0.05f}}) {
    SCOPED_TRACE(std::to_string(offsets.size()) + " balls");
    ClearField();
    Turn();  // one fresh line with its pickup, nothing in the way, the last puff long gone
    Ref<Object> pickup = LastTagged("BonusBall");
    ASSERT_TRUE(pickup);
    Vec3 at = pickup->position();
    int balls = controller->ballCount;
    std::vector<Ref<Object>> launched;
    for (float dx : offsets) launched.emplace_back(&LaunchBall({at.x + dx, 0}, {0, 12}));
    Vec3 ballAt;
    ASSERT_TRUE(game.FramesUntil(
        [&] {
          if (launched[0]) ballAt = launched[0]->position();
          return !pickup;
        },
        120));
    EXPECT_EQ(controller->ballCount, balls + 1);
    ASSERT_EQ(CountNamed("Ef_ball(Clone)"), 1);
    Vec3 puff = game.scene().Find("Ef_ball(Clone)")->position();
    EXPECT_NEAR(puff.x, at.x + offsets[0], 0.05f);
    EXPECT_NEAR(puff.y, ballAt.y - 0.2f, 0.3f);
    for (const auto& ball : launched) {
      ASSERT_TRUE(ball);
      EXPECT_GT(ball->GetComponent<Rigidbody2D>()->velocity().y, 11.0f)
          << "the trigger does not slow the ball";
    }
    // Up through the pickup's place towards the top wall.
    for (const auto& ball : launched)
      EXPECT_TRUE(game.FramesUntil([&] { return ball->position().y > at.y + 0.6f; }, 10))
          << "passed on through";
    EXPECT_EQ(controller->ballCount, balls + 1);
    for (const auto& ball : launched) game.scene().Destroy(ball.get());
    game.Frames(30);
  }
}

TEST_F(FieldTest, ABlockKnockedByAnotherComesLooseUntilTheNextBallFreezesIt) {
  OpenPlay();
  ClearField();
  Turn();
  // Two lines: the upper one is pushed down onto the lower one by a loose block of its own.
  Turn();
  Object* lower = nullptr;
  Object* upper = nullptr;
  for (Object* o : Children()) {
    if (!o->CompareTag("Block")) continue;
    if (o->position().y < 2.5f && !lower) lower = o;
  }
  ASSERT_NE(lower, nullptr);
  for (Object* o : Children())
    if (o->CompareTag("Block") && o->position().y > 2.5f) upper = o;
  ASSERT_NE(upper, nullptr);
  Rigidbody2D* upperBody = upper->GetComponent<Rigidbody2D>();
  upperBody->SetBodyType(RigidbodyType2D::Dynamic);
  upper->SetPosition({lower->position().x, lower->position().y + 1.0f, 0});
  upperBody->SetVelocity({0, -3});
  Rigidbody2D* body = lower->GetComponent<Rigidbody2D>();
  ASSERT_TRUE(game.FramesUntil([&] { return body->bodyType() == RigidbodyType2D::Dynamic; }, 60));
  EXPECT_EQ(body->constraints(), RigidbodyConstraints2D::None);
  upperBody->SetVelocity({0, 0});
  game.scene().Destroy(upper);
  controller->ballPower = 1;
  lower->GetComponent<BlockDefault>()->leftCount = 50;
  Vec3 at = lower->position();
  LaunchBall({at.x, at.y - 2.5f}, {0, 12});
  ASSERT_TRUE(
      game.FramesUntil([&] { return lower->GetComponent<BlockDefault>()->leftCount < 50; }, 120));
  EXPECT_EQ(body->constraints(), RigidbodyConstraints2D::FreezeAll);
  EXPECT_EQ(body->bodyType(), RigidbodyType2D::Dynamic);
  Vec3 frozenAt = lower->position();
  game.Frames(20);
  EXPECT_EQ(lower->position(), frozenAt) << "frozen in place";
}

// Game over at a chosen stage: one block sits on the last row, and the next line's move
// carries it past the limit.
class RewardTest : public FieldTest {
 protected:
  void EndGameAtStage(int stage) {
    Object* block = LastTagged("Block");
    ASSERT_NE(block, nullptr);
    block->SetPosition({block->position().x, -3.75f, 0});
    field->shootCount = stage - 1;
    field->CreateBlockLineAndMove();
    Steps(12);
    ASSERT_TRUE(controller->isGameOver);
    ASSERT_EQ(field->shootCount, stage);
  }
  /// Fires the one ball straight up through an empty field and waits for the volley's end.
  void EmptyFieldVolley() {
    ClearField();
    Vec3 from = controller->firstBallObj->position();
    game.Drag({from.x, -3}, {from.x + 0.3f, 0});
    ASSERT_TRUE(
        game.FramesUntil([&] { return controller->RunningSequences("ShootBall") == 0; }, 60 * 20));
    Steps(12);
  }
};

// The panel pays what it shows: the stage's reward and 100 for every volley that emptied the
// field (stage 150 after two: 750 + 200).
TEST_F(RewardTest, GameOverPaysAndShowsTheStageRewardWithTheEmptyFieldBonus) {
  OpenPlay();
  EmptyFieldVolley();
  EmptyFieldVolley();
  ASSERT_EQ(controller->ballCleanUps(), 2);
  struct Case {
    int stage, paid, shown;
  };
  // Each game after the first is the continued one: it is paid again, in full.
  for (Case c : {Case{150, 950, 950},
                 {12, 212, 212},
                 {99, 299, 299},
                 {100, 700, 700},
                 {199, 1195, 1195},
                 {200, 2200, 2200},
                 {500, 25200, 25200}}) {
    SCOPED_TRACE("stage " + std::to_string(c.stage));
    int before = MenuManager::currency0;
    EndGameAtStage(c.stage);
    EXPECT_EQ(MenuManager::currency0, before + c.paid);
    EXPECT_EQ(controller->result_LastStageText->text, "STAGE " + std::to_string(c.stage));
    EXPECT_EQ(controller->result_Currency0Text->text, "x " + std::to_string(c.shown));
    EXPECT_EQ(controller->result_Currency1Text->text, "0");
    EXPECT_EQ(controller->currency0Text->text, std::to_string(MenuManager::currency0));
    EXPECT_TRUE(controller->ResultPenalPrefab->activeInHierarchy());
    if (Result<void> pressed = PressWidget(game.scene(), "ContinueButton"); !pressed)
      FAIL() << pressed.error();
    game.Frames(1);
    ASSERT_FALSE(controller->isGameOver);
    EXPECT_FALSE(controller->ResultPenalPrefab->activeInHierarchy());
    Steps(12);
    if (Field().childCount() == 0) Turn();
  }
}

}  // namespace
}  // namespace kubrelo
