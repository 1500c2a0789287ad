// The verifier's child process: a hostile recording that hangs or crashes the checker ends as a
// refusal within the time limit; the checker's answer is read strictly.
#include <gtest/gtest.h>

#include <fstream>

#include "services_harness.h"
#include "services_server/replay_check.h"

namespace kubrelo::services::testing {
namespace {

using Kind = ReplayCheckResult::Kind;

// The unnamed stream is destroyed at the end of its statement, so the recording is flushed and
// closed before the checker opens it. `dir` lives until the check has returned.
ReplayCheckResult Check(const std::string& recording, int seconds = 5) {
  TempDirectory dir("kubrelo-check");
  std::ofstream(dir / "r.krec", std::ios::binary) << recording;
  ReplayCheckLimits limits;
  limits.wallSeconds = seconds;
  return RunReplayCheck(FakeChecker(), dir / "r.krec", limits);
}

// The appended "x" lands after the body that the recording's digest line covers, so the hash no
// longer agrees while build and stage still read as before.
TEST(ReplayCheckTest, ReadsTheCheckersAnswer) {
  ReplayCheckResult ok = Check(TestRecording(8));
  EXPECT_EQ(ok.kind, Kind::Matches);
  EXPECT_EQ(ok.stage, 8);
  EXPECT_EQ(ok.build, "test-build");
  EXPECT_EQ(Check(TestRecording(8) + "x").kind, Kind::DigestMismatch);
  ReplayCheckResult other = Check(TestRecording(8, "b", "9.9.9+x"));
  EXPECT_EQ(other.kind, Kind::Rejected);
  EXPECT_EQ(other.reason, "the recording was made by build 9.9.9+x");
}

// These recordings differ only in their build word, which selects how the test checker misbehaves.
// The hang gets a limit of 1 s instead of 5 to keep the test short. A program that does not exist
// is NotStarted, kept apart from a check that ran and failed.
TEST(ReplayCheckTest, AHangingOrCrashingOrBabblingCheckIsAFailureNotAnAnswer) {
  ReplayCheckResult hang = Check(TestRecording(1, "x", "hang"), 1);
  EXPECT_EQ(hang.kind, Kind::Failed);
  EXPECT_EQ(hang.reason, "the replay ran past its time limit of 1 s");
  EXPECT_EQ(Check(TestRecording(1, "x", "crash")).kind, Kind::Failed);
  EXPECT_EQ(Check(TestRecording(1, "x", "garbage")).kind, Kind::Failed);
  ReplayCheckResult missing = RunReplayCheck("/nonexistent/kubrelo", "/dev/null", {});
  EXPECT_EQ(missing.kind, Kind::NotStarted);
}

// Status and output are judged together: status 0 with digestMatches false contradicts itself and
// fails, while status 1 is a mismatch even beside digestMatches true. A log line before the JSON
// is tolerated, but a missing stage, a stage given as a string or an unlisted status such as 3 is
// a failure.
TEST(ReplayCheckTest, InterpretsOnlyTheContract) {
  struct Case {
    int status;
    const char* output;
    Kind kind;
  } cases[] = {
      {0, R"({"build":"b","stage":3,"reward":1,"digestMatches":true})", Kind::Matches},
      {0, "log line\n{\"build\":\"b\",\"stage\":3,\"reward\":1,\"digestMatches\":true}\n",
       Kind::Matches},
      {1, R"({"build":"b","stage":3,"reward":1,"digestMatches":false})", Kind::DigestMismatch},
      {0, R"({"build":"b","stage":3,"reward":1,"digestMatches":false})", Kind::Failed},
      {1, R"({"build":"b","stage":3,"reward":1,"digestMatches":true})", Kind::DigestMismatch},
      {2, R"({"error":"cannot read"})", Kind::Rejected},
      {0, R"({"build":"b","stage":"3","digestMatches":true})", Kind::Failed},
      {0, R"({"build":"b","digestMatches":true})", Kind::Failed},
      {3, R"({"build":"b","stage":3,"digestMatches":true})", Kind::Failed},
      {0, "", Kind::Failed},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InterpretReplayCheck(c.status, c.output).kind, c.kind) << c.output;
}

}  // namespace
}  // namespace kubrelo::services::testing
