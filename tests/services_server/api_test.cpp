// The API against a real Redis: accounts, sessions, schemas, limits, and the boards that the
// verifiers fill (run here in the test, one job at a time, with the test checker).
#include <gtest/gtest.h>

#include <httplib.h>

#include "engine/platform/clock.h"
#include "services_api/base64.h"
#include "services_api/services_api.h"
#include "services_harness.h"
#include "services_server/services_cli.h"
#include "services_server/verifier.h"

namespace kubrelo::services::testing {
namespace {

using json = nlohmann::json;

// Each test gets its own Redis, server and clock. A score takes two steps to reach a board: Report
// only queues it, and Verify then runs the checks on the test's own thread, so a test decides what
// happens between the two.
class ApiTest : public ::testing::Test {
 protected:
  // The parsed value is used without a check, so the text must be a valid UTC time such as
  // 2026-03-09T00:00:00Z.
  int64_t At(const char* utc) { return UtcTime::Parse(utc)->ToUnix(); }

  RedisServer redis;
  // Atomic because the test moves it while the server's threads read it. The server holds its
  // address, so it is declared before the server and outlives it.
  std::atomic<int64_t> clock{UtcTime::Parse("2026-03-04T12:00:00Z")->ToUnix()};
  InProcessServer server{redis.address(), &clock};
  TempDirectory work{"kubrelo-verifier"};

