// The item bar through its buttons: which items can be pressed when, what a use spends and saves,
// and what each effect does to the field and the first ball.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/physics/collider_2d.h"
#include "field/block_default.h"
#include "game/ball_scale.h"
#include "items/item_game.h"

namespace kubrelo {
namespace {

using testing::ItemGame;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One game over several turns: item 2 and item 5 have no stock, items 1, 3 and 4 some. Every use
// turns the whole bar off until the end of the next volley; then only the items neither used nor
// out of stock come back. Each use takes exactly one off the Profile and the save file shows it
// in the same frame.
TEST(ItemBarTest, StockAndOncePerGameDecideTheButtonsOverAGame) {
  ItemGame g({2, 0, 3, 1, 0});
  bool emptyEverOn = false;
  auto watch = [&] { emptyEverOn |= g.ItemButton(2).interactable || g.ItemButton(5).interactable; };

  g.game.Frames(1);
  EXPECT_EQ(g.Enabled(), "10110");  // already while the start overlay fades
  g.OpenPlay();
  EXPECT_EQ(g.Enabled(), "10110");

  // Pressing an item without stock does nothing.
  g.PressItem(2);
  EXPECT_EQ(g.Stock()[1], 0);
  EXPECT_FALSE(g.controller->isPierceActivate);

  struct Use {
    int item;
    std::array<int, 5> stockAfter;
    const char* barAfterVolley;
  };
  const Use uses[] = {
      {1, {1, 0, 3, 1, 0}, "00110"},  // move-up: one left, but used in this game
      {3, {1, 0, 2, 1, 0}, "00010"},  // double: two left, used
      {4, {1, 0, 2, 0, 0}, "00000"},  // big ball: the last one
  };
  for (const Use& use : uses) {
    SCOPED_TRACE("item " + std::to_string(use.item));
    g.PressItem(use.item);
    EXPECT_EQ(g.Enabled(), "00000");
    EXPECT_EQ(g.Stock(), use.stockAfter);
    EXPECT_EQ(g.SavedStock(), use.stockAfter);  // saved at once
    EXPECT_TRUE(g.items->used(use.item));

    // A second press in the same turn spends nothing more.
    g.PressItem(use.item);
    EXPECT_EQ(g.Stock(), use.stockAfter);

    g.game.Frames(15);
    EXPECT_EQ(g.Enabled(), "00000");  // still off before the volley
    g.Fire();
    ASSERT_TRUE(g.VolleyRunning());
    bool onDuringVolley = false;
    g.game.FramesUntil(
        [&] {
          if (!g.VolleyRunning()) return true;
          watch();
          onDuringVolley |= g.Enabled() != "00000";
          return false;
        },
        60 * 40);
    ASSERT_FALSE(g.VolleyRunning());
    EXPECT_FALSE(onDuringVolley);
    EXPECT_EQ(g.Enabled(), use.barAfterVolley);
    ASSERT_FALSE(g.controller->isGameOver);
    g.game.Frames(15);
  }

  // A turn without any use: nothing comes back, the stock of the used items is untouched.
  g.Fire();
  g.game.FramesUntil(
      [&] {
        watch();
        return !g.VolleyRunning();
      },
      60 * 40);
  EXPECT_EQ(g.Enabled(), "00000");
  g.PressItem(1);  // used already, though one is left
  EXPECT_EQ(g.Stock(), (std::array<int, 5>{1, 0, 2, 0, 0}));
  EXPECT_EQ(g.SavedStock(), (std::array<int, 5>{1, 0, 2, 0, 0}));
  EXPECT_FALSE(emptyEverOn);
}

// An item pressed while the start overlay fades, before the first line: the stock is spent and
// saved, move-up has nothing to move, and the first line comes in as usual.
TEST(ItemBarTest, AnItemUsedBeforeTheFirstLineStillSpendsItsStock) {
  ItemGame g({1, 0, 0, 0, 0});
  g.game.Frames(1);
  ASSERT_EQ(g.field->object().childCount(), 0);
  g.PressItem(1);
  EXPECT_EQ(g.Stock()[0], 0);
  EXPECT_EQ(g.SavedStock()[0], 0);
  g.OpenPlay();
  ASSERT_GT(g.field->object().childCount(), 0);
  for (int i = 0; i < g.field->object().childCount(); ++i)
    EXPECT_NEAR(g.field->object().GetChild(i)->position().y, 3.0f, 1e-4f);
  EXPECT_EQ(g.Enabled(), "00000");
}

// A fired volley turns every button off, not only a used item.
TEST(ItemBarTest, FiringTurnsTheBarOffUntilTheVolleyEnds) {
  ItemGame g({1, 1, 1, 1, 1});
  g.OpenPlay();
  EXPECT_EQ(g.Enabled(), "11111");
  g.Fire();
  EXPECT_EQ(g.Enabled(), "00000");
  ASSERT_TRUE(g.FinishTurn());
  EXPECT_EQ(g.Enabled(), "11111");
  EXPECT_EQ(g.Stock(), (std::array<int, 5>{1, 1, 1, 1, 1}));
}

// Rows of the field by height in hundredths of a unit, with the tags in each.
std::map<int, std::vector<std::string>> Rows(BlockManager& field) {
  std::map<int, std::vector<std::string>> rows;
  for (int i = 0; i < field.object().childCount(); ++i) {
    Object* o = field.object().GetChild(i);
    if (o->removalPending()) continue;
    rows[static_cast<int>(std::lround(o->position().y * 100))].push_back(o->tag());
  }
  return rows;
}

// Move-up with the field at rest: everything rises one row and the top row, its pickup with it,
// goes over the top limit; the stage does not change.
TEST(ItemBarTest, MoveUpAtRestRemovesOnlyTheTopLineWithItsPickup) {
  ItemGame g({1, 0, 0, 0, 0});
  g.OpenPlay();
  g.Fire({0.9f, 0.15f});  // a flat shot: the first line should survive it
  ASSERT_TRUE(g.FinishTurn());
  g.game.Frames(20);
  auto before = Rows(*g.field);
  ASSERT_GE(before.size(), 2u);
  const int top = before.rbegin()->first;
  EXPECT_EQ(top, 300);  // the newest line rests at y 3.0
  ASSERT_NE(std::find(before[top].begin(), before[top].end(), "BonusBall"), before[top].end())
      << "the newest line should hold a pickup";
  int stage = g.field->shootCount;

  g.PressItem(1);
  g.game.Frames(20);
  auto after = Rows(*g.field);
  std::map<int, std::vector<std::string>> expected;
  for (auto& [row, tags] : before)
    if (row != top) expected[row + 75] = tags;
  for (auto* rows : {&after, &expected})
    for (auto& [row, tags] : *rows) std::sort(tags.begin(), tags.end());
  EXPECT_EQ(after, expected);
  EXPECT_EQ(g.field->shootCount, stage);
}

// Move-up pressed while the turn's move down is still under way, at its start (the bar comes back
// in the step that starts it) and part-way through: the move-up waits for the field to come to
// rest and then rises from there, as at rest. So the new line goes over the top limit, every older
// object stands exactly where it stood before the volley, and the next turn's line comes in on the
// row grid instead of landing on the top row.
TEST(ItemBarTest, MoveUpDuringTheMoveDownWaitsForTheFieldToRest) {
  auto onGrid = [](Object& o) {
    float rows = (3.0f - o.position().y) / 0.75f;
    return std::fabs(rows - std::round(rows)) < 1e-3f;
  };
  for (int delay : {0, 4, 8}) {
    SCOPED_TRACE("pressed " + std::to_string(delay) + " frames into the move down");
    ItemGame g({1, 0, 0, 0, 0});
    g.OpenPlay();
    // Blocks that no volley breaks keep the older lines in play for both turns.
    auto harden = [&] {
      for (const auto& child : g.field->object().children())
        if (auto* block = child->GetComponent<BlockDefault>()) block->leftCount = 1000;
    };
    harden();
    std::vector<std::pair<Ref<Object>, float>> before;
    for (const auto& child : g.field->object().children())
      before.emplace_back(child.get(), child->position().y);

    g.Fire({0.9f, 0.15f});
    ASSERT_TRUE(
        g.game.FramesUntil([&] { return g.field->RunningSequences("MoveBlock") > 0; }, 60 * 40));
    g.game.Frames(delay);
    ASSERT_GT(g.field->RunningSequences("MoveBlock"), 0) << "the move down should still run";
    ASSERT_TRUE(g.ItemButton(1).interactable);
    std::erase_if(
        before, [](const auto& b) { return !b.first || b.first->removalPending(); });  // collected
    ASSERT_FALSE(before.empty());
    g.PressItem(1);
    g.game.Frames(40);

    for (const auto& [o, y] : before) {
      if (!o || o->removalPending()) {
        ADD_FAILURE() << "an object of the older line went over the top";
        continue;
      }
      EXPECT_NEAR(o->position().y, y, 1e-4f) << o->name();
    }
    for (const auto& child : g.field->object().children()) {
      if (child->removalPending()) continue;
      bool old = std::any_of(before.begin(), before.end(),
                             [&](const auto& b) { return b.first.get() == child.get(); });
      EXPECT_TRUE(old) << child->name() << " of the new line is still in the field at y "
                       << child->position().y;
    }

    harden();
    g.Fire({-0.9f, 0.15f});
    ASSERT_TRUE(g.FinishTurn());
    g.game.Frames(20);
    std::map<std::pair<int, int>, std::string> cells;
    for (const auto& child : g.field->object().children()) {
      if (child->removalPending()) continue;
      EXPECT_TRUE(onGrid(*child)) << child->name() << " at y " << child->position().y
                                  << " is off the row grid";
      std::pair<int, int> cell{static_cast<int>(std::lround(child->position().x * 100)),
                               static_cast<int>(std::lround(child->position().y * 100))};
      auto [at, added] = cells.emplace(cell, child->name());
      EXPECT_TRUE(added) << child->name() << " lies on " << at->second << " at ("
                         << child->position().x << ", " << child->position().y << ")";
    }
  }
}

// Moves the field nine rows down (the newest line from 3.0 to -3.75), so that the next move down
// ends the game.
void BringFieldDown(ItemGame& g) {
  for (int i = 0; i < g.field->object().childCount(); ++i) {
    Object* o = g.field->object().GetChild(i);
    Vec3 p = o->position();
    o->SetPosition({p.x, p.y - 6.75f, p.z});
  }
}

// The free continue after a game over: the field rises a row, the game goes on, nothing is spent
// or saved, and it works for a second game over too.
TEST(ItemBarTest, AdMoveUpAfterGameOverLiftsTheFieldAndSpendsNothing) {
  ItemGame g({2, 2, 2, 2, 2});
  g.OpenPlay();
  const std::string savePath = g.game.dataDir() + "/" + Profile::kSaveFileName;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("game over " + std::to_string(round + 1));
    BringFieldDown(g);
    g.game.Frames(2);
    g.Fire({-0.9f, 0.2f});
    ASSERT_TRUE(g.FinishTurn());
    g.game.Frames(30);
    ASSERT_TRUE(g.controller->isGameOver);
    Object* panel = g.game.scene().Find("ResultPanel");
    ASSERT_TRUE(panel->activeInHierarchy());

    std::map<Object*, float> heights;
    for (int i = 0; i < g.field->object().childCount(); ++i)
      heights[g.field->object().GetChild(i)] = g.field->object().GetChild(i)->position().y;
    const std::string saved = FileBytes(savePath);
    auto stock = g.Stock();

    g.Press("ContinueButton");
    EXPECT_FALSE(g.controller->isGameOver);
    EXPECT_FALSE(panel->activeInHierarchy());
    g.game.Frames(20);
    for (auto& [o, y] : heights) {
      if (y + 0.75f > 3.5f) continue;  // cannot be at the top after a game over, but be exact
      EXPECT_NEAR(o->position().y, y + 0.75f, 1e-4f) << o->name();
    }
    EXPECT_EQ(g.Stock(), stock);
    EXPECT_EQ(FileBytes(savePath), saved);  // not saved
    EXPECT_EQ(g.Enabled(), "11111");  // the field has risen: the turn has ended, the bar is back
    for (int k = 1; k <= 5; ++k) EXPECT_FALSE(g.items->used(k));
  }
}

// Pierce: with the flag on a ball entering a block's trigger breaks it whatever its hit points;
// with the colliders off but the flag clear, the same passage leaves the block whole.
TEST(ItemBarTest, PierceBreaksAHundredPointBlockThroughItsTriggerOnlyWhileActive) {
  for (bool active : {true, false}) {
    SCOPED_TRACE(active ? "pierce active" : "pierce inactive");
    ItemGame g({0, 1, 0, 0, 0});
    g.OpenPlay();
    BlockDefault* block = nullptr;
    for (int i = 0; i < g.field->object().childCount() && !block; ++i)
      block = g.field->object().GetChild(i)->GetComponent<BlockDefault>();
    ASSERT_NE(block, nullptr);
    block->leftCount = 100;
    Ref<Object> target(&block->object());
    if (active) {
      g.PressItem(2);
      EXPECT_TRUE(g.controller->isPierceActivate);
      EXPECT_EQ(g.Stock()[1], 0);
    } else {
      g.field->RigidBodySwitch(false);  // the balls can reach the trigger, but no item is on
    }
    BoxCollider2D* box = target->GetComponent<BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->enabled());

    Vec3 ball = g.controller->firstBallObj->position();
    Vec3 b = target->position();
    Vec2 dir = Vec2{b.x - ball.x, b.y - ball.y};
    dir = dir * (1.0f / std::sqrt(dir.x * dir.x + dir.y * dir.y));
    g.Fire(dir);
    bool passed = g.game.FramesUntil([&] { return !target || target->removalPending(); }, 90);
    if (active) {
      EXPECT_TRUE(passed) << "the block should break as the ball enters it";
      // The first wall touch ends the effect while the volley still runs: solid blocks again.
      ASSERT_TRUE(g.game.FramesUntil([&] { return !g.controller->isPierceActivate; }, 300));
      EXPECT_TRUE(g.VolleyRunning());
      for (int i = 0; i < g.field->object().childCount(); ++i) {
        Object* o = g.field->object().GetChild(i);
        if (o->CompareTag("Block")) {
          EXPECT_TRUE(o->GetComponent<BoxCollider2D>()->enabled()) << o->name();
        }
      }
    } else {
      EXPECT_FALSE(passed);
      ASSERT_TRUE(target);
      EXPECT_EQ(block->leftCount, 100);
    }
    ASSERT_TRUE(g.FinishTurn());
    EXPECT_FALSE(g.controller->isPierceActivate);
  }
}

