#include "engine/platform/local_game_services.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/log.h"

namespace kubrelo {
namespace {

// A data directory in memory whose writes can be made to fail.
struct MemoryFiles {
  std::map<std::string, std::string> files;
  bool failWrites = false;
  LocalDataFiles Access() {
    return {[this](const std::string& name) -> std::optional<std::string> {
              auto it = files.find(name);
              if (it == files.end()) return std::nullopt;
              return it->second;
            },
            [this](const std::string& name, const std::string& bytes) {
              if (failWrites) return false;
              files[name] = bytes;
              return true;
            }};
  }
};

struct Fixture : ::testing::Test {
  Log log;
  MemoryFiles disk;
  std::vector<std::string> events;

  std::unique_ptr<LocalGameServices> Make(LocalGameServices::Script script = {}) {
    log.SetEchoToStderr(false);
    auto gs = std::make_unique<LocalGameServices>(log, disk.Access(), script);
    gs->Initialize(GameServicesConfig::Builder().Build());
    gs->Activate();
    return gs;
  }
  GameServices::ResultCallback Record(std::string what) {
    return [this, what](bool ok) { events.push_back(what + (ok ? " ok" : " fail")); };
  }
  GameServices::StatusCallback RecordStatus() {
    return [this](LeaderboardStatus s) { events.push_back(std::string("board ") + LeaderboardStatusName(s)); };
  }
  static void Frames(LocalGameServices& gs, int n) {
    for (int i = 0; i < n; ++i) gs.AdvanceFrame();
  }
};

using LocalGameServicesTest = Fixture;

TEST_F(LocalGameServicesTest, SignInAnswersAfterTwentyFramesAsScripted) {
  for (auto [answer, signedIn] : {std::pair{SignInAnswer::Ok, true}, {SignInAnswer::Fail, false},
                                  {SignInAnswer::Cancel, false}}) {
    events.clear();
    auto gs = Make({true, answer, 20});
    gs->SignIn(Record("signin"));
    Frames(*gs, 19);
    EXPECT_TRUE(events.empty()) << "nothing answers before the twentieth frame";
    EXPECT_TRUE(gs->signInInProgress());
    Frames(*gs, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], signedIn ? "signin ok" : "signin fail");
    EXPECT_EQ(gs->IsSignedIn(), signedIn);
    EXPECT_EQ(gs->UserName(), signedIn ? "Player" : "");
  }
}

TEST_F(LocalGameServicesTest, RequestsMadeDuringSignInWaitForItAndKeepTheirOrder) {
  auto gs = Make();
  // The ranking button: sign in, report and show in one frame.
  gs->SignIn(Record("signin"));
  gs->ReportScore(37, "BOARD", Record("report"));
  gs->ShowLeaderboard("BOARD", LeaderboardTimeSpan::AllTime, RecordStatus());
  Frames(*gs, 20);
  EXPECT_EQ(events, (std::vector<std::string>{"signin ok", "report ok"}));
  EXPECT_TRUE(gs->leaderboardShown());
  ASSERT_EQ(gs->Entries("BOARD").size(), 1u);
  EXPECT_EQ(gs->Entries("BOARD")[0].name, "Player");
  EXPECT_EQ(gs->Entries("BOARD")[0].score, 37);

  gs->CloseLeaderboard();
  EXPECT_EQ(events.size(), 2u) << "the status comes on a later frame, not inside the press";
  Frames(*gs, 1);
  EXPECT_EQ(events.back(), "board Closed");
  EXPECT_FALSE(gs->leaderboardShown());
}

TEST_F(LocalGameServicesTest, AFailedSignInFailsTheReportAndRefusesTheBoard) {
  auto gs = Make({true, SignInAnswer::Fail, 20});
  gs->SignIn(Record("signin"));
  gs->ReportScore(5, "BOARD", Record("report"));
  gs->ShowLeaderboard("BOARD", LeaderboardTimeSpan::AllTime, RecordStatus());
  Frames(*gs, 20);
  EXPECT_EQ(events, (std::vector<std::string>{"signin fail", "report fail", "board NotSignedIn"}));
  EXPECT_FALSE(gs->leaderboardShown());
  EXPECT_TRUE(gs->Entries("BOARD").empty());
  EXPECT_EQ(disk.files.count(LocalGameServices::kLeaderboardFile), 0u);
}

TEST_F(LocalGameServicesTest, TheBoardKeepsEachPlayersBestScoreIn64Bits) {
  auto gs = Make({false, SignInAnswer::Ok, 20});
  gs->SignIn(Record("signin"));
  Frames(*gs, 3);
  EXPECT_TRUE(gs->signInScreenShown()) << "with a player there, the screen waits for them";
  EXPECT_EQ(gs->rememberedName(), "Player");
  EXPECT_FALSE(gs->SubmitSignIn("   ")) << "an empty name keeps the screen up";
  EXPECT_FALSE(gs->SubmitSignIn(std::string("a\nb")));
  EXPECT_TRUE(gs->SubmitSignIn("  Ann "));
  Frames(*gs, 1);
  EXPECT_EQ(gs->UserName(), "Ann");

  const int64_t big = 2147483647;
  for (int64_t s : {int64_t{-2147483648LL}, big, int64_t{12}}) gs->ReportScore(s, "BOARD", Record("r"));
  Frames(*gs, 20);
  gs->SignOut();
  EXPECT_FALSE(gs->IsSignedIn());
  gs->SignIn(Record("signin"));
  EXPECT_EQ(gs->rememberedName(), "Ann");
  gs->SubmitSignIn("Bob");
  gs->ReportScore(-7, "BOARD", Record("r"));
  Frames(*gs, 21);

  auto entries = gs->Entries("BOARD");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "Ann");
  EXPECT_EQ(entries[0].score, big);
  EXPECT_EQ(entries[1].name, "Bob");
  EXPECT_EQ(entries[1].score, -7);

