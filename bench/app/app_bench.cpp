// BM_ColdStartHeadless and BM_ColdStartWindow: the time from starting the kubrelo process to
// the end of its first frame of the menu (`--frames 1`, so the process ends right after it has
// drawn and presented that frame; the time to exit is counted too). The window needs a display
// (DISPLAY, for example Xvfb) and is skipped without one.
// BM_HeadlessBotGame: one whole game of the bot in "MainScene", headless, from the first frame
// to game over; `speedup` is game time over wall time.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/bot.h"
#include "game/game_harness.h"

extern char** environ;

namespace kubrelo {
namespace {

namespace fs = std::filesystem;

/// Runs the game binary with these arguments (its output thrown away); false if it failed.
bool RunGame(std::vector<std::string> args) {
  args.insert(args.begin(), KUBRELO_BINARY);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ColdStart(benchmark::State& state, std::vector<std::string> args) {
  fs::path dir = fs::temp_directory_path() / ("kubrelo_cold_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  args.insert(args.end(), {"--frames", "1", "--data-dir", dir.string()});
  RunGame(args);  // the first run writes the new profile: every measured run starts like a player's
  for (auto _ : state) {
    if (!RunGame(args)) {
      state.SkipWithError("the game did not start");
      break;
    }
  }
  fs::remove_all(dir);
}

void BM_ColdStartHeadless(benchmark::State& state) {
  ColdStart(state, {"--headless"});
}
BENCHMARK(BM_ColdStartHeadless)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_ColdStartWindow(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    for (auto _ : state) state.SkipWithError("no display (run under Xvfb: DISPLAY=:N)");
    return;
  }
  ColdStart(state, {});
}
BENCHMARK(BM_ColdStartWindow)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_HeadlessBotGame(benchmark::State& state) {
  constexpr int kFrameLimit = 60 * 60 * 60;  // an hour of game time
  int64_t frames = 0;
  double wall = 0;
  for (auto _ : state) {
    testing::GameHarness game(static_cast<uint64_t>(state.range(0)));
    game.Load("MainScene");
    Bot bot(static_cast<uint64_t>(state.range(0)), 1);
    auto t0 = std::chrono::steady_clock::now();
    int n = 0;
    while (bot.gamesFinished() < 1 && n < kFrameLimit) {
      bot.BeforeFrame(game.rt());
      game.Frames(1);
      ++n;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    frames += n;
    if (bot.gamesFinished() < 1) state.SkipWithError("the bot's game did not end within an hour");
  }
  state.counters["game_s"] =
      benchmark::Counter(static_cast<double>(frames) / 60, benchmark::Counter::kAvgIterations);
  state.counters["speedup"] = static_cast<double>(frames) / 60 / wall;
}
BENCHMARK(BM_HeadlessBotGame)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
}  // namespace kubrelo
