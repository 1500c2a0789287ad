// Runs `GAME replay check FILE` as a child process under a time limit and resource limits, and
// reads the one JSON line it prints. A hostile recording can make the child crash, hang or eat
// memory; none of that reaches the verifier, which trusts only a well-formed answer.
#pragma once

#include <cstdint>
#include <string>

namespace kubrelo::services {

struct ReplayCheckLimits {
  int wallSeconds = 60;                    // the child is killed after this
  int64_t memoryBytes = int64_t{4} << 30;  // address space
  int64_t fileBytes = 16 << 20;            // largest file it may write
};

struct ReplayCheckResult {
  enum class Kind {
    Matches,         // exit 0, digest matches: `stage` is what the replay reached
    DigestMismatch,  // exit 1: the replay does not end in the recorded state
    Rejected,        // exit 2: unreadable, or a recording of another build (`reason`)
    Failed,          // crashed, ran out of time, or printed something else (`reason`)
    NotStarted,      // the game could not be run at all: the verifier's own fault
  };
  Kind kind = Kind::Failed;
  int64_t stage = 0;
  std::string build;
  std::string reason;
};

ReplayCheckResult RunReplayCheck(const std::string& gamePath, const std::string& recordingPath,
                                 const ReplayCheckLimits& limits);

/// Reads the checker's output line and exit status (without running anything); public so that
/// the rules can be tested on their own.
ReplayCheckResult InterpretReplayCheck(int exitStatus, const std::string& output);

}  // namespace kubrelo::services
