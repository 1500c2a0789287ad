// A score report killed at a random moment leaves a whole leaderboard file: the old boards or the
// new ones, never a torn file or boards from two reports. A child process reports ever higher
// scores until it is killed; the parent then reads the file as the game would at its next start.
// KUBRELO_LEADERBOARD_KILL_ROUNDS sets the number of kills (default 200).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/local_game_services.h"
#include "engine/platform/storage.h"
#include "engine/platform/temp_directory.h"
#include "kill_child.h"
#include "save_fixtures.h"

namespace kubrelo {
namespace {

// Each report n puts n on board "A", then n on board "B", and every child goes on from the
// last finished report: a whole file always has A == B or A == B + 1.
constexpr const char* kBoardA = "A";
constexpr const char* kBoardB = "B";

std::unique_ptr<LocalGameServices> SignedIn(Log& log, const Storage& storage) {
  LocalGameServices::Script script;
  script.answerFrames = 0;
  auto gs = std::make_unique<LocalGameServices>(log, StorageFiles(storage), script);
  gs->Initialize(GameServicesConfig::Builder().Build());
  gs->Activate();
  gs->SignIn(nullptr);
  for (int i = 0; i < 3 && !gs->IsSignedIn(); ++i) gs->AdvanceFrame();
  return gs;
}

void Report(LocalGameServices& gs, int64_t n) {
  gs.ReportScore(n, kBoardA, nullptr);
  gs.ReportScore(n, kBoardB, nullptr);
  gs.AdvanceFrame();
}

[[noreturn]] void ReportUntilKilled(const std::string& dir, int64_t first, int startedFd) {
  Log log;
  Storage storage(dir);
  auto gs = SignedIn(log, storage);
  if (!gs->IsSignedIn()) std::_Exit(4);
  char started = 1;
  if (::write(startedFd, &started, 1) != 1) std::_Exit(3);
  for (int64_t n = first;; ++n) Report(*gs, n);
}

// The best score of the one player on a board, as the file holds it; -1 when it is not there.
int64_t Best(const nlohmann::json& file, const char* board) {
  const auto& list = file["leaderboards"][board];
  if (!list.is_array() || list.size() != 1) return -1;
  return list[0]["score"].get<int64_t>();
}

TEST(LeaderboardCrashTest, AKilledReportAlwaysLeavesAWholeLeaderboard) {
  if (auto child = testing::ThisWriterChild())
    ReportUntilKilled(child->args.at(0), std::stoll(child->args.at(1)), child->startedFd);
  int rounds = 200;
  if (const char* env = std::getenv("KUBRELO_LEADERBOARD_KILL_ROUNDS")) rounds = std::atoi(env);
  TempDirectory dir;
  {
    Log log;
    Storage storage(dir.path());
    auto gs = SignedIn(log, storage);
    ASSERT_TRUE(gs->IsSignedIn());
    Report(*gs, 1);
  }
  std::mt19937 rng(54321);
  int64_t last = 1;
  int changed = 0;
  for (int round = 1; round <= rounds; ++round) {
    ASSERT_TRUE(testing::KillWriterAtRandomMoment(rng, {dir.path(), std::to_string(last + 1)}))
        << "the child reported until it was killed";

    std::vector<uint8_t> bytes = FileBytes(dir / LocalGameServices::kLeaderboardFile);
    auto file = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    ASSERT_TRUE(file.is_object() && file.contains("leaderboards"))
        << "round " << round << ": a torn leaderboard file";
    int64_t a = Best(file, kBoardA), b = Best(file, kBoardB);
    ASSERT_TRUE(a == b || a == b + 1)
        << "round " << round << ": boards of two reports, A " << a << " B " << b;
    ASSERT_GE(b, last) << "round " << round << ": the old board or a newer one, not " << b;

    // The game reads the same file back at its next start.
    Log log;
    Storage storage(dir.path());
    LocalGameServices reader(log, StorageFiles(storage), {});
    ASSERT_EQ(reader.Entries(kBoardA).size(), 1u);
    EXPECT_EQ(reader.Entries(kBoardA)[0].score, a);
    if (b != last) ++changed;
    last = b;
  }
  EXPECT_GT(changed, 0) << "no kill came after a finished report: the test proved nothing";
  std::printf("%d kills, %d of them after at least one finished report\n", rounds, changed);
}

}  // namespace
}  // namespace kubrelo
