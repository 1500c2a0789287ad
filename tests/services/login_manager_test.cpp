/*
 * Checks signing in, reporting a score and showing the leaderboard against a local game service
 * that answers after a set number of frames. Ranking issues the three requests back to back
 * without waiting, and their results are read from the game's log lines once the frames have run.
 * Most tests note the log size first, so that they compare only the lines that came afterwards.
 * BootGame must come before anything else, since it creates the service and the LoginManager.
 */
#include "services/login_manager.h"

#include <climits>

#include "services/services_dump.h"
#include "services_fixture.h"

namespace kubrelo {
namespace {

using Lines = std::vector<std::string>;

struct LoginManagerTest : ServicesFixture {
  LoginManager* login = nullptr;

  void BootGame(SignInAnswer answer = SignInAnswer::Ok) {
    // The 20 is the service's delay in frames, which the tests wait out with Frames(20).
    Boot({true, answer, 20});
    Load("MainScene", [this](Scene& s) {
      login = &s.CreateObject("LoginManager").AddComponent<LoginManager>();
    });
    Frames(1);  // the set-up runs before the first frame
  }
  // What the game-scene controller's ranking control does.
  void Ranking(int stage) {
    login->OnBtnLoginClicked();
    login->OnBtnReportScoreClicked(stage);
    login->OnBtnShowLeaderboardClicked();
  }
};

TEST_F(LoginManagerTest, RankingWhileSignedOutSignsInThenReportsAndShowsTheBoard) {
  BootGame();
  EXPECT_FALSE(gs->IsSignedIn());
  size_t from = LogSize();
  Ranking(42);
  EXPECT_TRUE(GameLines(from).empty()) << "nothing waits for the sign-in";
  EXPECT_EQ(login->inputScore, 42);
  // 19 frames leave the answer one frame short; the twentieth, below, brings it.
  Frames(19);
  EXPECT_TRUE(GameLines(from).empty());
  Frames(1);
  EXPECT_EQ(GameLines(from), (Lines{"Player", "Report Success"}));
  EXPECT_TRUE(gs->leaderboardShown());

  auto dump = DumpServices(*rt);
  EXPECT_EQ(dump["signedIn"], true);
  EXPECT_EQ(dump["userName"], "Player");
  EXPECT_EQ(dump["leaderboardShown"], true);
  EXPECT_EQ(dump["leaderboard"], nlohmann::json::parse(R"([{"name": "Player", "score": 42}])"));

  gs->CloseLeaderboard();
  Frames(1);
  EXPECT_EQ(GameLines(from), (Lines{"Player", "Report Success", "status = Closed"}));
}

TEST_F(LoginManagerTest, RankingWhileSignedInLogsTheNameAtOnceAndReportsInSixtyFourBits) {
  BootGame();
  login->OnBtnLoginClicked();
  Frames(20);
  size_t from = LogSize();
  // The lowest int, -2147483648, must come back unchanged as a 64-bit score.
  Ranking(INT_MIN);
  EXPECT_EQ(GameLines(from), (Lines{"Player"})) << "the sign-in step only logs the name";
  Frames(20);
  EXPECT_EQ(GameLines(from), (Lines{"Player", "Report Success"}));
  ASSERT_EQ(gs->Entries("LOCAL_LEADERBOARD1").size(), 1u);
  EXPECT_EQ(gs->Entries("LOCAL_LEADERBOARD1")[0].score, int64_t{INT_MIN});
  gs->CloseLeaderboard();
  // A bigger score replaces the player's entry; the score keeps its value and its sign.
  login->OnBtnReportScoreClicked(INT_MAX);
  Frames(20);
  auto entries = gs->Entries("LOCAL_LEADERBOARD1");
  // Still one entry after two reports: a player holds a single place on the board, now with
  // 2147483647.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].score, int64_t{INT_MAX});
  EXPECT_EQ(GameLines(from),
            (Lines{"Player", "Report Success", "status = Closed", "Report Success"}));

  login->OnBtnLogoutClicked();
  EXPECT_FALSE(gs->IsSignedIn());
  login->OnBtnQuitClicked();
  EXPECT_TRUE(rt->quitRequested());
}

TEST_F(LoginManagerTest, AFailedOrCancelledSignInIsLoggedAndTheReportFails) {
  // Failing and cancelling give the same three lines. The report and the board are still tried
  // after the failed sign-in, and each logs its own failure.
  for (SignInAnswer answer : {SignInAnswer::Fail, SignInAnswer::Cancel}) {
    BootGame(answer);
    size_t from = LogSize();
    Ranking(7);
    Frames(20);
    EXPECT_EQ(GameLines(from), (Lines{"Login Fail", "Report Fail", "status = NotSignedIn"}));
    EXPECT_TRUE(gs->Entries("LOCAL_LEADERBOARD1").empty());
  }
}

TEST_F(LoginManagerTest, CallbacksThatComeAfterTheSceneIsGoneStillOnlyLog) {
  BootGame();
  Ranking(3);
  rt->RegisterScene("App_Scene", [](Scene&) {});
  // The scene goes while all the answers are still pending, and login points into the old scene,
  // so only the log and the service may be used afterwards.
  rt->LoadScene("App_Scene");
  size_t from = LogSize();
  Frames(20);
  EXPECT_EQ(GameLines(from), (Lines{"Player", "Report Success"}));
}

}  // namespace
}  // namespace kubrelo
