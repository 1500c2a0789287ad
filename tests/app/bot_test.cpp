// The headless bot through the real game scene: it aims only when aiming has been open for a
// while, plays a game to game over through the player's input path, stops there, and restarts
// only when asked for more games.
#include <gtest/gtest.h>

#include <vector>

#include "app/bot.h"
#include "engine/core/object.h"
#include "field/block_manager.h"
#include "game/bottom_wall.h"
#include "game/game_harness.h"
#include "game/touch_contol.h"

namespace kubrelo {
namespace {

using testing::GameHarness;

struct BotRun {
  int gamesOver = 0;
  int volleys = 0;
  int restarts = 0;
  uint64_t endFrame = 0;
  std::vector<int> stagesAtGameOver;
  std::vector<uint64_t> settleSteps;  // physics steps from aiming open to the volley's start
};

/// Plays with the bot until `games` games are over (or the frame limit), then `idle` frames more.
/// The stage starts at 40 so that one ball against blocks of 41 hit points loses quickly.
BotRun Play(uint64_t seed, int games, int idle, int limit = 20000) {
  GameHarness game(seed);
  game.Load("MainScene");
  Bot bot(seed, games);
  BotRun run;
  TouchContol* controller = nullptr;
  bool open = false, wasOver = false;
  uint64_t openedAt = 0;
  int afterLast = -1;
  for (int frame = 0; frame < limit && afterLast < idle; ++frame) {
    // A new game loads a fresh scene (often at the same address): look the controller up anew.
    controller = game.Find<TouchContol>();
    if (wasOver && !controller->isGameOver) {
      EXPECT_FALSE(controller->isGameStart) << "a new game, not a continue";
      ++run.restarts;
      open = wasOver = false;
    }
    BlockManager* field = controller->blockManagerSc.get();
    if (controller->isGameStart && field->shootCount < 40) field->shootCount = 40;
    bool aiming = controller->isGameStart && !controller->isGameOver && controller->firstBallObj &&
                  controller->bottomWallSc->isBallStickBottom &&
                  controller->RunningSequences("ShootBall") == 0;
    uint64_t steps = game.rt().time().physicsStepCount;
    if (aiming && !open) openedAt = steps;
    if (!aiming && open && controller->RunningSequences("ShootBall") == 1)
      run.settleSteps.push_back(steps - openedAt);
    open = aiming;
    if (controller->isGameOver && !wasOver) {
      ++run.gamesOver;
      run.stagesAtGameOver.push_back(field->shootCount);
    }
    wasOver = controller->isGameOver;
    if (afterLast >= 0)
      ++afterLast;
    else if (run.gamesOver == games)
      afterLast = 0;
    bot.BeforeFrame(game.rt());
    game.Frames(1);
  }
  run.volleys = bot.volleysFired();
  run.endFrame = game.rt().time().frameCount;
  EXPECT_EQ(bot.gamesFinished(), run.gamesOver);
  return run;
}

TEST(BotTest, PlaysOneGameToGameOverThroughTheInputAndThenLeavesItAlone) {
  BotRun run = Play(7, 1, 400);
  ASSERT_EQ(run.gamesOver, 1);
  EXPECT_EQ(run.restarts, 0) << "it never restarts after its last game";
  ASSERT_FALSE(run.settleSteps.empty());
  EXPECT_EQ(static_cast<int>(run.settleSteps.size()), run.volleys) << "every drag fired a volley";
  for (uint64_t s : run.settleSteps) EXPECT_GE(s, static_cast<uint64_t>(Bot::kSettleSteps));
  EXPECT_GT(run.stagesAtGameOver[0], 40);
}

TEST(BotTest, PlaysTheGamesAskedForRestartingAfterEachGameOverAndIsDeterministic) {
  BotRun a = Play(11, 2, 100);
  ASSERT_EQ(a.gamesOver, 2);
  EXPECT_EQ(a.restarts, 1);
  BotRun b = Play(11, 2, 100);
  EXPECT_EQ(a.volleys, b.volleys);
  EXPECT_EQ(a.endFrame, b.endFrame);
  EXPECT_EQ(a.stagesAtGameOver, b.stagesAtGameOver);
}

}  // namespace
}  // namespace kubrelo
