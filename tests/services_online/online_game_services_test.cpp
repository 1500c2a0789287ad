// The online provider with the game's own game-services calls (the ranking button's), against
// an API server and a verifier in this process over a real redis-server.
#include "services_online/online_game_services.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fstream>

#include "engine/core/runtime.h"
#include "engine/platform/settings.h"
#include "services/login_manager.h"
#include "services/services_dump.h"
#include "services_harness.h"
#include "services_server/verifier.h"

namespace kubrelo {
namespace {

using namespace services::testing;
using Lines = std::vector<std::string>;
using json = nlohmann::json;

// Three parties run at once: the runtime on the test's thread, the API server, and a verifier on
// its own thread. They meet in Redis. Server and verifier outlive a Boot, as does the data
// directory, so a test can restart the game or stop the server separately.
struct OnlineGameServicesTest : ::testing::Test {
  RedisServer redis;
  std::atomic<int64_t> clock{1772625600};  // 2026-03-04T12:00:00Z
  // Chosen once and reused, so a server made again later answers at the address the provider was
  // configured with.
  int port = FreeLoopbackPort();
  std::unique_ptr<InProcessServer> server =
      std::make_unique<InProcessServer>(redis.address(), &clock, services::RateLimits{}, port);
  TempDirectory work{"kubrelo-verify"}, data{"kubrelo-data"};
  std::atomic<bool> stopVerifier{false};
  // The thread starts as soon as this member is initialised, so redis, work and stopVerifier must
  // be declared above it.
  std::thread verifier{[this] {
    services::Verifier({redis.address(), FakeChecker(), work.path(), "test", 1000, {}},
                       [](const std::string&) {})
        .Run(stopVerifier);
  }};
  std::unique_ptr<Runtime> rt;
  OnlineGameServices* gs = nullptr;
  LoginManager* login = nullptr;
  std::optional<std::string> recording;

  // The runtime goes first, while the server and the recording it can ask for still exist. The
  // verifier must be joined here: destroying a thread that is still joinable ends the process.
  ~OnlineGameServicesTest() override {
    rt.reset();
    stopVerifier = true;
    verifier.join();
  }

