// BM_ReplayCheck: `replay check` of recorded bot games (the whole check: a fresh runtime, the
// playback, the digest), as game seconds checked per wall second ("x_real_time"). Early games
// and the longest the bot plays.
// BM_ResumeToAim: a game continued from its snapshot, from the press of the continue button to
// aiming open, for snapshots of games at several stages.
// BM_BotFrame: one frame of a bot game with and without the recorder (snapshots included), for
// the recording's share of a frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <map>

#include "app/replay_runner.h"
#include "engine/platform/temp_directory.h"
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
  std::ofstream(r.file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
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
  state.counters["x_real_time"] =
      benchmark::Counter(game.gameSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayCheck)->Arg(2)->Arg(5)->Arg(7)->Arg(14)->Arg(23)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    std::ofstream(snapshot, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    GameHarness game(seed + 1000, dir.path());
    game.Load("App_Scene");
    game.Frames(2);
    GameRecorder* recorder = GameRecorder::Find(game.rt());
    auto t0 = std::chrono::steady_clock::now();
    stage = recorder->ResumableStage(game.rt()).value_or(-1);
    recorder->Resume(game.rt());
    TouchContol* c = FindGame(game.rt());
    while (c && !AtTurnBoundary(*c)) game.Frames(1);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (!c) state.SkipWithError("the game did not continue");
  }
  state.counters["stage"] = stage;
}
BENCHMARK(BM_ResumeToAim)->Arg(2)->Arg(14)->Arg(23)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_BotFrame(benchmark::State& state) {
  bool recorded = state.range(1) != 0;
  uint64_t seed = static_cast<uint64_t>(state.range(0));
  int64_t frames = 0;
  for (auto _ : state) {
    GameHarness game(seed);
    if (!recorded) game.rt().SetObserver(nullptr);
    game.Load("MainScene");
    Bot bot(seed, 1);
    auto t0 = std::chrono::steady_clock::now();
    for (int n = 0; n < kFrameLimit && bot.gamesFinished() < 1; ++n, ++frames) {
      bot.BeforeFrame(game.rt());
      game.Frames(1);
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["frame_time"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BotFrame)->Args({14, 1})->Args({14, 0})->Args({7, 1})->Args({7, 0})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
}  // namespace kubrelo
