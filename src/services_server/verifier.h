// A verifier: takes reports from the stream's consumer group, replays each recording with the
// game's own `replay check`, and either puts the reported stage on the boards (when the replay
// matches its digest and reaches at least that stage, and no other account reported the same
// recording first) or refuses the report with its reason.
//
// A job is acknowledged only in the same Redis transaction that writes its outcome, so a
// verifier that dies mid-job leaves it pending; any verifier claims jobs left idle longer than
// `claimIdleMs` (XAUTOCLAIM) before reading new ones. Writing an outcome twice changes nothing
// (a board keeps each account's best), so a job done again after a claim is harmless. A job
// that has been started kMaxAttempts times without an outcome is refused.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "services_server/redis_connection.h"
#include "services_server/replay_check.h"

namespace kubrelo::services {

struct VerifierConfig {
  HostPort redis;
  std::string gamePath;      // the kubrelo binary whose `replay check` is run
  std::string workDir;       // where recordings are written for the check
  std::string consumerName;  // unique among the group's consumers
  int claimIdleMs = 60000;
  ReplayCheckLimits limits;
};

struct VerifierCounters {
  std::atomic<int64_t> verified{0};
  std::atomic<int64_t> refused{0};
};

class Verifier {
 public:
  static constexpr int kMaxAttempts = 3;
  using LogLine = std::function<void(const std::string&)>;

  Verifier(VerifierConfig config, LogLine log, VerifierCounters* counters = nullptr);

  /// Works until `stop` is set (checked at least once a second).
  void Run(const std::atomic<bool>& stop);
  /// Takes and finishes at most one job; false when there was none (or Redis is unreachable).
  bool RunOnce(int blockMs);

 private:
  struct Job {
    std::string entryId, reportId, account, leaderboard, recording;
    int64_t score = 0, accepted = 0;
  };
  bool Finish(const Job& job);

  VerifierConfig config_;
  LogLine log_;
  VerifierCounters* counters_;
  RedisConnection redis_;
};

}  // namespace kubrelo::services