  // A second call stands for quitting and starting the game again: the runtime, provider and scene
  // are new, but the files under data stay. It also replaces gs and login, so pointers copied
  // earlier must not be used.
  void Boot(SignInAnswer answer = SignInAnswer::Ok) {
    rt = std::make_unique<Runtime>(1);
    rt->log().SetEchoToStderr(false);
    Settings settings;
    settings.Set("gameServices.leaderboard", "ONLINE_BOARD");
    rt->Install(std::make_unique<Settings>(settings));
    OnlineGameServices::Config config{
        "http://127.0.0.1:" + std::to_string(port), data.path(), true, answer, 20, true};
    // The provider gets a function and not a recording, so a test must set `recording` before it
    // reports a score.
    gs = &static_cast<OnlineGameServices&>(rt->Install<GameServices>(
        std::make_unique<OnlineGameServices>(rt->log(), config, [this] { return recording; })));
    rt->AddRuntimeSystem(gs);
    rt->RegisterScene("MainScene", [this](Scene& s) {
      login = &s.CreateObject("LoginManager").AddComponent<LoginManager>();
    });
    rt->LoadScene("MainScene");
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->RunFrame(1.0f / 60, 1.0f / 60);
  }
  // Makes the three calls with no frame between them, so when signed out the report and the board
  // are asked for while the sign-in is still open. The text differs by stage, which gives each
  // stage its own recording.
  void Ranking(int stage) {
    recording = TestRecording(stage, "game " + std::to_string(stage));
    login->OnBtnLoginClicked();
    login->OnBtnReportScoreClicked(stage);
    login->OnBtnShowLeaderboardClicked();
  }
  Lines GameLines(size_t from) const {
    Lines out;
    const auto& lines = rt->log().lines();
    for (size_t i = from; i < lines.size(); ++i)
      if (lines[i].rfind(OnlineGameServices::kDebugPrefix, 0) != 0) out.push_back(lines[i]);
    return out;
  }
  size_t LogSize() const { return rt->log().lines().size(); }
  /// Frames until the provider has nothing left to verify (or 20 s of them).
  void UntilVerified() {
    // Frames are simulated but the server and verifier work in real time, hence the sleep: 1200
    // rounds of 10 ms give them at least 12 s. Running out is not reported here, so the caller's
    // next checks have to show it.
    for (int i = 0; i < 1200 && !gs->pendingReports().empty(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  void CloseBoard() {
    gs->CloseLeaderboard();
    Frames(2);
  }
};

TEST_F(OnlineGameServicesTest,
       RankingSignedOutMakesTheAccountReportsAndTheVerifiedScoreReachesTheBoard) {
  Boot();
  size_t from = LogSize();
  Ranking(12);
  Frames(19);  // the sign-in screen answers by itself after 20 frames
  EXPECT_TRUE(gs->signInScreenShown());
  EXPECT_TRUE(GameLines(from).empty());
  Frames(5);
  EXPECT_EQ(GameLines(from), (Lines{"Player", "Report Success"}));
  EXPECT_TRUE(gs->leaderboardShown());

  // The secret is the player's only.
  struct stat st {};
  // An assertion, because a failed stat would leave the mode at zero and the next check would
  // mislead.
  ASSERT_EQ(stat((data / OnlineGameServices::kAccountFile).c_str(), &st), 0);
  // The mask drops the file-type bits; 0600 is read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  CloseBoard();
  UntilVerified();
  from = LogSize();
  Ranking(12);  // signed in: the name at once, then the same report again and the board
  Frames(3);
  EXPECT_EQ(GameLines(from), (Lines{"Player", "Report Success"}));
  json dump = DumpServices(*rt);
  // The same stage was reported twice, yet the board holds one row for the player.
  EXPECT_EQ(dump["leaderboard"], json::parse(R"([{"name": "Player", "score": 12}])"));
  EXPECT_EQ(dump["boardOffline"], false);
  CloseBoard();
  EXPECT_EQ(GameLines(from).back(), "status = Closed");
}

TEST_F(OnlineGameServicesTest,
       SignedOutTheReportFailsAndTheBoardIsNotShownThenTheSecretSignsInAgain) {
  Boot();
  login->OnBtnLoginClicked();
  // Passes the 20 frames of the sign-in screen with a few to spare for the answer.
  Frames(24);
  ASSERT_TRUE(gs->IsSignedIn());
  login->OnBtnLogoutClicked();
  Frames(1);
  size_t from = LogSize();
  recording = TestRecording(3);
  login->OnBtnReportScoreClicked(3);
  login->OnBtnShowLeaderboardClicked();
  Frames(2);
  EXPECT_EQ(GameLines(from), (Lines{"Report Fail", "status = NotSignedIn"}));

  // Next time, on another run: the kept secret signs in with no screen.
  Boot();
  from = LogSize();
  login->OnBtnLoginClicked();
  EXPECT_FALSE(gs->signInScreenShown());
  Frames(2);
  EXPECT_EQ(GameLines(from), (Lines{"Player"}));
}

TEST_F(OnlineGameServicesTest, AWrongSecretDoesNotSignIn) {
  Boot();
  login->OnBtnLoginClicked();
  Frames(24);
  ASSERT_TRUE(gs->IsSignedIn());
  std::ifstream in(data / OnlineGameServices::kAccountFile);
  json file = json::parse(in);
  // `account` refers into `file`, so this edits the document that is written back below. The
  // account id stays, so only the secret can make the sign-in fail.
  for (auto& [url, account] : file["accounts"].items()) account["secret"] = std::string(64, '0');
  // The temporary stream closes at the end of the statement, so the file is complete before Boot
  // starts a provider that reads it.
  std::ofstream(data / OnlineGameServices::kAccountFile) << file.dump();
  Boot();
  size_t from = LogSize();
  login->OnBtnLoginClicked();
  Frames(2);
  EXPECT_EQ(GameLines(from), (Lines{"Login Fail"}));
}

TEST_F(OnlineGameServicesTest, OfflineTheReportIsKeptAndSentAgainAndTheLastBoardIsShownMarked) {
  Boot();
  Ranking(7);
  Frames(24);
  CloseBoard();
  UntilVerified();
  login->OnBtnShowLeaderboardClicked();  // the board as read once the score is on it
  Frames(2);
  CloseBoard();

  // Redis and the verifier keep running; only the API is out of reach.
  server.reset();  // the server is gone
  size_t from = LogSize();
  Ranking(9);
  Frames(3);
  // The kept account still signs in offline, so the name is logged although the report fails.
  EXPECT_EQ(GameLines(from), (Lines{"Player", "Report Fail"}));
  ASSERT_EQ(gs->pendingReports().size(), 1u);
  EXPECT_EQ(gs->pendingReports()[0].status(), "waiting");
  EXPECT_TRUE(gs->leaderboardShown());
  EXPECT_TRUE(gs->boardOffline());
  EXPECT_EQ(gs->shownBoardNote(), "Offline: the board as last read\nYour stage 9: verifying\n");
  json dump = DumpServices(*rt);
  EXPECT_EQ(dump["leaderboard"], json::parse(R"([{"name": "Player", "score": 7}])"));
  EXPECT_EQ(dump["pendingReports"],
            json::parse(R"([{"score": 9, "leaderboard": "ONLINE_BOARD", "status": "waiting"}])"));
  CloseBoard();

  // The game quits and starts again, still offline: the player signs in offline with the kept
  // account, a new report waits too, and both are sent once the server is back.
  Boot();
  // The waiting report came back from the data directory, as the runtime that made it is gone.
  ASSERT_EQ(gs->pendingReports().size(), 1u);
  from = LogSize();
  Ranking(10);
  Frames(3);
  EXPECT_EQ(GameLines(from), (Lines{"Player", "Report Fail"}));
  EXPECT_TRUE(gs->IsSignedIn());
  EXPECT_EQ(gs->shownBoardNote(),
            "Offline: the board as last read\nYour stage 9: verifying\nYour stage 10: verifying\n");
  CloseBoard();
  // The same port and the same Redis, so the accounts made before the outage are still known.
  server = std::make_unique<InProcessServer>(redis.address(), &clock, services::RateLimits{}, port);
  UntilVerified();
  EXPECT_TRUE(gs->pendingReports().empty());
  login->OnBtnShowLeaderboardClicked();
  Frames(2);
  // Stages 9 and 10 were both sent, and the board keeps the better one in a single row.
  EXPECT_EQ(DumpServices(*rt)["leaderboard"], json::parse(R"([{"name": "Player", "score": 10}])"));
  EXPECT_FALSE(gs->boardOffline());
}

}  // namespace
}  // namespace kubrelo