// Big ball: the first ball grows when the button is pressed, before any volley; every ball of the
// volley is big; afterwards the first ball is small again at y -3.4.
TEST(ItemBarTest, BigBallGrowsTheFirstBallAtOnceAndEveryBallOfTheVolley) {
  ItemGame g({0, 0, 0, 1, 0});
  g.OpenPlay();
  Ref<Object> first = g.controller->firstBallObj;
  EXPECT_EQ(first->localScale(), (Vec3{kBallScale, kBallScale, 1}));
  g.PressItem(4);
  EXPECT_EQ(first->localScale(), (Vec3{kBigBallScale, kBigBallScale, 1}));
  EXPECT_TRUE(g.controller->isBigBallActivate);
  g.game.Frames(10);
  g.Fire();
  int seen = 0;
  bool allBig = true;
  g.game.FramesUntil(
      [&] {
        if (!g.VolleyRunning()) return true;
        if (!g.controller->isBigBallActivate) return false;  // the end of the volley: restored
        Object* group = g.controller->ballGroup.get();
        for (int i = 0; group && i < group->childCount(); ++i) {
          ++seen;
          allBig &= group->GetChild(i)->localScale() == Vec3{kBigBallScale, kBigBallScale, 1};
        }
        return false;
      },
      60 * 40);
  EXPECT_GT(seen, 0);
  EXPECT_TRUE(allBig);
  ASSERT_NE(g.controller->firstBallObj, nullptr);
  EXPECT_EQ(g.controller->firstBallObj->localScale(), (Vec3{kBallScale, kBallScale, 1}));
  EXPECT_FALSE(g.controller->isBigBallActivate);
}

