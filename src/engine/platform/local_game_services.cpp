/*
 * Runs sign-in, score reports and leaderboard requests as queues worked off by frame count. Calls
 * from the game add to signInCallbacks_ or pending_; AdvanceFrame ends a sign-in that is due,
 * carries out the requests that are due, and last runs the answers collected in deliveries_.
 * Initialize must come before Activate, and until Activate has succeeded sign-ins, reports and
 * board requests are refused. Scores live in boards_, which is read from disk once at construction
 * and written back whole when a player's best improves.
 */
#include "engine/platform/local_game_services.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/storage.h"

namespace kubrelo {

const char* LeaderboardStatusName(LeaderboardStatus status) {
  switch (status) {
    case LeaderboardStatus::Closed: return "Closed";
    case LeaderboardStatus::NotSignedIn: return "NotSignedIn";
    case LeaderboardStatus::NotActivated: return "NotActivated";
    case LeaderboardStatus::AlreadyShowing: return "AlreadyShowing";
    case LeaderboardStatus::UnknownLeaderboard: return "UnknownLeaderboard";
  }
  return "Unknown";
}

LocalDataFiles StorageFiles(const Storage& storage) {
  constexpr size_t kMaxBytes = 4 << 20;  // far above any real board; a larger file is not ours
  const Storage* s = &storage;
  return {[s](const std::string& name) -> std::optional<std::string> {
            std::vector<uint8_t> bytes;
            // A missing file and a failed read look the same to the caller, which then goes on
            // with its defaults.
            if (!s->Exists(name) || !s->Read(name, kMaxBytes, &bytes)) return std::nullopt;
            return std::string(bytes.begin(), bytes.end());
          },
          [s](const std::string& name, const std::string& bytes) {
            auto data = reinterpret_cast<const uint8_t*>(bytes.data());
            return s->WriteAtomically(name, std::span<const uint8_t>(data, bytes.size())).ok;
          }};
}

LocalGameServices::LocalGameServices(Log& log, LocalDataFiles files, Script script)
    : log_(log), files_(std::move(files)), script_(script) {
  LoadFiles();
}

void LocalGameServices::Debug(const std::string& line) {
  if (debugLog_) log_.Write(kDebugPrefix + line);
}

void LocalGameServices::LoadFiles() {
  if (!files_.read) return;
  if (auto text = files_.read(kUserFile)) {
    // With exceptions turned off, parse gives a discarded value for broken text; is_object is
    // false for it, so bad JSON falls through to the defaults.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_object() && json.contains("userName") && json["userName"].is_string())
      if (auto name = CleanName(json["userName"].get<std::string>())) rememberedName_ = *name;
  }
  if (auto text = files_.read(kLeaderboardFile)) {
    auto json = nlohmann::json::parse(*text, nullptr, false);
    bool sound = json.is_object() && json.contains("leaderboards") && json["leaderboards"].is_object();
    if (sound) {
      for (auto& [id, list] : json["leaderboards"].items()) {
        if (!list.is_array()) continue;
        auto& board = boards_[id];
        for (auto& e : list) {
          // A bad entry is skipped on its own and the rest of the board is kept. The names pass
          // the same CleanName test as typed ones, and array order is preserved because it decides
          // ties.
          if (!e.is_object() || !e.contains("name") || !e["name"].is_string() ||
              !e.contains("score") || !e["score"].is_number_integer())
            continue;
          auto name = CleanName(e["name"].get<std::string>());
          if (!name) continue;
          board.push_back({*name, e["score"].get<int64_t>()});
        }
      }
    } else {
      // Kept on disk as it is until the next report rewrites it.
      log_.Warn(std::string(kDebugPrefix) + "the leaderboard file is not readable; starting empty");
    }
  }
}

void LocalGameServices::Initialize(const GameServicesConfig&) {
  initialized_ = true;
  Debug("initialised");
}

void LocalGameServices::Activate() {
  if (!initialized_) {
    Debug("activate before initialise: ignored");
    return;
  }
  active_ = true;
  Debug("activated as the social platform");
}

void LocalGameServices::Deliver(uint64_t due, std::function<void()> fn) {
  deliveries_.emplace_back(due, std::move(fn));
}

void LocalGameServices::SignIn(ResultCallback callback) {
  if (!active_) {
    Debug("sign-in before activation: failed");
    // Even this refusal waits for the next frame, so the callback does not run inside SignIn.
    Deliver(frame_ + 1, [callback] {
      if (callback) callback(false);
    });
    return;
  }
  // No screen comes up for a user already signed in, and since no sign-in is marked as under way,
  // queued requests are not held back.
  if (signedIn_) {
    Deliver(frame_ + static_cast<uint64_t>(script_.answerFrames), [callback] {
      if (callback) callback(true);
    });
    return;
  }
  // All callers that join one sign-in are kept here and get the same result when EndSignIn runs.
  signInCallbacks_.push_back(std::move(callback));
  if (signInInProgress_) return;  // joins the sign-in under way
  signInInProgress_ = true;
  signInDue_ = frame_ + static_cast<uint64_t>(script_.answerFrames);
  Debug("sign-in started");
}

void LocalGameServices::EndSignIn(bool success, const std::string& name) {
  // Cleared first, so that AdvanceFrame, which may have called this, goes on to the waiting
  // requests in the same frame.
  signInInProgress_ = false;
  if (success) {
    signedIn_ = true;
    userName_ = name;
    // The file is rewritten when the name changed or the file cannot be read. The second case
    // matters for a first sign-in under the default name, which equals rememberedName_ although
    // nothing is stored yet.
    if (name != rememberedName_ || !files_.read || !files_.read(kUserFile)) {
      rememberedName_ = name;
      if (files_.write &&
          !files_.write(kUserFile, nlohmann::json{{"userName", name}}.dump(2) + "\n"))
        log_.Warn(std::string(kDebugPrefix) + "could not remember the user name");
    }
    Debug("signed in as " + name);
  } else {
    Debug("sign-in failed");
  }
  // Emptying the list here means a callback that calls SignIn again joins a new list, not the one
  // being answered.
  auto callbacks = std::exchange(signInCallbacks_, {});
  // Answered in this frame's input phase when the screen answered by itself, on the next one
  // after a player's press (never inside the press itself).
  Deliver(frame_, [callbacks = std::move(callbacks), success] {
    for (const auto& cb : callbacks)
      if (cb) cb(success);
  });
}

bool LocalGameServices::SubmitSignIn(const std::string& name) {
  if (!signInInProgress_) return false;
  auto clean = CleanName(name);
  if (!clean) return false;
  EndSignIn(true, *clean);
  return true;
}

void LocalGameServices::CancelSignIn() {
  if (signInInProgress_) EndSignIn(false, "");
}

void LocalGameServices::SignOut() {
  // rememberedName_ is left alone, so the next sign-in offers it. A report still waiting in
  // pending_ fails if nobody is signed in when it is carried out.
  if (!active_ || !signedIn_) return;
  signedIn_ = false;
  userName_.clear();
  Debug("signed out");
}

void LocalGameServices::ShowLeaderboard(const std::string& leaderboardId, LeaderboardTimeSpan,
                                        StatusCallback callback) {
  // The local board keeps best scores only, so every span shows the same all-time list.
  pending_.push_back({frame_ + static_cast<uint64_t>(script_.answerFrames), false, 0,
                      leaderboardId, nullptr, std::move(callback)});
}

void LocalGameServices::ReportScore(int64_t score, const std::string& leaderboardId,
                                    ResultCallback callback) {
  // The score is kept without a name; Carry uses whoever is signed in when the report falls due.
  pending_.push_back({frame_ + static_cast<uint64_t>(script_.answerFrames), true, score,
                      leaderboardId, std::move(callback), nullptr});
}

// Keeps one entry per name in the order the scores were reached. If Ann has 5, Bob has 7 and Ann
// reports 7, her old entry is erased and the new one appended, so Entries lists Bob before Ann.
// True also covers a score that did not beat the old one, where nothing is written.
bool LocalGameServices::StoreScore(const std::string& id, const std::string& name, int64_t score) {
  auto& board = boards_[id];
  auto it = std::find_if(board.begin(), board.end(), [&](const auto& e) { return e.name == name; });
  if (it != board.end() && it->score >= score) return true;  // the best stays
  // Copied before the change, so that a failed write can restore the boards. Without a write
  // function the scores stay in memory and the report still succeeds.
  auto before = boards_;
  if (it != board.end()) board.erase(it);
  board.push_back({name, score});
  nlohmann::json all = nlohmann::json::object();
  for (const auto& [bid, list] : boards_) {
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& e : list) entries.push_back({{"name", e.name}, {"score", e.score}});
    all[bid] = entries;
  }
  std::string bytes = nlohmann::json{{"leaderboards", all}}.dump(2) + "\n";
  if (files_.write && !files_.write(kLeaderboardFile, bytes)) {
    boards_ = std::move(before);  // what is shown stays what is stored
    return false;
  }
  return true;
}

