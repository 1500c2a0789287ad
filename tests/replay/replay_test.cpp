// Recorded games play back to the state they reached: bot games with items and fast-forward, a
// game started from the menu, and `replay check` on files of other builds.
#include <gtest/gtest.h>

#include <fstream>

#include "app/replay_runner.h"
#include "engine/platform/build_info.h"
#include "engine/platform/temp_directory.h"
#include "recorded_game.h"
#include "replay/replay_store.h"

namespace kubrelo::testing {
namespace {

// The stream closes on return, so callers can hand the path straight to CheckReplay. An existing
// file is replaced.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

TEST(ReplayTest, RecordedBotGamesWithItemsAndFastForwardPlayBackToTheirFinalState) {
  TempDirectory dir;
  for (uint64_t seed : {2u, 5u, 11u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Recording rec;
    std::string digest;
    int stage = 0;
    {
      GameHarness game(seed);
      rec = PlayBotGame(game, seed, 12000);
      // Taken before another frame runs, so the summary and the recording's trailer describe the
      // same moment. The harness then goes away, and the check below has only the file to work
      // from.
      GameSummary s = SummariseGame(game.rt());
      digest = s.digest;
      stage = s.stage;
      // Guards against a game that ended almost at once, which would play back correctly but show
      // little.
      EXPECT_GT(stage, 3);
    }
    EXPECT_EQ(rec.trailer["digest"], digest);
    EXPECT_EQ(rec.trailer["stage"], stage);
    std::string file = dir / ("game-" + std::to_string(seed) + ".krec");
    WriteFile(file, EncodeRecording(rec));
    ReplayCheck check = CheckReplay(file);
    EXPECT_EQ(check.status, 0) << check.line.dump();
    EXPECT_EQ(check.line["stage"], stage);
    EXPECT_EQ(check.line["build"], BuildId());
    EXPECT_EQ(check.line["digestMatches"], true);
  }
}

TEST(ReplayTest, CheckTellsAChangedDigestAndRefusesAnotherBuild) {
  TempDirectory dir;
  Recording rec;
  {
    GameHarness game(4);
    rec = PlayBotGame(game, 4, 1500);
  }
  // Each copy changes a single field, so the status can be put down to that field.
  Recording wrong = rec;
  wrong.trailer["digest"] = "0000000000000000";
  WriteFile(dir / "wrong.krec", EncodeRecording(wrong));
  ReplayCheck changed = CheckReplay(dir / "wrong.krec");
  // Status 1 means the recording was played but ended in another state; 2 means it was refused or
  // could not be read; 0 means it matched.
  EXPECT_EQ(changed.status, 1);
  EXPECT_EQ(changed.line["digestMatches"], false);

  Recording other = rec;
  other.header["build"] = "0.0.9+0123456789ab";
  WriteFile(dir / "other.krec", EncodeRecording(other));
  ReplayCheck refused = CheckReplay(dir / "other.krec");
  EXPECT_EQ(refused.status, 2);
  // The message must name the build that made the file.
  EXPECT_NE(refused.line["error"].get<std::string>().find("0.0.9+0123456789ab"), std::string::npos);

  ReplayCheck missing = CheckReplay(dir / "none.krec");
  EXPECT_EQ(missing.status, 2);
  EXPECT_TRUE(missing.line.contains("error"));
}

TEST(ReplayTest, AGameStartedFromTheMenuPlaysBackAndTheReplayLeavesTheSaveAlone) {
  TempDirectory dir;
  GameHarness game(8);
  game.Load("App_Scene");
  game.Frames(200);
  if (Result<void> pressed = PressWidget(game.scene(), "StartButton"); !pressed)
    FAIL() << pressed.error();
  game.Frames(2);
  // The lambda below dereferences FindGame without a check and relies on this assertion.
  ASSERT_TRUE(FindGame(game.rt()));
  // Four shots, aimed at x = -0.6, -0.2, 0.2 and 0.6. Each waits for a turn boundary first, for at
  // most 3000 frames. After the last one the recording is taken five frames later, without waiting
  // for the turn to end.
  for (int i = 0; i < 4; ++i) {
    game.FramesUntil([&] { return AtTurnBoundary(*FindGame(game.rt())); }, 3000);
    game.Drag({0, -3}, {0.4f * static_cast<float>(i) - 0.6f, -3.8f});
    game.Frames(5);
  }
  Recording rec = GameRecorder::Find(game.rt())->CurrentRecording(game.rt());
  WriteFile(dir / "menu.krec", EncodeRecording(rec));
  // Read while the game is still loaded and before the check runs, so a write to this save by the
  // playback would show in the comparison below.
  std::ifstream save(game.dataDir() + "/gamesave.save", std::ios::binary);
  std::string before((std::istreambuf_iterator<char>(save)), {});
  ReplayCheck check = CheckReplay(dir / "menu.krec");
  EXPECT_EQ(check.status, 0) << check.line.dump();
  std::ifstream again(game.dataDir() + "/gamesave.save", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), before);
}

TEST(ReplayTest, AGameLeftForTheMenuChecksAgainstTheStateItWasLeftIn) {
  GameHarness game(9);
  game.Load("MainScene");
  game.Frames(200);
  // Presses that leave the game must go through the recorder, or the playback would not contain
  // them.
  ApplyWidget press = RecordedPress(game.rt());
  game.Drag({0, -3}, {0.5f, -3.6f});
  game.Frames(300);
  ASSERT_TRUE(press(game.scene(), {false, "ReturnButton", ""}));
  game.Frames(30);
  // Either button may be absent or inactive at this point, so each is pressed only if it is
  // showing. The scene name checked below proves that the way out worked.
  for (const char* menu : {"ReturnMenuButton2", "ReturnMenuButton"}) {
    Object* o = game.scene().Find(menu);
    if (o && o->activeInHierarchy()) {
      ASSERT_TRUE(press(game.scene(), {false, menu, ""}));
    }
  }
  game.Frames(5);
  ASSERT_EQ(game.scene().name(), "App_Scene");
  // Flushed before the folder is listed, so the result does not hang on when the recorder would
  // write by itself.
  GameRecorder::Find(game.rt())->FlushSnapshot(game.rt());
  ReplayStore store(game.dataDir());
  // An ASSERT, because front() below needs a list that is not empty.
  ASSERT_EQ(store.GameFiles().size(), 1u);
  ReplayCheck check = CheckReplay(store.folder() + "/" + store.GameFiles().front());
  EXPECT_EQ(check.status, 0) << check.line.dump();
  // The stage reached when the game was left, after a single shot.
  EXPECT_EQ(check.line["stage"], 2);
}

}  // namespace
}  // namespace kubrelo::testing
