// Faults while reports arrive: the server killed (SIGKILL) and started again, a verifier killed
// mid-job, Redis stopped and started again. A client sends each report until the server
// acknowledges it (202), with the same client id each time, as the game does; every
// acknowledged report must end on the board exactly once.
#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include "services_api/base64.h"
#include "services_harness.h"

namespace kubrelo::services::testing {
namespace {

using json = nlohmann::json;

constexpr int kPlayers = 24;

class FaultTest : public ::testing::Test {
 protected:
  void StartServer(int verifiers) {
    server = std::make_unique<ChildProcess>(
        std::vector<std::string>{ServicesProgram(), "--listen", "127.0.0.1:" + std::to_string(port),
                                 "--redis", redis.addressText(), "--verifiers",
                                 std::to_string(verifiers), "--game", FakeChecker(),
                                 "--claim-idle-ms", "1000", "--requests-per-minute", "100000",
                                 "--accounts-per-hour", "100000", "--threads", "8"},
        logs / "server.log");
    ASSERT_TRUE(WaitFor([&] { return Call(port, "GET", "/health").status == 200; }));
  }
  std::unique_ptr<ChildProcess> StartVerifier() {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{ServicesProgram(), "verify", "--redis", redis.addressText(),
                                 "--game", FakeChecker(), "--claim-idle-ms", "1000"},
        logs / "verifier.log");
  }
  /// Sends until acknowledged (or 30 s); true when acknowledged.
  bool Send(const Player& p, int64_t stage, const std::string& build = "test-build") {
    json body = {{"leaderboard", "LB"},
                 {"score", stage},
                 {"recording", Base64Encode(TestRecording(stage, p.accountId, build))},
                 {"clientReportId", p.accountId}};
    return WaitFor(
        [&] { return Call(port, "POST", "/v1/reports", &body, p.session).status == 202; }, 30000);
  }
  std::vector<Player> Players() {
    std::vector<Player> players;
    for (int i = 0; i < kPlayers; ++i) players.push_back(NewPlayer(port, "P" + std::to_string(i)));
    return players;
  }
  /// Waits until the board holds `count` entries, then checks that each player is on it once
  /// with its stage and reports the figures.
  void ExpectAllOnTheBoard(const std::vector<Player>& players, int acknowledged,
                           const char* fault) {
    RedisConnection r(redis.address());
    WaitFor(
        [&] {
          auto n = r.Run({"ZCARD", "board:LB:all"});
          return n && n->integer >= acknowledged;
        },
        30000);
    json board = Call(port, "GET", "/v1/leaderboards/LB").body;
    std::map<std::string, int> seen;
    for (const auto& e : board["top"]) ++seen[e["name"].get<std::string>()];
    int onBoard = 0;
    for (size_t i = 0; i < players.size(); ++i) {
      EXPECT_EQ(seen["P" + std::to_string(i)], 1) << "P" << i;
      onBoard += seen["P" + std::to_string(i)] == 1;
    }
    EXPECT_EQ(board["top"].size(), players.size());
    std::cout << fault << ": reports acknowledged " << acknowledged << ", on the board " << onBoard
              << ", lost " << acknowledged - onBoard << "\n";
  }

  RedisServer redis;
  TempDirectory logs{"kubrelo-faults"};
  int port = FreeLoopbackPort();
  std::unique_ptr<ChildProcess> server;
};

TEST_F(FaultTest, TheServerKilledDuringALoadOfReportsLosesNone) {
  StartServer(2);
  auto players = Players();
  std::atomic<int> acknowledged{0};
  // Four clients send while the server is killed under them.
  std::vector<std::thread> clients;
  for (int c = 0; c < 4; ++c)
    clients.emplace_back([&, c] {
      for (int i = c; i < kPlayers; i += 4) acknowledged += Send(players[i], 10 + i);
    });
  ASSERT_TRUE(WaitFor([&] { return acknowledged >= kPlayers / 3; }));
  server->Kill();
  StartServer(2);
  for (auto& t : clients) t.join();
  ExpectAllOnTheBoard(players, acknowledged, "server killed");
  EXPECT_EQ(acknowledged, kPlayers);
}

TEST_F(FaultTest, AVerifierKilledMidJobLeavesTheJobToAnother) {
  StartServer(0);
  auto players = Players();
  auto first = StartVerifier();
  int acknowledged = 0;
  // The first check takes 3 s: the verifier is killed in it.
  for (size_t i = 0; i < players.size(); ++i)
    acknowledged += Send(players[i], 5, i == 0 ? "slow" : "test-build");
  RedisConnection r(redis.address());
  // Killed while it holds a job.
  ASSERT_TRUE(WaitFor([&] {
    auto pending = r.Run({"XPENDING", kReportStream, kVerifierGroup});
    return pending && !pending->elements.empty() && pending->elements[0].integer > 0;
  }));
  first->Kill();
  std::vector<std::unique_ptr<ChildProcess>> others;
  for (int k = 0; k < 2; ++k) others.push_back(StartVerifier());
  ExpectAllOnTheBoard(players, acknowledged, "verifier killed");
  EXPECT_EQ(acknowledged, kPlayers);
}

TEST_F(FaultTest, RedisStoppedAndStartedAgainLosesNoAcknowledgedReport) {
  StartServer(2);
  auto players = Players();
  int acknowledged = 0;
  for (int i = 0; i < kPlayers; ++i) {
    if (i == kPlayers / 2) {
      redis.Stop();
      json body = {
          {"leaderboard", "LB"}, {"score", 1}, {"recording", Base64Encode(TestRecording(1))}};
      EXPECT_EQ(Call(port, "POST", "/v1/reports", &body, players[i].session).status, 503);
      EXPECT_EQ(Call(port, "GET", "/health").status, 503);
      redis.Start();
    }
    acknowledged += Send(players[i], 10 + i);
  }
  ExpectAllOnTheBoard(players, acknowledged, "Redis restarted");
  EXPECT_EQ(acknowledged, kPlayers);
}

}  // namespace
}  // namespace kubrelo::services::testing