void LocalGameServices::Carry(Pending& p) {
  if (p.report) {
    bool ok = active_ && signedIn_ && !p.id.empty() && StoreScore(p.id, userName_, p.score);
    Debug(std::string(ok ? "reported " : "could not report ") + std::to_string(p.score));
    Deliver(frame_, [cb = std::move(p.result), ok] {
      if (cb) cb(ok);
    });
    return;
  }
  std::optional<LeaderboardStatus> refusal;
  // The first refusal that applies is the one reported. Two requests due in the same frame open
  // one board; the second gets AlreadyShowing and leaves the first in place.
  if (!active_) refusal = LeaderboardStatus::NotActivated;
  else if (!signedIn_) refusal = LeaderboardStatus::NotSignedIn;
  else if (p.id.empty()) refusal = LeaderboardStatus::UnknownLeaderboard;
  else if (shown_) refusal = LeaderboardStatus::AlreadyShowing;
  if (refusal) {
    Deliver(frame_, [cb = std::move(p.status), status = *refusal] {
      if (cb) cb(status);
    });
    return;
  }
  shown_ = Shown{p.id, std::move(p.status)};
  Debug("leaderboard shown");
}

void LocalGameServices::CloseLeaderboard() {
  if (!shown_) return;
  // The callback has to be moved out before the reset destroys it along with shown_.
  auto cb = std::move(shown_->callback);
  shown_.reset();
  Deliver(frame_ + 1, [cb = std::move(cb)] {
    if (cb) cb(LeaderboardStatus::Closed);
  });
}