  // Score and recording are passed separately so that a test can make them disagree. The recording
  // is binary and travels as Base64 inside the JSON body.
  Answer Report(const Player& p, int64_t score, const std::string& recording,
                const char* board = "LB") {
    json body = {{"leaderboard", board}, {"score", score}, {"recording", Base64Encode(recording)}};
    return Call(server.port(), "POST", "/v1/reports", &body, p.session);
  }
  /// Runs the verifier until the queue is empty.
  void Verify() {
    Verifier v({redis.address(), FakeChecker(), work.path(), "test", 60000, {}},
               [](const std::string&) {});
    v.RunOnce(10);  // makes the consumer group when there is none yet
    // A true result means a job was handled, so the loop stops at the first round that finds none.
    while (v.RunOnce(10)) {
    }
  }
  // A null player asks without a session, as a visitor would. A wrong status fails the test but
  // the body is still returned, so later checks run too.
  json Board(const Player* p, const char* span = "all", const char* board = "LB") {
    Answer a =
        Call(server.port(), "GET", std::string("/v1/leaderboards/") + board + "?span=" + span,
             nullptr, p ? p->session : "");
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return a.body;
  }
  json ReportStatus(const Player& p, const std::string& id) {
    return Call(server.port(), "GET", "/v1/reports/" + id, nullptr, p.session).body;
  }
};

TEST_F(ApiTest, HealthAnswersOnceRedisIsReachable) {
  EXPECT_EQ(Call(server.port(), "GET", "/health").status, 200);
  // The same server answers 503 while Redis is down and 200 once it is back, with no restart of
  // its own.
  redis.Stop();
  EXPECT_EQ(Call(server.port(), "GET", "/health").status, 503);
  redis.Start();
  EXPECT_EQ(Call(server.port(), "GET", "/health").status, 200);
}

TEST_F(ApiTest, AnAccountSignsInWithItsSecretOnlyAndSignsOut) {
  json create = {{"name", "  Ann  "}};
  Answer made = Call(server.port(), "POST", "/v1/accounts", &create);
  ASSERT_EQ(made.status, 201);
  // The spaces around the name were trimmed before it was stored.
  EXPECT_EQ(made.body["name"], "Ann");
  std::string id = made.body["accountId"], secret = made.body["secret"];
  EXPECT_EQ(secret.size(), 64u);  // 256 bits

  // The server keeps the secret's hash only.
  RedisConnection r(redis.address());
  // HGETALL lists field names and values in one flat array, so the loop searches both for the
  // plain secret.
  auto stored = r.Run({"HGETALL", "account:" + id});
  for (const auto& e : stored->elements) EXPECT_EQ(e.str.find(secret), std::string::npos);

  std::string wrong = secret;
  // Changes one character and always to a different one: 'a' becomes 'b', and anything else
  // becomes 'a'.
  wrong[10] = wrong[10] == 'a' ? 'b' : 'a';
  // A near miss, a wrong length and a right length with unexpected letters get the same status and
  // text, so the answer does not tell which part was wrong.
  for (const std::string& s : {wrong, std::string("short"), std::string(64, 'Z')}) {
    json body = {{"accountId", id}, {"secret", s}};
    Answer a = Call(server.port(), "POST", "/v1/sessions", &body);
    EXPECT_EQ(a.status, 401);
    EXPECT_EQ(a.body["error"], "wrong account or secret");
  }
  json good = {{"accountId", id}, {"secret", secret}};
  Answer in = Call(server.port(), "POST", "/v1/sessions", &good);
  ASSERT_EQ(in.status, 200);
  std::string session = in.body["session"];
  EXPECT_EQ(Call(server.port(), "DELETE", "/v1/sessions", nullptr, session).status, 204);
  // The report itself is sound, so the 401 can only come from the session that was just ended.
  Answer after = Report({id, secret, session}, 3, TestRecording(3));
  EXPECT_EQ(after.status, 401);
}

TEST_F(ApiTest, EveryMalformedRequestIsA4xxWithAReason) {
  Player p = NewPlayer(server.port(), "Bo");
  // One byte over the limit, the smallest recording that has to be refused for its size.
  std::string big(kMaxRecordingBytes + 1, 'x');
  // Each case breaks one rule, so its status points at that rule. In the case cut inside a
  // character, the field name is 39 letters plus a two-byte letter, 41 bytes in all: cutting it
  // after 40 bytes for the error text would leave half a character.
  struct Case {
    const char* what;
    std::string method, path, body;
    int status;
  } cases[] = {
      {"not JSON", "POST", "/v1/accounts", "{name", 400},
      {"not an object", "POST", "/v1/accounts", "[1]", 400},
      {"unknown field", "POST", "/v1/accounts", R"({"name":"A","admin":true})", 400},
      {"unknown field cut inside a character", "POST", "/v1/accounts",
       "{\"" + std::string(39, 'a') + "\xc3\xa9\":1}", 400},
      {"name not a string", "POST", "/v1/accounts", R"({"name":5})", 400},
      {"empty name", "POST", "/v1/accounts", R"({"name":"   "})", 400},
      {"name too long", "POST", "/v1/accounts", R"({"name":"aaaaaaaaaaaaaaaaaaaaaaaaa"})", 400},
      {"control character", "POST", "/v1/accounts", "{\"name\":\"a\\u0001\"}", 400},
      {"missing field", "POST", "/v1/sessions", R"({"accountId":"00"})", 400},
      {"score negative", "POST", "/v1/reports",
       R"({"leaderboard":"LB","score":-1,"recording":"QQ=="})", 400},
      {"score fraction", "POST", "/v1/reports",
       R"({"leaderboard":"LB","score":1.5,"recording":"QQ=="})", 400},
      {"score too big", "POST", "/v1/reports",
       R"({"leaderboard":"LB","score":99999999999,"recording":"QQ=="})", 400},
      {"bad base64", "POST", "/v1/reports", R"({"leaderboard":"LB","score":1,"recording":"Q Q=="})",
       400},
      {"empty recording", "POST", "/v1/reports", R"({"leaderboard":"LB","score":1,"recording":""})",
       400},
      {"bad leaderboard", "POST", "/v1/reports",
       R"({"leaderboard":"a b","score":1,"recording":"QQ=="})", 400},
      {"recording over 1 MiB", "POST", "/v1/reports",
       json({{"leaderboard", "LB"}, {"score", 1}, {"recording", Base64Encode(big)}}).dump(), 413},
      {"body over the limit", "POST", "/v1/reports", std::string(kMaxRequestBytes + 10, ' '), 413},
      {"unknown path", "GET", "/v1/nothing", "", 404},
      {"wrong method", "GET", "/v1/accounts", "", 405},
      {"unknown span", "GET", "/v1/leaderboards/LB?span=yearly", "", 400},
  };
  // A plain client is used because several bodies are not JSON and must go out exactly as written.
  httplib::Client client("127.0.0.1", server.port());
  // A valid session goes with every case, so none of them is refused merely for being signed out.
  httplib::Headers auth = {{"Authorization", "Bearer " + p.session}};
  for (const auto& c : cases) {
    auto r = c.method == "POST" ? client.Post(c.path.c_str(), auth, c.body, "application/json")
                                : client.Get(c.path.c_str(), auth);
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
    // With exceptions off, a body that is not JSON gives a discarded value. is_object is then
    // false, and the case fails with its name instead of throwing out of the loop.
    json body = json::parse(r->body, nullptr, false);
    EXPECT_TRUE(body.is_object() && body["error"].is_string()) << c.what << ": " << r->body;
  }
  // The server still works after all the malformed requests.
  EXPECT_EQ(Call(server.port(), "GET", "/health").status, 200);
}

TEST_F(ApiTest, RateLimitsHoldPerAccountAndPerAddress) {
  // A second server on the same Redis and clock. The last limit is the one the reports below meet:
  // two are accepted and the third gets 429.
  InProcessServer strict(redis.address(), &clock, RateLimits{50, 20, 30, 2});
  Player p = NewPlayer(strict.port(), "Cy");
  json body = {{"leaderboard", "LB"}, {"score", 1}, {"recording", Base64Encode(TestRecording(1))}};
  EXPECT_EQ(Call(strict.port(), "POST", "/v1/reports", &body, p.session).status, 202);
  EXPECT_EQ(Call(strict.port(), "POST", "/v1/reports", &body, p.session).status, 202);
  Answer third = Call(strict.port(), "POST", "/v1/reports", &body, p.session);
  EXPECT_EQ(third.status, 429);
  // A step of 60 seconds lands in another minute wherever in the minute the clock stood.
  clock += 60;  // the next minute
  EXPECT_EQ(Call(strict.port(), "POST", "/v1/reports", &body, p.session).status, 202);
  // These requests carry no session, so only the limit per address can stop them. The clock stands
  // still, which puts all 60 in one minute. The test asks for some refusals and not an exact
  // number.
  int limited = 0;
  for (int i = 0; i < 60; ++i)
    limited += Call(strict.port(), "GET", "/v1/leaderboards/LB").status == 429;
  EXPECT_GT(limited, 0);
}

TEST_F(ApiTest, AVerifiedScoreIsOnTheBoardAndForgedOnesAreRefusedWithTheirReason) {
  Player ann = NewPlayer(server.port(), "Ann"), bo = NewPlayer(server.port(), "Bo"),
         cy = NewPlayer(server.port(), "Cy");
  std::string good = TestRecording(12);
  std::string edited = good;
  // Flipping the lowest bit always changes the byte and keeps the length, so the damage shows only
  // when the content is checked.
  edited[edited.size() - 2] ^= 1;  // one byte of the game changed
  Answer a = Report(ann, 12, good);
  Answer b = Report(bo, 9, edited);
  Answer c = Report(cy, 13, TestRecording(12));                  // a stage above the replay's
  Answer d = Report(cy, 5, TestRecording(5, "x", "0.0.9+abc"));  // another build
  // Forged reports are accepted with 202 as well, because the recording is judged later by the
  // verifier and not by the API.
  for (const Answer* x : {&a, &b, &c, &d}) {
    ASSERT_EQ(x->status, 202) << x->body.dump();
    EXPECT_EQ(x->body["status"], "verifying");
  }
  Verify();
  json board = Board(&ann);
  ASSERT_EQ(board["top"].size(), 1u) << board.dump();
  // Compares whole objects, so an extra field in a board row would fail here too.
  EXPECT_EQ(board["top"][0], json({{"rank", 1}, {"name", "Ann"}, {"score", 12}, {"you", true}}));
  EXPECT_EQ(board["player"], json({{"rank", 1}, {"score", 12}}));
  EXPECT_EQ(ReportStatus(ann, a.body["reportId"])["status"], "verified");
  json refusedB = ReportStatus(bo, b.body["reportId"]);
  EXPECT_EQ(refusedB["status"], "refused");
  EXPECT_EQ(refusedB["reason"], "the recording does not play back to its digest");
  EXPECT_EQ(ReportStatus(cy, c.body["reportId"])["reason"],
            "the reported stage 13 is above the replay's 12");
  EXPECT_EQ(ReportStatus(cy, d.body["reportId"])["reason"],
            "the recording was made by build 0.0.9+abc");
  // Another player's report is not theirs to see.
  EXPECT_EQ(Call(server.port(), "GET", "/v1/reports/" + a.body["reportId"].get<std::string>(),
                 nullptr, bo.session)
                .status,
            404);
  // The refusals are kept for inspection.
  RedisConnection r(redis.address());
  // The three refused reports b, c and d; the verified one leaves no entry.
  EXPECT_EQ(r.Run({"XLEN", kRefusalStream})->integer, 3);
}

TEST_F(ApiTest, TheBoardKeepsEachPlayersBestRanksTiesByWhoCameFirstAndShowsThePlayersSurroundings) {
  std::vector<Player> players;
  for (int i = 0; i < 8; ++i) players.push_back(NewPlayer(server.port(), "P" + std::to_string(i)));
  for (int i = 0; i < 8; ++i) {
    // Gives each report its own second, which is what settles ties below.
    clock += 1;
    ASSERT_EQ(
        Report(players[i], 10 + i % 4, TestRecording(10 + i % 4, "game of P" + std::to_string(i)))
            .status,
        202);
  }
  // P0 already has 10, so this 2 is verified but must not move it down.
  Report(players[0], 2,
         TestRecording(2, "another game of P0"));  // worse than its best: the best stays
  Verify();
  json board = Board(&players[1]);
  std::vector<std::string> names;
  for (const auto& e : board["top"]) names.push_back(e["name"]);
  // Scores are 10 + i % 4, so P3 and P7 have 13, P2 and P6 have 12, P1 and P5 have 11, P0 and P4
  // have 10. Within each pair the lower number reported first and ranks higher.
  EXPECT_EQ(names, (std::vector<std::string>{"P3", "P7", "P2", "P6", "P1", "P5", "P0", "P4"}));
  EXPECT_EQ(board["player"]["rank"], 5);
  // P1 asked for the board and has rank 5, which is index 4; no other row may carry the mark.
  for (size_t i = 0; i < board["top"].size(); ++i)
    EXPECT_EQ(board["top"][i].contains("you"), i == 4) << i;
  // With only eight players, the rows around P1 take in the whole board.
  EXPECT_EQ(board["around"].size(), 8u);
  // Without a session there is no player to place, so the field is null.
  EXPECT_EQ(Board(nullptr)["player"], nullptr);
}

TEST_F(ApiTest, TheDailyBoardRollsOverAtUtcMidnightAndTheWeeklyOnMonday) {
  Player ann = NewPlayer(server.port(), "Ann"), bo = NewPlayer(server.port(), "Bo");
  clock = At("2026-03-08T23:59:59Z");  // a Sunday
  // Reported in the last second of both the day and the week, so one second later the score is on
  // neither of those boards.
  Report(ann, 7, TestRecording(7));
  Verify();
  EXPECT_EQ(Board(&ann, "daily")["top"].size(), 1u);
  EXPECT_EQ(Board(&ann, "weekly")["top"].size(), 1u);
  clock = At("2026-03-09T00:00:00Z");  // Monday
  EXPECT_EQ(Board(&ann, "daily")["top"].size(), 0u);
  EXPECT_EQ(Board(&ann, "weekly")["top"].size(), 0u);
  EXPECT_EQ(Board(&ann, "all")["top"].size(), 1u);
  // Reported on Monday and verified on Tuesday. Tuesday's daily board must stay empty, while the
  // week that holds both days shows the score.
  Report(bo, 3, TestRecording(3));
  clock = At("2026-03-10T00:00:00Z");
  Verify();  // verified the next day: it counts for the day it was reported
  EXPECT_EQ(Board(&bo, "daily")["top"].size(), 0u);
  json week = Board(&bo, "weekly");
  // Ann's 7 belongs to the week before, so Bo is alone here.
  ASSERT_EQ(week["top"].size(), 1u);
  EXPECT_EQ(week["top"][0]["name"], "Bo");
}

TEST_F(ApiTest, AReportSentTwiceIsOneReport) {
  Player p = NewPlayer(server.port(), "Di");
  // The client's own id marks a repeated send: a game that lost the answer can send the same body
  // again and get the first report's id back.
  json body = {{"leaderboard", "LB"},
               {"score", 4},
               {"recording", Base64Encode(TestRecording(4))},
               {"clientReportId", std::string(32, 'a')}};
  Answer first = Call(server.port(), "POST", "/v1/reports", &body, p.session);
  Answer again = Call(server.port(), "POST", "/v1/reports", &body, p.session);
  EXPECT_EQ(first.body["reportId"], again.body["reportId"]);
  RedisConnection r(redis.address());
  // Only one job was queued, so the repeat costs the verifiers nothing.
  EXPECT_EQ(r.Run({"XLEN", kReportStream})->integer, 1);
}

TEST_F(ApiTest, OnlyTheAllowedPagesHearCorsHeadersAndTheirPreflightsPass) {
  const std::string page = "http://127.0.0.1:8000", other = "http://evil.example";
  InProcessServer open(redis.address(), &clock, RateLimits{}, 0, CorsPolicy({page}));
  // Sends Origin only when one is given. OPTIONS adds the headers a browser sends before a
  // cross-origin POST; other methods ask for /health, which needs no session.
  auto call = [](int port, const char* method, const std::string& origin) {
    httplib::Client client("127.0.0.1", port);
    httplib::Headers headers;
    if (!origin.empty()) headers.emplace("Origin", origin);
    if (std::string(method) == "OPTIONS") {
      headers.emplace("Access-Control-Request-Method", "POST");
      headers.emplace("Access-Control-Request-Headers", "authorization,content-type");
      return client.Options("/v1/reports", headers);
    }
    return client.Get("/health", headers);
  };
  // An ordinary request from another page still gets 200: the browser withholds the answer when
  // the allowing header is absent. Only the preflight is refused outright.
  struct Case {
    const char* what;
    bool allowing;  // the server with the page allowed, or the default one
    const char* method;
    std::string origin;
    int status;
    const char* allowOrigin;  // the Access-Control-Allow-Origin heard ("" none)
  } cases[] = {
      {"the page's preflight", true, "OPTIONS", page, 204, "http://127.0.0.1:8000"},
      {"the page's request", true, "GET", page, 200, "http://127.0.0.1:8000"},
      {"another page's preflight", true, "OPTIONS", other, 403, ""},
      {"another page's request", true, "GET", other, 200, ""},
      {"a request with no Origin (the desktop game)", true, "GET", "", 200, ""},
      {"any page, by default", false, "OPTIONS", page, 403, ""},
      {"any page's request, by default", false, "GET", page, 200, ""},
  };
  for (const Case& c : cases) {
    auto res = call(c.allowing ? open.port() : server.port(), c.method, c.origin);
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, c.status) << c.what;
    // A header that is absent reads as an empty string, so the same comparison also checks that
    // none was sent.
    EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), c.allowOrigin) << c.what;
    if (c.status == 204) {
      EXPECT_EQ(res->get_header_value("Access-Control-Allow-Methods"), "GET, POST, DELETE");
      EXPECT_EQ(res->get_header_value("Access-Control-Allow-Headers"),
                "Authorization, Content-Type");
    }
    // An answer that names one origin must not be cached for another.
    EXPECT_EQ(res->get_header_value("Vary"), c.allowing ? "Origin" : "") << c.what;
  }
  // A refusal reaches the page too, with the header once: a browser drops an answer that names
  // the allowed origin twice, and the page would take a refused sign-in for a network fault.
  httplib::Client client("127.0.0.1", open.port());
  // An unknown span takes the error path, which has to carry the same headers as a successful
  // answer.
  auto refused = client.Get("/v1/leaderboards/LB?span=yearly", httplib::Headers{{"Origin", page}});
  ASSERT_TRUE(refused);
  EXPECT_GE(refused->status, 400);
  EXPECT_EQ(refused->get_header_value_count("Access-Control-Allow-Origin"), 1u);
  EXPECT_EQ(refused->get_header_value_count("Vary"), 1u);
}

