// A game the program lost goes on exactly: killed at a random turn (SIGKILL to a child), or
// closed during a volley, then continued from the menu and fed the rest of the same input, it
// ends where the game that was never lost ended. Damaged snapshots leave the menu as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/replay_runner.h"
#include "engine/physics/physics_layers.h"
#include "engine/platform/build_info.h"
#include "engine/platform/clock.h"
#include "engine/platform/temp_directory.h"
#include "engine/ui/text.h"
#include "recorded_game.h"
#include "replay/replay_store.h"

namespace kubrelo::testing {
namespace {

struct Reference {
  Recording recording;
  std::string digest;
  int stage = 0;
};

// How a harness moves the balls: the default (the swept stepper) or Box2D's world.
using HarnessSetup = std::function<void(Runtime&)>;

Reference PlayReference(uint64_t seed, int frames, const HarnessSetup& setup = {}) {
  GameHarness game(seed);
  if (setup) setup(game.rt());
  Reference ref;
  ref.recording = PlayBotGame(game, seed, frames);
  GameSummary s = SummariseGame(game.rt());
  ref.digest = s.digest;
  ref.stage = s.stage;
  return ref;
}

// The reference game's input again, on a game in `dataDir`, up to `stop`.
void PlayPart(GameHarness& game, const Recording& rec,
              const std::function<bool(uint32_t played)>& stop) {
  std::string error;
  ASSERT_TRUE(RestoreGameStart(game.rt(), rec.header, false, &error)) << error;
  MenuManager::SaveGame(game.rt());
  game.Load("MainScene");
  FramePlayer player(rec, RecordedPress(game.rt()));
  while (!stop(player.played()) && player.PlayPresentedFrame(game.rt())) {
  }
}

// Continues the game of `dataDir` from the menu and feeds it the rest of the reference input.
// Returns the continued game's recording (and, when asked, the log of the continued run).
Recording ContinueAndFinish(const std::string& dataDir, const Reference& ref, int expectStage,
                            std::vector<std::string>* log = nullptr,
                            const HarnessSetup& setup = {}) {
  GameHarness game(99, dataDir);
  if (setup) setup(game.rt());
  game.Load("App_Scene");
  game.Frames(200);
  Object* label = game.scene().Find("ResumeLabel");
  EXPECT_TRUE(label);
  if (!label) return {};
  EXPECT_EQ(label->GetComponent<Text>()->text, "CONTINUE STAGE " + std::to_string(expectStage));
  if (Result<void> pressed = PressWidget(game.scene(), "ResumeButton"); !pressed)
    ADD_FAILURE() << pressed.error();
  game.Frames(1);  // the press lands in this frame; the game is back at its end
  EXPECT_EQ(game.scene().name(), "MainScene");
  GameRecorder* recorder = GameRecorder::Find(game.rt());
  FramePlayer rest(ref.recording, RecordedPress(game.rt()));
  EXPECT_TRUE(rest.Skip(recorder->framesRecorded()));
  while (rest.PlayPresentedFrame(game.rt())) {
  }
  EXPECT_EQ(rest.error(), "");
  GameSummary s = SummariseGame(game.rt());
  EXPECT_EQ(s.stage, ref.stage);
  EXPECT_EQ(s.digest, ref.digest);
  if (log) *log = game.rt().log().lines();
  return recorder->CurrentRecording(game.rt());
}

int SnapshotStage(const std::string& dataDir) {
  std::string error;
  auto snap = ReadRecordingFile(dataDir + "/" + GameRecorder::kSnapshotFile, &error);
  return snap ? snap->trailer["stage"].get<int>() : -1;
}

TEST(ResumeTest, AGameKilledAtARandomTurnEndsLikeTheGameNeverKilled) {
  Random turns(2026);
  for (uint64_t seed : {3u, 7u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Reference ref = PlayReference(seed, 12000);
    uint32_t killAt = static_cast<uint32_t>(
        turns.RangeInt(400, static_cast<int>(ref.recording.frameCount) - 200));
    TempDirectory dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The game as the player plays it, until the parent kills it.
      close(ready[0]);
      {
        GameHarness game(seed, dir.path());
        PlayPart(game, ref.recording, [&](uint32_t played) { return played >= killAt; });
        char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(3);
        for (;;) pause();
      }
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    int stage = SnapshotStage(dir.path());
    ASSERT_GT(stage, 0);
    Recording continued = ContinueAndFinish(dir.path(), ref, stage);
    // The continued game's recording is one game: it plays back to the same end.
    std::string file = dir / "continued.krec";
    std::vector<uint8_t> bytes = EncodeRecording(continued);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    ReplayCheck check = CheckReplay(file);
    EXPECT_EQ(check.status, 0) << check.line.dump();
    EXPECT_EQ(check.line["stage"], ref.stage);
  }
}

TEST(ResumeTest, AWindowClosedDuringAVolleyEndsLikeTheGameNeverClosed) {
  Reference ref = PlayReference(6, 12000);
  TempDirectory dir;
  int stage = 0;
  {
    GameHarness game(6, dir.path());
    int volleyFrames = 0, volleys = 0;
    PlayPart(game, ref.recording, [&](uint32_t) {
      TouchContol* c = FindGame(game.rt());
      if (c && VolleyRunning(*c)) {
        if (volleyFrames++ == 0) ++volleys;
      } else {
        volleyFrames = 0;
      }
      return volleys == 4 && volleyFrames == 40;  // in the air, 40 frames after the fourth release
    });
    TouchContol* c = FindGame(game.rt());
    ASSERT_TRUE(c && VolleyRunning(*c));
    // What closing the window does: the run ends, the scene goes with the program.
    GameRecorder::Find(game.rt())->FinishRun(game.rt());
    stage = SummariseGame(game.rt()).stage;
  }
  std::string error;
  auto snap = ReadRecordingFile(dir / GameRecorder::kSnapshotFile, &error);
  ASSERT_TRUE(snap) << error;
  EXPECT_EQ(snap->trailer["snapshot"]["volley"], true);
  ContinueAndFinish(dir.path(), ref, stage);
}

TEST(ResumeTest, AContinuedGamePlaysOnItsOwnDayAndTheMenuAfterItIsBackOnTheMachinesClock) {
  Reference ref = PlayReference(6, 12000);
  TempDirectory dir;
  {
    GameHarness game(6, dir.path());
    PlayPart(game, ref.recording, [](uint32_t played) { return played == 3000; });
    GameRecorder::Find(game.rt())->FinishRun(game.rt());
  }
  // The program starts again three days later.
  GameHarness game(99, dir.path());
  auto* clock = dynamic_cast<ScriptedUtcClock*>(game.rt().Find<UtcClock>());
  ASSERT_TRUE(clock);
  const int64_t later = NowUtc(game.rt()).ToUnix() + 3 * 86400;
  clock->Set(UtcTime::FromUnix(later));
  game.Load("App_Scene");
  game.Frames(200);
  ASSERT_TRUE(PressWidget(game.scene(), "ResumeButton"));
  game.Frames(1);
  ASSERT_EQ(game.scene().name(), "MainScene");
  EXPECT_LT(NowUtc(game.rt()).ToUnix(), later - 2 * 86400)
      << "the continued game is on its own day";

  game.Load("App_Scene");
  game.Frames(1);
  const int64_t menuNow = NowUtc(game.rt()).ToUnix();
  EXPECT_GE(menuNow, later);
  EXPECT_LT(menuNow, later + 3600);
}

bool Logged(const std::vector<std::string>& log, const std::string& part) {
  return std::any_of(log.begin(), log.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Continuing builds the game again from its last settled turn and plays only the frames after
// it: wherever the game was lost, it ends where the game never lost ended, as one recording.
// On Box2D's path, whose inner order a rebuild cannot take back, the whole recording is played
// again instead, and ends the same way.
TEST(ResumeTest, AContinuedGameIsBuiltAgainFromItsLastSettledTurn) {
  Random lost(91);
  struct Case {
    const char* what;
    uint64_t seed;
    bool swept;
  };
  for (const Case& c : {Case{"swept, seed 5", 5, true}, Case{"swept, seed 11", 11, true},
                        Case{"Box2D, seed 4", 4, false}}) {
    SCOPED_TRACE(c.what);
    HarnessSetup setup = [&c](Runtime& rt) { PhysicsLayers::Of(rt).sweptBodies = c.swept; };
    Reference ref = PlayReference(c.seed, 12000, setup);
    for (int k = 0; k < (c.swept ? 3 : 1); ++k) {
      uint32_t lostAt = static_cast<uint32_t>(
          lost.RangeInt(300, static_cast<int>(ref.recording.frameCount) - 200));
      SCOPED_TRACE("lost at frame " + std::to_string(lostAt));
      TempDirectory dir;
      {
        GameHarness game(c.seed, dir.path());
        setup(game.rt());
        PlayPart(game, ref.recording, [&](uint32_t played) { return played >= lostAt; });
        GameRecorder::Find(game.rt())->FlushSnapshot(game.rt());
      }
      std::string error;
      auto snap = ReadRecordingFile(dir / GameRecorder::kSnapshotFile, &error);
      ASSERT_TRUE(snap) << error;
      ASSERT_EQ(snap->trailer.contains("turn"), c.swept);
      std::vector<std::string> log;
      Recording continued =
          ContinueAndFinish(dir.path(), ref, snap->trailer["stage"].get<int>(), &log, setup);
      if (c.swept) {
        uint32_t turnFrame = snap->trailer["turnFrame"].get<uint32_t>();
        EXPECT_LE(turnFrame, lostAt);
        EXPECT_TRUE(Logged(log, "built again at frame " + std::to_string(turnFrame)));
      } else {
        EXPECT_FALSE(Logged(log, "built again"));
      }
      EXPECT_FALSE(Logged(log, "differs from its snapshot"));
      std::string file = dir / "continued.krec";
      std::vector<uint8_t> bytes = EncodeRecording(continued);
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
      ReplayCheck check = CheckReplay(file);
      EXPECT_EQ(check.status, 0) << check.line.dump();
    }
  }
}

// A snapshot whose settled turn does not fit the scene built again (a body missing from it) is
// refused part of the way through: the game starts over from the recording's first frame and
// still ends where the game never lost ended.
TEST(ResumeTest, ATurnThatCannotBeBuiltAgainFallsBackToTheWholeRecording) {
  Reference ref = PlayReference(8, 12000);
  TempDirectory dir;
  {
    GameHarness game(8, dir.path());
    PlayPart(game, ref.recording,
             [&](uint32_t played) { return played >= ref.recording.frameCount / 2; });
    GameRecorder::Find(game.rt())->FlushSnapshot(game.rt());
  }
  std::string path = dir / GameRecorder::kSnapshotFile, error;
  auto snap = ReadRecordingFile(path, &error);
  ASSERT_TRUE(snap) << error;
  auto& bodies = snap->trailer["turn"]["physics"]["bodies"];
  ASSERT_FALSE(bodies.empty());
  bodies.erase(bodies.size() - 1);
  std::vector<uint8_t> bytes = EncodeRecording(*snap);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  std::vector<std::string> log;
  ContinueAndFinish(dir.path(), ref, snap->trailer["stage"].get<int>(), &log);
  EXPECT_TRUE(Logged(log, "cannot be built again"));
  EXPECT_FALSE(Logged(log, "built again at frame"));
  EXPECT_FALSE(Logged(log, "differs from its snapshot"));
}

TEST(ResumeTest, APageHiddenDuringAVolleyKeepsThatMomentAndEndsLikeTheGameNeverHidden) {
  Reference ref = PlayReference(6, 12000);
  TempDirectory dir;
  int stage = 0;
  uint32_t hiddenAt = 0;
  {
    GameHarness game(6, dir.path());
    int volleyFrames = 0;
    PlayPart(game, ref.recording, [&](uint32_t) {
      TouchContol* c = FindGame(game.rt());
      volleyFrames = c && VolleyRunning(*c) ? volleyFrames + 1 : 0;
      return volleyFrames == 50;  // 50 frames after the first release, balls in the air
    });
    GameRecorder* recorder = GameRecorder::Find(game.rt());
    recorder->SaveForLater(game.rt());
    hiddenAt = recorder->framesRecorded();
    stage = SummariseGame(game.rt()).stage;
    // The page may be closed while hidden: nothing else is written.
  }
  std::string error;
  auto snap = ReadRecordingFile(dir / GameRecorder::kSnapshotFile, &error);
  ASSERT_TRUE(snap) << error;
  EXPECT_EQ(snap->frameCount, hiddenAt);  // the moment it was hidden, not the volley's start
  EXPECT_EQ(snap->trailer["snapshot"]["volley"], true);
  ContinueAndFinish(dir.path(), ref, stage);

  // A game that is over leaves nothing to continue.
  GameHarness over(3, dir.path());
  PlayBotGame(over, 3, 40000);
  ASSERT_TRUE(FindGame(over.rt())->isGameOver);
  GameRecorder::Find(over.rt())->SaveForLater(over.rt());
  GameRecorder::Find(over.rt())->FlushSnapshot(over.rt());
  EXPECT_FALSE(std::filesystem::exists(dir / GameRecorder::kSnapshotFile));
}

TEST(ResumeTest, GameOverOrLeavingTheGameRemovesTheSnapshot) {
  GameHarness game(3);
  PlayBotGame(game, 3, 40000);
  ASSERT_TRUE(FindGame(game.rt())->isGameOver);
  GameRecorder* recorder = GameRecorder::Find(game.rt());
  recorder->FlushSnapshot(game.rt());
  EXPECT_FALSE(std::filesystem::exists(game.dataDir() + "/" + GameRecorder::kSnapshotFile));
  EXPECT_FALSE(ReplayStore(game.dataDir()).GameFiles().empty());

  game.Load("MainScene");
  game.FramesUntil(
      [&] {
        recorder->FlushSnapshot(game.rt());
        return std::filesystem::exists(game.dataDir() + "/" + GameRecorder::kSnapshotFile);
      },
      600);
  ASSERT_TRUE(std::filesystem::exists(game.dataDir() + "/" + GameRecorder::kSnapshotFile));
  game.Load("App_Scene");
  recorder->FlushSnapshot(game.rt());
  EXPECT_FALSE(std::filesystem::exists(game.dataDir() + "/" + GameRecorder::kSnapshotFile));
  game.Frames(200);
  EXPECT_FALSE(game.scene().Find("ResumeButton"));
}

TEST(ResumeTest, ADamagedOrForeignSnapshotIsKeptAsideAndTheMenuStartsNormally) {
  Recording good;
  {
    GameHarness game(5);
    game.Load("MainScene");
    game.Frames(120);
    good = GameRecorder::Find(game.rt())->CurrentRecording(game.rt());
    good.trailer["snapshot"] = GameStateJson(game.rt());
  }
  std::vector<uint8_t> bytes = EncodeRecording(good);
  Recording foreign = good;
  foreign.header["build"] = "0.0.1+000000000000";
  Recording stateless = good;
  stateless.trailer.erase("snapshot");
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  std::vector<Case> cases = {
      {"cut short",
       std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2))},
      {"not a recording", std::vector<uint8_t>(300, 0x5a)},
      {"empty", {}},
      {"another build", EncodeRecording(foreign)},
      {"no game state", EncodeRecording(stateless)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameHarness game(5);
    std::string path = game.dataDir() + "/" + GameRecorder::kSnapshotFile;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.file.data()),
               static_cast<std::streamsize>(c.file.size()));
    game.Load("App_Scene");
    game.Frames(200);
    EXPECT_FALSE(game.scene().Find("ResumeButton"));
    EXPECT_TRUE(game.scene().Find("StartButton"));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged-1"));
    const auto& log = game.rt().log().lines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
      return l.find("cannot be continued") != std::string::npos;
    }));
  }
}

}  // namespace
}  // namespace kubrelo::testing
