/*
 * Takes reports from a Redis stream one at a time, has the game replay each recording, and writes
 * the verdict back to Redis. RunOnce obtains an entry, either one left idle or a new one, unpacks
 * it into a Job and hands it to Finish, which decides and records the outcome. Whenever Finish
 * returns false the entry is still pending in the consumer group, so giving up early loses
 * nothing: a later claim brings the job back. Short sleeps on the failure paths keep the loop in
 * Run from spinning.
 */
#include "services_server/verifier.h"

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <thread>

#include "services_server/api_handlers.h"
#include "services_server/board_keys.h"
#include "services_server/secrets.h"

namespace kubrelo::services {

namespace {

// Writes in a loop because write may take fewer bytes than it was given. The result of close
// counts too, since some file systems report a failed write only there. A failure can leave a
// partial file behind, which the caller has to remove.
bool WriteFile(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return close(fd) == 0;
}

}  // namespace

// redis_ is built from config_.redis, not from the parameter, which has been moved from by then.
// This relies on config_ being declared before redis_ in the class, because members are
// initialised in declaration order.
Verifier::Verifier(VerifierConfig config, LogLine log, VerifierCounters* counters)
    : config_(std::move(config)),
      log_(std::move(log)),
      counters_(counters),
      redis_(config_.redis) {}

// The flag is read only between jobs, so a replay that has begun is finished before the loop ends.
void Verifier::Run(const std::atomic<bool>& stop) {
  while (!stop.load()) RunOnce(1000);
}

bool Verifier::RunOnce(int blockMs) {
  // The connection has to wait longer than Redis may hold back its answer to the blocking read:
  // with blockMs 1000 the limit is 6000 ms.
  redis_.SetTimeoutMs(blockMs + 5000);
  // Jobs another verifier left unfinished come first, then new ones.
  std::optional<RedisReply> reply =
      redis_.Run({"XAUTOCLAIM", kReportStream, kVerifierGroup, config_.consumerName,
                  std::to_string(config_.claimIdleMs), "0-0", "COUNT", "1"});
  if (reply && reply->IsError() && reply->str.rfind("NOGROUP", 0) == 0) {
    // A Redis that lost its data, or a verifier that started first: the group is made again.
    EnsureVerifierGroup(redis_);
    // Nothing was taken; the next call finds the new group.
    return false;
  }
  // Points into reply or fresh, so both must stay alive until the fields have been copied into the
  // job. XAUTOCLAIM answers with a cursor first and the claimed entries second, hence index 1.
  const RedisReply* entry = nullptr;
  if (reply && reply->type == RedisReply::Type::Array && reply->elements.size() >= 2 &&
      !reply->elements[1].elements.empty())
    entry = &reply->elements[1].elements[0];
  // Declared outside the block because entry may point into it.
  std::optional<RedisReply> fresh;
  if (!entry) {
    fresh = redis_.Run({"XREADGROUP", "GROUP", kVerifierGroup, config_.consumerName, "COUNT", "1",
                        "BLOCK", std::to_string(blockMs), "STREAMS", kReportStream, ">"});
    // No reply at all means the connection failed; the pause keeps Run from retrying in a tight
    // loop.
    if (!fresh) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      return false;
    }
    // [[stream, [[id, [field, value, ...]]]]]
    if (fresh->type == RedisReply::Type::Array && !fresh->elements.empty() &&
        fresh->elements[0].elements.size() == 2 && !fresh->elements[0].elements[1].elements.empty())
      entry = &fresh->elements[0].elements[1].elements[0];
  }
  // A read that ran out of time leaves entry null. A usable entry is a pair of id and field list.
  if (!entry || entry->elements.size() != 2) return false;

  Job job;
  job.entryId = entry->elements[0].str;
  const auto& fields = entry->elements[1].elements;
  // Names and values alternate in one flat list. The bound i + 1 drops a last name that has no
  // value, and unknown names are ignored.
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    const std::string& k = fields[i].str;
    const std::string& v = fields[i + 1].str;
    if (k == "report")
      job.reportId = v;
    else if (k == "account")
      job.account = v;
    else if (k == "leaderboard")
      job.leaderboard = v;
    else if (k == "recording")
      job.recording = v;
    else if (k == "score")
      job.score = std::atoll(v.c_str());
    else if (k == "accepted")
      job.accepted = std::atoll(v.c_str());
  }
  if (job.reportId.empty() || job.account.empty() || job.leaderboard.empty()) {
    // Not a report the API queued: dropped so that it does not block the queue.
    log_("verifier: dropped the malformed job " + job.entryId);
    redis_.Transaction({{"XACK", kReportStream, kVerifierGroup, job.entryId},
                        {"XDEL", kReportStream, job.entryId}});
    // True because an entry was taken, even though no report came of it.
    return true;
  }
  return Finish(job);
}