  // A new provider on the same data directory reads the same board and the last name.
  Log other;
  other.SetEchoToStderr(false);
  LocalGameServices again(other, disk.Access(), {});
  EXPECT_EQ(again.Entries("BOARD").size(), 2u);
  EXPECT_EQ(again.Entries("BOARD")[0].score, big);
  EXPECT_EQ(again.rememberedName(), "Bob");
  EXPECT_FALSE(again.IsSignedIn()) << "every run starts signed out";
}

TEST_F(LocalGameServicesTest, AReportThatCannotBeStoredFailsAndLeavesTheBoardAsStored) {
  auto gs = Make();
  gs->SignIn(Record("signin"));
  gs->ReportScore(10, "BOARD", Record("report"));
  Frames(*gs, 20);
  disk.failWrites = true;
  gs->ReportScore(99, "BOARD", Record("report"));
  Frames(*gs, 20);
  EXPECT_EQ(events.back(), "report fail");
  ASSERT_EQ(gs->Entries("BOARD").size(), 1u);
  EXPECT_EQ(gs->Entries("BOARD")[0].score, 10);
}

TEST_F(LocalGameServicesTest, ADamagedFileStartsAnEmptyBoardAndCancelEndsSignIn) {
  disk.files[LocalGameServices::kLeaderboardFile] = "{not json";
  disk.files[LocalGameServices::kUserFile] = "{\"userName\": \"\\u0007bell\"}";
  auto gs = Make({false, SignInAnswer::Ok, 20});
  EXPECT_TRUE(gs->Entries("BOARD").empty());
  EXPECT_EQ(gs->rememberedName(), "Player") << "a name that is not acceptable is not offered";
  gs->SignIn(Record("signin"));
  gs->CancelSignIn();
  Frames(*gs, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"signin fail"}));
}

TEST_F(LocalGameServicesTest, NothingWorksBeforeActivation) {
  log.SetEchoToStderr(false);
  LocalGameServices gs(log, disk.Access(), {});
  gs.SignIn(Record("signin"));
  gs.ShowLeaderboard("BOARD", LeaderboardTimeSpan::AllTime, RecordStatus());
  Frames(gs, 20);
  EXPECT_EQ(events, (std::vector<std::string>{"signin fail", "board NotActivated"}));
}

}  // namespace
}  // namespace kubrelo