void LocalGameServices::BeginFrame(Runtime&) { AdvanceFrame(); }

// With answerFrames at 20, a sign-in, report and leaderboard request made at frame 5 all fall due
// at frame 25. The sign-in ends first, the report is stored for that user, the board then opens
// with the new score, and the callbacks of the sign-in and the report run at the end of that
// frame.
void LocalGameServices::AdvanceFrame() {
  ++frame_;
  if (signInInProgress_ && script_.autoAnswer && frame_ >= signInDue_) {
    if (script_.signInAnswer == SignInAnswer::Ok) EndSignIn(true, rememberedName_);
    else EndSignIn(false, "");
  }
  // Requests wait for a sign-in under way; they are carried out in the order they were made.
  if (!signInInProgress_) {
    std::vector<Pending> ready;
    // Requests not yet due sort to the front and stay; the due ones form the tail, still in call
    // order, and are moved out.
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [&](const Pending& p) { return p.due > frame_; });
    std::move(split, pending_.end(), std::back_inserter(ready));
    pending_.erase(split, pending_.end());
    for (auto& p : ready) Carry(p);
  }
  // Callbacks may ask for more; what they ask is answered on a later frame.
  std::vector<std::function<void()>> now;
  auto split = std::stable_partition(deliveries_.begin(), deliveries_.end(),
                                     [&](const auto& d) { return d.first > frame_; });
  for (auto it = split; it != deliveries_.end(); ++it) now.push_back(std::move(it->second));
  // The due answers leave the queue before they run, because a callback may call Deliver and grow
  // the vector.
  deliveries_.erase(split, deliveries_.end());
  for (auto& fn : now) fn();
}

std::vector<LeaderboardEntry> LocalGameServices::Entries(const std::string& leaderboardId) const {
  auto it = boards_.find(leaderboardId);
  if (it == boards_.end()) return {};
  std::vector<LeaderboardEntry> list = it->second;
  // A stable sort is needed: equal scores keep the order in which they were reached.
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a.score > b.score; });
  return list;
}

std::optional<std::string> LocalGameServices::CleanName(const std::string& name) {
  size_t begin = name.find_first_not_of(' ');
  if (begin == std::string::npos) return std::nullopt;
  size_t end = name.find_last_not_of(' ');
  std::string clean = name.substr(begin, end - begin + 1);
  // The limit counts bytes after trimming, so a letter that takes two bytes in UTF-8 uses up two
  // of them. Only spaces are trimmed; a tab at either end fails the control character test below.
  if (clean.size() > kMaxNameBytes) return std::nullopt;
  // The unsigned type matters: as signed chars, bytes from 0x80 up would be negative and accented
  // letters would be refused.
  for (unsigned char c : clean)
    if (c < 0x20 || c == 0x7f) return std::nullopt;
  return clean;
}

}  // namespace kubrelo