bool Verifier::Finish(const Job& job) {
  std::string reportKey = "report:" + job.reportId;
  // Counted before the work starts, so a run that kills the process is counted as well. A missing
  // field counts from 0: the first three starts read 1, 2 and 3 and replay the recording, the
  // fourth reads 4 and is refused without a replay.
  auto attempts = redis_.Run({"HINCRBY", reportKey, "attempts", "1"});
  if (!attempts) return false;

  ReplayCheckResult check;
  if (attempts->integer > kMaxAttempts) {
    check.kind = ReplayCheckResult::Kind::Failed;
    check.reason =
        "verification did not finish after " + std::to_string(kMaxAttempts) + " attempts";
  } else {
    // The random part keeps verifiers that share a work directory from overwriting each other's
    // recordings.
    std::string path = config_.workDir + "/recording-" + RandomHex(8) + ".krec";
    if (!WriteFile(path, job.recording)) {
      log_("verifier: cannot write recordings to " + config_.workDir);
      unlink(path.c_str());
      std::this_thread::sleep_for(std::chrono::seconds(1));
      return false;  // left pending for a verifier that can
    }
    check = RunReplayCheck(config_.gamePath, path, config_.limits);
    // Removed before the result is looked at, so that no return below leaves the file behind.
    unlink(path.c_str());
    // A check that never started says nothing about the recording, so it must not become a
    // refusal.
    if (check.kind == ReplayCheckResult::Kind::NotStarted) {
      log_("verifier: " + check.reason + "; the report stays queued");
      std::this_thread::sleep_for(std::chrono::seconds(1));
      return false;
    }
  }

  // A report may claim less than the replay reached: with a replay at stage 12, a score of 10
  // passes and 13 is refused. The boards then get the reported score, not the replay's stage.
  bool accepted = check.kind == ReplayCheckResult::Kind::Matches && job.score <= check.stage;
  std::string reason = check.reason;
  if (check.kind == ReplayCheckResult::Kind::Matches && !accepted)
    reason = "the reported stage " + std::to_string(job.score) + " is above the replay's " +
             std::to_string(check.stage);
  if (accepted) {
    // A recording proves one player's game: the first account to report it owns it, and the
    // same bytes from another account are a copy.
    std::string proof = "proof:" + Sha256Hex(job.recording);
    // With NX and GET together, Redis stores the account only if the key is new and returns
    // whatever was there before. A string that equals this account is therefore no conflict, which
    // lets a job be redone after its transaction failed.
    auto owner = redis_.Run(
        {"SET", proof, job.account, "NX", "GET", "EX", std::to_string(kReportStatusSeconds)});
    if (!owner) return false;
    if (owner->type == RedisReply::Type::String && owner->str != job.account) {
      accepted = false;
      reason = "this recording was reported by another player";
    }
  }

  std::vector<std::vector<std::string>> commands;
  if (accepted) {
    // The board keys come from job.accepted, not from the clock, so a job finished late or done
    // twice lands on the same daily and weekly boards. GT still adds an account that is not on the
    // board yet, but only ever raises an existing score.
    std::string score = std::to_string(PackScore(job.score, job.accepted));
    // std::to_string of a double keeps six decimals: exact for these whole numbers.
    std::string day = BoardKey(job.leaderboard, BoardSpan::Daily, job.accepted);
    std::string week = BoardKey(job.leaderboard, BoardSpan::Weekly, job.accepted);
    commands.push_back({"ZADD", BoardKey(job.leaderboard, BoardSpan::AllTime, job.accepted), "GT",
                        score, job.account});
    commands.push_back({"ZADD", day, "GT", score, job.account});
    commands.push_back({"EXPIRE", day, std::to_string(kDailyBoardSeconds)});
    commands.push_back({"ZADD", week, "GT", score, job.account});
    commands.push_back({"EXPIRE", week, std::to_string(kWeeklyBoardSeconds)});
    commands.push_back(
        {"HSET", reportKey, "status", "verified", "stage", std::to_string(job.score)});
  } else {
    commands.push_back({"HSET", reportKey, "status", "refused", "reason", reason});
    // The tilde lets Redis trim roughly, so the stream can hold somewhat more than 100000 entries.
    commands.push_back({"XADD", kRefusalStream, "MAXLEN", "~", "100000", "*", "report",
                        job.reportId, "account", job.account, "leaderboard", job.leaderboard,
                        "score", std::to_string(job.score), "reason", reason});
  }
  // XACK only clears the entry from the group's pending list; XDEL is what removes it from the
  // stream.
  commands.push_back({"XACK", kReportStream, kVerifierGroup, job.entryId});
  commands.push_back({"XDEL", kReportStream, job.entryId});
  if (!redis_.Transaction(commands)) return false;  // stays pending; claimed again later
  // Counted after the transaction has succeeded, so an attempt that will be repeated is not
  // counted.
  if (accepted) {
    if (counters_) ++counters_->verified;
  } else {
    if (counters_) ++counters_->refused;
    log_("verifier: refused report " + job.reportId + ": " + reason);
  }
  return true;
}

}  // namespace kubrelo::services
