// BM_ReplayCheck: `replay check` of recorded bot games (the whole check: a fresh runtime, the
// playback, the digest), as game seconds checked per wall second ("x_real_time"). Early games
// and the longest the bot plays.
// BM_ResumeToAim: a game continued from its snapshot, from the press of the continue button to
// aiming open, for snapshots of games at several stages.
// BM_ResumeToAimLate: the same for a late game: a bot game continued after each game over until
// it reaches stage 100, lost at its next settled turn; continued by building the game again from
// that turn (the game's way), and by playing its whole recording again (the way before it).
// BM_BotFrame: one frame of a bot game with and without the recorder (snapshots included), for
// the recording's share of a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>

#include "app/replay_runner.h"
#include "engine/platform/temp_directory.h"
#include "field/block_manager.h"
#include "replay/recorded_game.h"

namespace kubrelo {
namespace {

using testing::GameHarness;

constexpr int kFrameLimit = 60 * 60 * 60;

struct Recorded {
  std::string file;
  double gameSeconds = 0;
  int stage = 0;
};

TempDirectory& Folder() {
  static TempDirectory dir("kubrelo-replay-bench");
  return dir;
}

// The bot's whole game of a seed, recorded once.
const Recorded& GameOf(uint64_t seed) {
  static std::map<uint64_t, Recorded> games;
  auto it = games.find(seed);
  if (it != games.end()) return it->second;
  GameHarness game(seed);
  game.Load("MainScene");
  Bot bot(seed, 1);
  for (int n = 0; n < kFrameLimit && bot.gamesFinished() < 1; ++n) {
    bot.BeforeFrame(game.rt());
    game.Frames(1);
  }
  Recording rec = GameRecorder::Find(game.rt())->CurrentRecording(game.rt());
  Recorded r;
  r.file = Folder() / ("game-" + std::to_string(seed) + ".krec");
  std::vector<uint8_t> bytes = EncodeRecording(rec);
  std::ofstream(r.file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  r.gameSeconds = rec.frameCount / 60.0;
  r.stage = rec.trailer["stage"].get<int>();
  return games[seed] = r;
}

void BM_ReplayCheck(benchmark::State& state) {
  const Recorded& game = GameOf(static_cast<uint64_t>(state.range(0)));
  for (auto _ : state) {
    ReplayCheck check = CheckReplay(game.file);
    if (check.status != 0) state.SkipWithError(("the check failed: " + check.line.dump()).c_str());
  }
  state.counters["stage"] = game.stage;
  state.counters["game_s"] = game.gameSeconds;
  state.counters["x_real_time"] = benchmark::Counter(
      game.gameSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayCheck)
    ->Arg(2)
    ->Arg(5)
    ->Arg(7)
    ->Arg(14)
    ->Arg(23)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Starts the menu of a game whose data directory holds a snapshot, and times the continue
// button's press to the moment the player may aim again; gives the stage continued.
int TimedResume(benchmark::State& state, GameHarness& game) {
  game.Load("App_Scene");
  game.Frames(2);
  GameRecorder* recorder = GameRecorder::Find(game.rt());
  auto t0 = std::chrono::steady_clock::now();
  int stage = recorder->ResumableStage(game.rt()).value_or(-1);
  recorder->Resume(game.rt());
  TouchContol* c = FindGame(game.rt());
  while (c && !AtTurnBoundary(*c)) game.Frames(1);
  state.SetIterationTime(
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  if (!c) state.SkipWithError("the game did not continue");
  return stage;
}

void PutSnapshot(const std::string& snapshot, const std::vector<char>& bytes) {
  std::ofstream(snapshot, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The snapshot of a seed's game at its last turn before game over, in a data directory.
void BM_ResumeToAim(benchmark::State& state) {
  uint64_t seed = static_cast<uint64_t>(state.range(0));
  const Recorded& full = GameOf(seed);
  std::string error;
  auto rec = ReadRecordingFile(full.file, &error);
  TempDirectory dir("kubrelo-resume-bench");
  int stage = 0;
  {
    // Plays the game again up to its last turn boundary: the snapshot it leaves is the one a
    // kill there would leave.
    GameHarness game(seed, dir.path());
    RestoreGameStart(game.rt(), rec->header, false, &error);
    MenuManager::SaveGame(game.rt());
    game.Load("MainScene");
    FramePlayer player(*rec, testing::RecordedPress(game.rt()));
    uint32_t stopAt = rec->frameCount > 400 ? rec->frameCount - 400 : rec->frameCount;
    while (player.played() < stopAt && player.PlayPresentedFrame(game.rt())) {
    }
    GameRecorder::Find(game.rt())->FinishRun(game.rt());
  }
  std::string snapshot = dir / GameRecorder::kSnapshotFile;
  std::ifstream in(snapshot, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  for (auto _ : state) {
    PutSnapshot(snapshot, bytes);
    GameHarness game(seed + 1000, dir.path());
    stage = TimedResume(state, game);
  }
  state.counters["stage"] = stage;
}
BENCHMARK(BM_ResumeToAim)
    ->Arg(2)
    ->Arg(14)
    ->Arg(23)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// A bot game of the seed played on (the result panel's Continue after every game over) until it
// reaches the stage, then lost where it next settles between turns: its snapshot file's bytes.
const std::vector<char>& LateSnapshot(uint64_t seed, int stage) {
  static std::map<std::pair<uint64_t, int>, std::vector<char>> snapshots;
  auto key = std::make_pair(seed, stage);
  if (auto it = snapshots.find(key); it != snapshots.end()) return it->second;
  TempDirectory dir("kubrelo-late-game");
  {
    GameHarness game(seed, dir.path());
    game.Load("MainScene");
    Bot bot(seed, 1000);
    GameRecorder* recorder = GameRecorder::Find(game.rt());
    ApplyWidget press = testing::RecordedPress(game.rt());
    int overFrames = 0;
    for (int n = 0; n < 40 * kFrameLimit; ++n) {
      TouchContol* c = FindGame(game.rt());
      if (c && c->isGameOver && ++overFrames == 30)
        press(game.scene(), {false, "ContinueButton", ""});
      if (c && !c->isGameOver) overFrames = 0;
      if (c && c->blockManagerSc->shootCount >= stage &&
          recorder->settledTurnFrame() == recorder->framesRecorded())
        break;
      bot.BeforeFrame(game.rt());
      game.Frames(1);
    }
    recorder->FinishRun(game.rt());
  }
  std::ifstream in(dir / GameRecorder::kSnapshotFile, std::ios::binary);
  return snapshots[key] = std::vector<char>((std::istreambuf_iterator<char>(in)), {});
}

void BM_ResumeToAimLate(benchmark::State& state) {
  uint64_t seed = static_cast<uint64_t>(state.range(0));
  bool rebuild = state.range(1) != 0;
  std::vector<char> bytes = LateSnapshot(seed, 100);
  if (!rebuild) {
    // The snapshot without its settled turn: the whole recording is played again.
    std::string error;
    auto rec = DecodeRecording(std::vector<uint8_t>(bytes.begin(), bytes.end()), &error);
    if (!rec) {
      state.SkipWithError(("no snapshot: " + error).c_str());
      return;
    }
    rec->trailer.erase("turn");
    std::vector<uint8_t> again = EncodeRecording(*rec);
    bytes.assign(again.begin(), again.end());
  }
  TempDirectory dir("kubrelo-resume-bench");
  std::string snapshot = dir / GameRecorder::kSnapshotFile;
  int stage = 0;
  double frames = 0;
  for (auto _ : state) {
    PutSnapshot(snapshot, bytes);
    GameHarness game(seed + 1000, dir.path());
    stage = TimedResume(state, game);
    frames = GameRecorder::Find(game.rt())->framesRecorded();
    const auto& log = game.rt().log().lines();
    auto logged = [&](const char* part) {
      return std::any_of(log.begin(), log.end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    if (logged("differs from its snapshot") || logged("built again at frame") != rebuild)
      state.SkipWithError("the game did not continue the way asked");
  }
  state.counters["stage"] = stage;
  state.counters["frames"] = frames;
  state.counters["snapshot_kB"] = static_cast<double>(bytes.size()) / 1000.0;
}
BENCHMARK(BM_ResumeToAimLate)
    ->Args({14, 1})
    ->Args({14, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// Arguments: the seed, the recorder on (1) or off (0), and the frames to play (0: the whole game).
void BM_BotFrame(benchmark::State& state) {
  bool recorded = state.range(1) != 0;
  uint64_t seed = static_cast<uint64_t>(state.range(0));
  int limit = state.range(2) > 0 ? static_cast<int>(state.range(2)) : kFrameLimit;
  int64_t frames = 0;
  for (auto _ : state) {
    GameHarness game(seed);
    if (!recorded) game.rt().SetObserver(nullptr);
    game.Load("MainScene");
    Bot bot(seed, 1);
    auto t0 = std::chrono::steady_clock::now();
    for (int n = 0; n < limit && bot.gamesFinished() < 1; ++n, ++frames) {
      bot.BeforeFrame(game.rt());
      game.Frames(1);
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["frame_time"] = benchmark::Counter(
      static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BotFrame)
    ->Args({14, 1, 0})
    ->Args({14, 0, 0})
    ->Args({7, 1, 0})
    ->Args({7, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
// The same bot game's first 5000 frames once, for instruction counts under callgrind (wall-clock
// times on a shared machine are too noisy for a 1 % difference):
//   valgrind --tool=callgrind bench_replay --benchmark_filter='BM_BotFrame/7/1/5000'
BENCHMARK(BM_BotFrame)
    ->Args({7, 1, 5000})
    ->Args({7, 0, 5000})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
}  // namespace kubrelo