// An item in force shows a gold frame over its button until the turn ends; the big ball's
// first ball never covers the ball count above it.
TEST(ItemBarTest, AnItemInForceIsMarkedAndTheBigBallLeavesTheCountInView) {
  ItemGame g({0, 1, 0, 1, 0});
  g.OpenPlay();
  auto marked = [&](int k) {
    return g.game.scene().Find("ItemActiveFrame" + std::to_string(k))->activeInHierarchy();
  };
  auto countClear = [&] {
    g.game.Frames(1);
    Vec3 ball = g.controller->firstBallObj->position();
    float top = ball.y + 0.5f * g.controller->firstBallObj->localScale().y;
    return g.WorldBox("BallCountText").first.y >= top - 1e-3f;
  };
  EXPECT_TRUE(countClear());
  for (int k = 1; k <= 5; ++k) EXPECT_FALSE(marked(k)) << k;
  g.PressItem(2);
  g.game.Frames(1);
  EXPECT_TRUE(marked(2));
  EXPECT_FALSE(marked(4));
  g.Fire();
  ASSERT_TRUE(g.FinishTurn());
  g.game.Frames(30);
  EXPECT_FALSE(marked(2));

  ASSERT_TRUE(g.game.FramesUntil([&] { return g.ItemButton(4).interactable; }, 600));
  g.PressItem(4);
  g.game.Frames(1);
  EXPECT_TRUE(marked(4));
  EXPECT_TRUE(countClear()) << "the big first ball covers the ball count";
}

}  // namespace
}  // namespace kubrelo
