/*
 * Exercises sign-in and leaderboards against a data directory held in memory, whose reads, writes
 * and set-aside step can each be made to fail. The fixture builds an activated service with a
 * script for how sign-in behaves, and callbacks append their answers to one list, which shows both
 * the results and their order. Answers come as frames are advanced, so frame counts matter in each
 * test. The later tests guard the stored board: a failed or partial read must never cost a
 * player's entries.
 */
#include "engine/platform/local_game_services.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/log.h"

namespace kubrelo {
namespace {

// A data directory in memory whose writes can be made to fail.
struct MemoryFiles {
  std::map<std::string, std::string> files;
  bool failWrites = false;
  bool failKeepAside = false;
  // These names are absent from files, so a read gives nothing while the existence check still
  // says yes. That is what separates a file that cannot be read from one not written yet.
  std::set<std::string> unreadable;  // there, but reads fail
  // The functions hold a pointer to this object, so it must outlive the service and stay in place.
  // In return, a failure flag set in the middle of a test takes effect on a service already
  // running.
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
            },
            [this](const std::string& name) -> std::optional<std::string> {
              // Failing here leaves the damaged bytes under their own name, where a later write
              // would destroy them.
              if (failKeepAside) return std::nullopt;
              files[name + ".damaged-1"] = files[name];
              files.erase(name);
              return name + ".damaged-1";
            },
            [this](const std::string& name) {
              return files.count(name) > 0 || unreadable.count(name) > 0;
            }};
  }
};

struct Fixture : ::testing::Test {
  Log log;
  MemoryFiles disk;
  std::vector<std::string> events;

  // Initialises before activating, and returns a service that is still signed out. The fixture's
  // log and disk outlive it, because the tests hold it as a local.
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
    return [this](LeaderboardStatus s) {
      events.push_back(std::string("board ") + LeaderboardStatusName(s));
    };
  }
  static void Frames(LocalGameServices& gs, int n) {
    for (int i = 0; i < n; ++i) gs.AdvanceFrame();
  }
};

using LocalGameServicesTest = Fixture;

TEST_F(LocalGameServicesTest, SignInAnswersAfterTwentyFramesAsScripted) {
  for (auto [answer, signedIn] : {std::pair{SignInAnswer::Ok, true},
                                  {SignInAnswer::Fail, false},
                                  {SignInAnswer::Cancel, false}}) {
    events.clear();
    // The first value makes sign-in answer by itself; when it is false, a screen waits for a name
    // instead. The last is the number of frames before the answer.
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
  // Sign-in is still pending here, so both requests are held and then run in the frame that
  // answers it. Twenty frames therefore cover the report as well.
  gs->ReportScore(37, "BOARD", Record("report"));
  gs->ShowLeaderboard("BOARD", LeaderboardTimeSpan::AllTime, RecordStatus());
  Frames(*gs, 20);
  // The board has no entry in the list yet: its status is given once the player closes it.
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
  // A refused board has nothing to close, so unlike a shown one it gives its status straight away,
  // after the report's failure.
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
  // Surrounding spaces are trimmed before the name is judged: this one is stored as "Ann", while
  // three spaces alone end up empty.
  EXPECT_TRUE(gs->SubmitSignIn("  Ann "));
  Frames(*gs, 1);
  EXPECT_EQ(gs->UserName(), "Ann");

  const int64_t big = 2147483647;
  // The best score is in the middle, so keeping either the first or the last report would fail.
  // The extremes are those of 32 bits.
  for (int64_t s : {int64_t{-2147483648LL}, big, int64_t{12}})
    gs->ReportScore(s, "BOARD", Record("r"));
  Frames(*gs, 20);
  gs->SignOut();
  EXPECT_FALSE(gs->IsSignedIn());
  gs->SignIn(Record("signin"));
  EXPECT_EQ(gs->rememberedName(), "Ann");
  gs->SubmitSignIn("Bob");
  // A first score counts even when negative: Bob is listed with -7, below Ann.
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
  // Neither initialised nor activated: the stored board and the last name can be read without
  // either.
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
  // 99 beats the stored 10, so the service has to drop it again when the write fails, or the board
  // would show a score that is lost at the next start.
  gs->ReportScore(99, "BOARD", Record("report"));
  Frames(*gs, 20);
  EXPECT_EQ(events.back(), "report fail");
  ASSERT_EQ(gs->Entries("BOARD").size(), 1u);
  EXPECT_EQ(gs->Entries("BOARD")[0].score, 10);
}

TEST_F(LocalGameServicesTest, ADamagedFileIsKeptAsideStartsAnEmptyBoardAndCancelEndsSignIn) {
  disk.files[LocalGameServices::kLeaderboardFile] = "{not json";
  // Valid JSON, but the name holds a control character, so it is refused just as it would be on
  // the sign-in screen.
  disk.files[LocalGameServices::kUserFile] = "{\"userName\": \"\\u0007bell\"}";
  auto gs = Make({false, SignInAnswer::Ok, 20});
  EXPECT_TRUE(gs->Entries("BOARD").empty());
  EXPECT_EQ(disk.files["leaderboard.json.damaged-1"], "{not json") << "kept as it was";
  ASSERT_FALSE(log.lines().empty());
  EXPECT_NE(
      log.lines()[0].find("damaged (it is not JSON); it is kept as leaderboard.json.damaged-1"),
      std::string::npos)
      << log.lines()[0];
  EXPECT_EQ(gs->rememberedName(), "Player") << "a name that is not acceptable is not offered";
  gs->SignIn(Record("signin"));
  gs->CancelSignIn();
  Frames(*gs, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"signin fail"}));
}