TEST(ServicesOptionsTest, AllowOriginTakesAPagesOriginOnly) {
  // An origin is a scheme, a host and an optional port, so even a lone trailing slash is refused.
  // Case is folded to lower, because the kept text is compared with what browsers send. Port 99999
  // is above 65535, the highest there is.
  struct Case {
    const char* given;
    const char* kept;  // nullptr: refused
  } cases[] = {
      {"http://127.0.0.1:8000", "http://127.0.0.1:8000"},
      {"HTTPS://Games.Example.org", "https://games.example.org"},
      {"http://[::1]:8080", "http://[::1]:8080"},
      {"https://games.example.org/", nullptr},
      {"https://games.example.org/play", nullptr},
      {"*", nullptr},
      {"null", nullptr},
      {"ftp://games.example.org", nullptr},
      {"http://user@games.example.org", nullptr},
      {"http://games.example.org:99999", nullptr},
      {"http://games.example.org:", nullptr},
      {"http://", nullptr},
  };
  for (const Case& c : cases) {
    std::string error;
    auto options = ParseServicesOptions({"--allow-origin", c.given}, &error);
    if (!c.kept) {
      EXPECT_FALSE(options) << c.given;
      // The error names the option, so the person starting the server can tell which argument was
      // wrong.
      EXPECT_NE(error.find("--allow-origin"), std::string::npos) << c.given;
      continue;
    }
    ASSERT_TRUE(options) << c.given << ": " << error;
    EXPECT_EQ(options->allowedOrigins, std::vector<std::string>{c.kept});
  }
  std::string error;
  // Repeating the option adds to the list in the order given and does not replace the earlier
  // value.
  auto two = ParseServicesOptions(
      {"--allow-origin", "http://a.example", "--allow-origin", "http://b.example"}, &error);
  ASSERT_TRUE(two) << error;
  EXPECT_EQ(two->allowedOrigins,
            (std::vector<std::string>{"http://a.example", "http://b.example"}));
  // With no option given no page is allowed, which matches the default server in the test above.
  EXPECT_TRUE(ParseServicesOptions({}, &error)->allowedOrigins.empty());
}

}  // namespace
}  // namespace kubrelo::services::testing
