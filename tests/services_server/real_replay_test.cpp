// Verification with the game itself: a game the bot played, recorded by the game, reported with
// its stage is on the board; the same recording with one byte changed, or with a stage above
// the one its replay reaches, is refused with its reason.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "services_api/base64.h"
#include "services_harness.h"
#include "services_server/verifier.h"

namespace kubrelo::services::testing {
namespace {

using json = nlohmann::json;

std::string GameProgram() {
  return std::string(KUBRELO_BUILD_DIR) + "/kubrelo";
}

/// The recording of a whole game the bot plays (seed 3).
std::string RecordGame(const TempDirectory& dir) {
  std::string file = dir / "game.krec";
  ChildProcess game({GameProgram(), "--headless", "--scene", "MainScene", "--bot", "--frames",
                     "40000", "--seed", "3", "--data-dir", dir / "data", "--record", file});
  WaitFor([&] { return std::ifstream(file).good(); }, 60000);
  game.Terminate();
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The stage the game's own check gives a recording file: what the board must show for it.
int64_t CheckedStage(const std::string& file) {
  std::string command = "'" + GameProgram() + "' replay check '" + file + "'";
  FILE* out = ::popen(command.c_str(), "r");
  if (!out) return -1;
  std::string line;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, out)) line += buffer;
  ::pclose(out);
  json answer = json::parse(line, nullptr, false);
  return answer.is_object() && answer.contains("stage") ? answer["stage"].get<int64_t>() : -1;
}

TEST(RealReplayTest, TheReplayDecidesWhatReachesTheBoard) {
  RedisServer redis;
  std::atomic<int64_t> clock{1772625600};
  InProcessServer server(redis.address(), &clock);
  TempDirectory dir("kubrelo-real-replay");
  std::string recording = RecordGame(dir);
  ASSERT_FALSE(recording.empty()) << "the game wrote no recording";
  const int64_t stage = CheckedStage(dir / "game.krec");
  ASSERT_GT(stage, 1) << "the game's own check of its recording";

  Player ann = NewPlayer(server.port(), "Ann"), bo = NewPlayer(server.port(), "Bo"),
         cy = NewPlayer(server.port(), "Cy"), di = NewPlayer(server.port(), "Di"),
         ed = NewPlayer(server.port(), "Ed");
  // One byte edited in the frames (the compressed input), and one in the recorded digest.
  std::string edited = recording;
  edited[edited.size() / 2] ^= 0x01;
  std::string otherDigest = recording;
  size_t digest = otherDigest.find("\"digest\"");
  ASSERT_NE(digest, std::string::npos);
  size_t at = otherDigest.find('"', digest + 9) + 1;
  otherDigest[at] = otherDigest[at] == '0' ? '1' : '0';
  struct Sent {
    const Player* player;
    int64_t score;
    std::string recording;
    std::string id;
  } sent[] = {{&ann, stage, recording, ""},
              {&bo, stage, edited, ""},
              {&cy, stage + 1, recording, ""},
              {&di, stage, otherDigest, ""},
              {&ed, stage, recording, ""}};
  for (auto& s : sent) {
    json body = {
        {"leaderboard", "LB"}, {"score", s.score}, {"recording", Base64Encode(s.recording)}};
    Answer a = Call(server.port(), "POST", "/v1/reports", &body, s.player->session);
    ASSERT_EQ(a.status, 202) << a.body.dump();
    s.id = a.body["reportId"];
  }
  Verifier v({redis.address(), GameProgram(), dir.path(), "test", 60000, {}},
             [](const std::string&) {});
  v.RunOnce(10);
  while (v.RunOnce(10)) {
  }
  json board = Call(server.port(), "GET", "/v1/leaderboards/LB").body;
  ASSERT_EQ(board["top"].size(), 1u) << board.dump();
  EXPECT_EQ(board["top"][0], json({{"rank", 1}, {"name", "Ann"}, {"score", stage}}));
  json forged = Call(server.port(), "GET", "/v1/reports/" + sent[1].id, nullptr, bo.session).body;
  EXPECT_EQ(forged["status"], "refused");
  EXPECT_FALSE(forged["reason"].get<std::string>().empty());
  std::cout << "a recording edited by one byte: " << forged["reason"].get<std::string>() << "\n";
  json above = Call(server.port(), "GET", "/v1/reports/" + sent[2].id, nullptr, cy.session).body;
  EXPECT_EQ(above["reason"], "the reported stage " + std::to_string(stage + 1) +
                                 " is above the replay's " + std::to_string(stage));
  json digestEdited =
      Call(server.port(), "GET", "/v1/reports/" + sent[3].id, nullptr, di.session).body;
  EXPECT_EQ(digestEdited["reason"], "the recording does not play back to its digest");
  json copied = Call(server.port(), "GET", "/v1/reports/" + sent[4].id, nullptr, ed.session).body;
  EXPECT_EQ(copied["reason"], "this recording was reported by another player");
}

}  // namespace
}  // namespace kubrelo::services::testing