// A rewrite changes the reporting player's entry and nothing else of the file it read.
TEST_F(LocalGameServicesTest, ARewriteKeepsEveryEntryItReadAndScoresAre64BitSigned) {
  const std::string stored = R"({
  "leaderboards": {
    "BOARD": [
      {"name": "Ann", "score": 5, "since": "2026"},
      {"name": "bell\u0007", "score": 40},
      {"name": "Half", "score": 1.5},
      {"name": "Huge", "score": 18446744073709551615},
      {"name": "Top", "score": 9223372036854775807},
      {"name": "Low", "score": -9223372036854775808},
      "stray"
    ],
    "OTHER": [{"name": "Zed", "score": 1, "x": [1, 2]}]
  },
  "format": 3
})";
  disk.files[LocalGameServices::kLeaderboardFile] = stored;
  auto gs = Make({false, SignInAnswer::Ok, 20});
  std::vector<std::pair<std::string, int64_t>> shown;
  for (const auto& e : gs->Entries("BOARD")) shown.emplace_back(e.name, e.score);
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, int64_t>>{
                       {"Top", INT64_MAX}, {"Ann", 5}, {"Low", INT64_MIN}}))
      << "18446744073709551615 is not -1";
  int refused = 0;
  for (const std::string& line : log.lines())
    refused += line.find("kept in the file but not shown") != std::string::npos;
  // The four are the name with a control character, the fractional score, the score above the
  // signed 64-bit maximum and the bare string.
  EXPECT_EQ(refused, 4);

  gs->SignIn(Record("signin"));
  ASSERT_TRUE(gs->SubmitSignIn("Ann"));
  Frames(*gs, 1);
  // Beyond 32 bits, and above Ann's stored 5, so it replaces her score.
  gs->ReportScore(int64_t{1} << 40, "BOARD", Record("report"));
  Frames(*gs, 25);
  ASSERT_EQ(events.back(), "report ok");

  // The ordered type compares keys in file order too, so fields the service does not use, such as
  // "since", "x" and "format", must survive in their places.
  auto before = nlohmann::ordered_json::parse(stored);
  auto after = nlohmann::ordered_json::parse(disk.files[LocalGameServices::kLeaderboardFile]);
  before["leaderboards"]["BOARD"][0]["score"] = int64_t{1} << 40;
  EXPECT_EQ(after, before) << "only Ann's score changed";
  // The comparison above is not enough for this value: the library casts unsigned to signed when
  // the two kinds meet, so -1 would count as equal. The printed text tells them apart.
  EXPECT_EQ(after["leaderboards"]["BOARD"][3]["score"].dump(), "18446744073709551615");
}

TEST_F(LocalGameServicesTest, ABoardThatCannotBeReadOrKeptAsideIsNeverWrittenOver) {
  for (bool unreadable : {true, false}) {
    SCOPED_TRACE(unreadable ? "unreadable" : "damaged, cannot be kept aside");
    disk = {};
    events.clear();
    if (unreadable) {
      disk.unreadable.insert(LocalGameServices::kLeaderboardFile);
    } else {
      disk.files[LocalGameServices::kLeaderboardFile] = "[1, 2";
      disk.failKeepAside = true;
    }
    auto gs = Make();
    gs->SignIn(Record("signin"));
    gs->ReportScore(10, "BOARD", Record("report"));
    Frames(*gs, 25);
    EXPECT_EQ(events.back(), "report fail");
    if (!unreadable) {
      EXPECT_EQ(disk.files[LocalGameServices::kLeaderboardFile], "[1, 2");
    }
    // In the unreadable round the map starts without the board, so finding it here would mean the
    // service wrote over a file it could not read.
    EXPECT_FALSE(disk.files.count(LocalGameServices::kLeaderboardFile) && unreadable);
  }
}

TEST_F(LocalGameServicesTest, NothingWorksBeforeActivation) {
  log.SetEchoToStderr(false);
  // Built directly because Make would activate it.
  LocalGameServices gs(log, disk.Access(), {});
  gs.SignIn(Record("signin"));
  gs.ShowLeaderboard("BOARD", LeaderboardTimeSpan::AllTime, RecordStatus());
  Frames(gs, 20);
  EXPECT_EQ(events, (std::vector<std::string>{"signin fail", "board NotActivated"}));
}

}  // namespace
}  // namespace kubrelo
