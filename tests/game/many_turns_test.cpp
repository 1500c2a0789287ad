// Twenty turns in a row, aimed by drags: after every turn every ball is back in the first ball,
// the counters are reset and aiming is open. Once in the harness, turn by turn, and once through
// the real headless runner on an input script with a seed, read back from its dump.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/turn_fixture.h"

namespace kubrelo {
namespace {

using testing::TurnFixture;

// Where the drags end, from a touch-down at (0, -2): a spread of aims over the field.
const float kAimX[] = {-1.5f, -0.7f, 0.3f, 0.9f, 1.6f, -0.3f, 0.6f, -1.1f};

class ManyTurnsTest : public TurnFixture {};

TEST_F(ManyTurnsTest, TwentyTurnsEachEndWithEveryBallBackAndAimingOpen) {
  OpenPlay();
  for (int turn = 1; turn <= 20; ++turn) {
    SCOPED_TRACE("turn " + std::to_string(turn));
    float x = kAimX[(turn - 1) % 8];
    game.Drag({0, -2}, {x, -1}, 2);
    ASSERT_TRUE(VolleyRunning());
    EXPECT_EQ(BallsOutsideUntilTurnEnds(60 * 40), 0) << "no ball ever leaves the walls";
    ASSERT_FALSE(controller->isGameOver);
    EXPECT_EQ(field->shootCount, turn + 1);
    auto balls = Balls();
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_EQ(balls[0], controller->firstBallObj.get());
    EXPECT_EQ(controller->RunningSequences("DestroyBalls"), 0);
    EXPECT_TRUE(bottom->isBallStickBottom);
    EXPECT_TRUE(controller->gReturnBtn->interactable);
    EXPECT_EQ(controller->shootBallCount, 0);
    EXPECT_EQ(controller->stickBallCount, 0);
    EXPECT_EQ(controller->collisionBlockFailCount, 0);
    Vec3 first = controller->firstBallObj->position();
    EXPECT_LE(std::abs(first.x), 2.5f);
    EXPECT_NEAR(first.y, -4.65f, 0.02f);
    EXPECT_EQ(Velocity(controller->firstBallObj.get()), (Vec2{0, 0}));
    EXPECT_EQ(controller->shootBallRemainText->text, "x" + std::to_string(controller->ballCount));
    EXPECT_EQ(controller->remainBallText->text, "Remain Ball 1");
  }
  EXPECT_GT(controller->ballCount, 1) << "pickups were collected on the way";
}

TEST_F(ManyTurnsTest, ABigVolleyIntoAFullFieldComesBackWholeAndInTime) {
  OpenPlay();
  // Fill the field: a few turns with a single ball hardly clears anything.
  for (int turn = 0; turn < 6; ++turn) {
    game.Drag({0, -2}, {kAimX[turn], -1}, 2);
    ASSERT_TRUE(FinishTurn());
  }
  ASSERT_FALSE(controller->isGameOver);
  controller->ballCount = 150;
  game.Drag({0, -2}, {-2, -1.2f}, 2);  // shallow to the left: long bounces among the blocks
  double start = game.rt().time().time;
  EXPECT_EQ(BallsOutsideUntilTurnEnds(), 0) << "no ball ever leaves the walls";
  // 150 shots take 13.5 s; the last ball should not need more than half a minute besides.
  EXPECT_LT(game.rt().time().time - start, 0.4 + 13.5 + 30);
  EXPECT_EQ(Balls().size(), 1u);
  EXPECT_TRUE(bottom->isBallStickBottom);
}

TEST_F(ManyTurnsTest, ARestartBeginsAFreshGameAndTheReturnGoesToTheMenu) {
  OpenPlay();
  game.Drag({0, -2}, {1, -1}, 2);
  ASSERT_TRUE(FinishTurn());
  controller->ballCount = 9;
  controller->NewGame();
  game.Frames(1);
  auto* fresh = game.Find<TouchContol>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->ballCount, 1);
  EXPECT_FALSE(fresh->isGameStart);
  EXPECT_EQ(game.Find<BlockManager>()->shootCount, 0);
  ASSERT_TRUE(game.FramesUntil([&] { return fresh->isGameStart; }, 120));
  EXPECT_EQ(game.Find<BlockManager>()->shootCount, 1);
  fresh->ReturnToApp();
  game.Frames(1);
  EXPECT_EQ(game.scene().name(), "App_Scene");
  EXPECT_EQ(game.Find<TouchContol>(), nullptr);
}

TEST(HeadlessRunTest, TwentyScriptedTurnsWithASeedEndWithEveryBallBackAndAimingOpen) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("kubrelo-turns-" + std::to_string(::getpid()));
  fs::create_directories(dir / "data");
  // One drag every 15 s of game time: each turn has ended before the next drag comes (a ball
  // caught flat between the top wall and a row of blocks zigzags there for several seconds).
  std::ofstream script(dir / "turns.txt");
  const int kFirst = 120, kSpacing = 900;
  for (int k = 0; k < 20; ++k) {
    int f = kFirst + k * kSpacing;
    float x = kAimX[k % 8];
    script << f << " down 0 -2\n"
           << f + 1 << " move " << x / 2 << " -1.5\n"
           << f + 2 << " move " << x << " -1\n"
           << f + 3 << " up " << x << " -1\n";
  }
  script.close();
  const int frames = kFirst + 20 * kSpacing;
  std::ostringstream cmd;
  cmd << "KUBRELO_DATA_DIR='" << KUBRELO_BUILD_DATA_DIR << "' '" << KUBRELO_BINARY
      << "' --headless --scene MainScene --seed 7 --frames " << frames << " --input '"
      << (dir / "turns.txt").string() << "' --dump '" << (dir / "dump.json").string()
      << "' --data-dir '" << (dir / "data").string() << "' 2>/dev/null";
  ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();

  std::ifstream in(dir / "dump.json");
  nlohmann::json dump = nlohmann::json::parse(in);
  fs::remove_all(dir);
  EXPECT_EQ(dump["frame"], frames);
  EXPECT_EQ(dump["scene"], "MainScene");
  const auto& t = dump["TouchContol"];
  EXPECT_EQ(dump["BlockManager"]["shootCount"], 21) << "every drag fired one turn";
  EXPECT_EQ(t["isGameOver"], false);
  EXPECT_EQ(t["shootBallCount"], 0);
  EXPECT_EQ(t["stickBallCount"], 0);
  EXPECT_EQ(dump["BottomWall"]["isBallStickBottom"], true);
  ASSERT_EQ(dump["balls"].size(), 1u);
  EXPECT_EQ(dump["balls"][0]["name"], t["firstBallObj"]);
  EXPECT_EQ(dump["balls"][0]["velocity"], nlohmann::json::array({0.0, 0.0}));
  EXPECT_NEAR(dump["balls"][0]["position"][1].get<double>(), -4.65, 0.02);
  EXPECT_EQ(dump["labels"]["BallCountText"], "x" + std::to_string(t["ballCount"].get<int>()));
  EXPECT_EQ(dump["labels"]["RemainBallText"], "Remain Ball 1");
}

}  // namespace
}  // namespace kubrelo
