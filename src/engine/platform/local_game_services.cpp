/*
 * Plays the part of an online game service with two queues that AdvanceFrame works through. Score
 * reports and leaderboard requests wait in pending_ until they are due and no sign-in is under
 * way; Carry then decides their outcome, and callbacks go through deliveries_, so none runs inside
 * the call that asked. Within a frame the order is sign-in answer, requests, callbacks, which lets
 * a request see a sign-in that ended in the same frame. Scores exist twice: document_ mirrors the
 * file, with entries that are not shown, and boards_ is the list for the screen, rebuilt from it.
 * A new score changes both only after the file has been written.
 */
#include "engine/platform/local_game_services.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/platform/storage.h"

namespace kubrelo {

const char* LeaderboardStatusName(LeaderboardStatus status) {
  switch (status) {
    case LeaderboardStatus::Closed:
      return "Closed";
    case LeaderboardStatus::NotSignedIn:
      return "NotSignedIn";
    case LeaderboardStatus::NotActivated:
      return "NotActivated";
    case LeaderboardStatus::AlreadyShowing:
      return "AlreadyShowing";
    case LeaderboardStatus::UnknownLeaderboard:
      return "UnknownLeaderboard";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Unknown";
}

LocalDataFiles StorageFiles(const Storage& storage) {
  constexpr size_t kMaxBytes = 4 << 20;  // far above any real board; a larger file is not ours
  const Storage* s = &storage;
  return {[s](const std::string& name) -> std::optional<std::string> {
            std::vector<uint8_t> bytes;
            // A missing file and a failed read both come back as nullopt; LoadFiles asks the
            // exists function to tell them apart.
            if (!s->Exists(name) || !s->Read(name, kMaxBytes, &bytes)) return std::nullopt;
            return std::string(bytes.begin(), bytes.end());
          },
          [s](const std::string& name, const std::string& bytes) {
            auto data = reinterpret_cast<const uint8_t*>(bytes.data());
            return s->WriteAtomically(name, std::span<const uint8_t>(data, bytes.size())).ok();
          },
          [s](const std::string& name) -> std::optional<std::string> {
            std::string kept;
            if (!s->MoveAside(name, ".damaged", &kept)) return std::nullopt;
            return kept;
          },
          [s](const std::string& name) { return s->Exists(name); }};
}

// Loads the stored name and boards at once, so the files must already be usable when the provider
// is built.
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
    // With exceptions turned off, bad JSON parses to a discarded value, which is not an object, so
    // the default name stays.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_object() && json.contains("userName") && json["userName"].is_string())
      if (auto name = CleanName(json["userName"].get<std::string>())) rememberedName_ = *name;
  }
  if (auto text = files_.read(kLeaderboardFile)) {
    LoadBoards(*text);
  } else if (files_.exists && files_.exists(kLeaderboardFile)) {
    // Starting empty here would let the next stored score replace a file whose content was never
    // seen.
    boardHeld_ = true;
    log_.Warn(std::string(kDebugPrefix) +
              "the leaderboard file is there but cannot be read; it is left as it is and scores "
              "are not stored");
  }
}

namespace {

// What keeps a stored entry off the board ("" when it is shown).
std::string Refusal(const nlohmann::ordered_json& e) {
  // The order matters: each test makes sure of what the next one reads, since looking up an absent
  // key in a const JSON object is undefined.
  if (!e.is_object()) return "it is not an object";
  if (!e.contains("name") || !e["name"].is_string()) return "it has no name";
  if (!LocalGameServices::CleanName(e["name"].get<std::string>()))
    return "its name is not one the game takes";
  if (!e.contains("score")) return "it has no score";
  const auto& score = e["score"];
  // The parser keeps non-negative integers as unsigned, so 9223372036854775808 counts as an
  // integer yet would not fit int64_t. A score written as 12.0 is a float and is refused too.
  if (!score.is_number_integer() ||
      (score.is_number_unsigned() && score.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)))
    return "its score " + score.dump() + " is not a 64-bit signed integer";
  return "";
}

}  // namespace

void LocalGameServices::LoadBoards(const std::string& text) {
  auto json = nlohmann::ordered_json::parse(text, nullptr, false);
  bool sound =
      json.is_object() && json.contains("leaderboards") && json["leaderboards"].is_object();
  // One list that is not an array makes the whole file count as damaged, whereas a bad entry
  // inside a list is only left off the board by RebuildBoards.
  if (sound)
    for (const auto& [id, list] : json["leaderboards"].items()) sound = sound && list.is_array();
  if (!sound) {
    KeepDamagedBoard(json.is_discarded() ? "it is not JSON" : "it is not a set of leaderboards");
    return;
  }
  document_ = std::move(json);
  RebuildBoards(true);
}

void LocalGameServices::KeepDamagedBoard(const std::string& why) {
  std::optional<std::string> kept =
      files_.keepAside ? files_.keepAside(kLeaderboardFile) : std::nullopt;
  // When the file was moved aside, document_ is still empty and the next stored score starts a new
  // file.
  if (!kept) boardHeld_ = true;  // saving over it would destroy it
  log_.Warn(std::string(kDebugPrefix) + "the leaderboard file is damaged (" + why + "); " +
            (kept ? "it is kept as " + *kept + ", starting empty"
                  : "it could not be kept aside, scores are not stored"));
}

void LocalGameServices::RebuildBoards(bool sayWhatIsRefused) {
  boards_.clear();
  if (!document_.is_object() || !document_.contains("leaderboards")) return;
  for (const auto& [id, list] : document_["leaderboards"].items()) {
    auto& board = boards_[id];
    size_t index = 0;
    for (const auto& e : list) {
      std::string refusal = Refusal(e);
      if (refusal.empty()) {
        // Refusal has already established that CleanName gives a name and that the score fits. The
        // board holds the trimmed name, while the file keeps its own spelling.
        board.push_back({*CleanName(e["name"].get<std::string>()), e["score"].get<int64_t>()});
      } else if (sayWhatIsRefused) {
        // Written straight to the log because loading runs in the constructor, when debugLog_ is
        // still false and Debug would drop the line.
        log_.Write(std::string(kDebugPrefix) + "entry " + std::to_string(index) +
                   " of leaderboard '" + id + "' is kept in the file but not shown: " + refusal);
      }
      ++index;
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

// Only queues the call. If made during AdvanceFrame before the callbacks are collected, a due of
// frame_ runs in that same frame; made from a callback or between frames, it runs on the next one.
void LocalGameServices::Deliver(uint64_t due, std::function<void()> fn) {
  deliveries_.emplace_back(due, std::move(fn));
}

void LocalGameServices::SignIn(ResultCallback callback) {
  if (!active_) {
    Debug("sign-in before activation: failed");
    Deliver(frame_ + 1, [callback] {
      if (callback) callback(false);
    });
    return;
  }
  if (signedIn_) {
    Deliver(frame_ + static_cast<uint64_t>(script_.answerFrames), [callback] {
      if (callback) callback(true);
    });
    return;
  }
  // Callers that join share one screen and one result, and the due frame stays the one set by the
  // first call.
  signInCallbacks_.push_back(std::move(callback));
  if (signInInProgress_) return;  // joins the sign-in under way
  signInInProgress_ = true;
  signInDue_ = frame_ + static_cast<uint64_t>(script_.answerFrames);
  Debug("sign-in started");
}

void LocalGameServices::EndSignIn(bool success, const std::string& name) {
  signInInProgress_ = false;
  if (success) {
    signedIn_ = true;
    userName_ = name;
    // The file is also written when the name is unchanged but nothing can be read back, as on a
    // first sign-in with the default name. A failed write only warns; the player is signed in all
    // the same.
    if (name != rememberedName_ || !files_.read || !files_.read(kUserFile)) {
      rememberedName_ = name;
      if (files_.write &&
          !files_.write(kUserFile, nlohmann::json{{"userName", name}}.dump(
                                       2, ' ', false, nlohmann::json::error_handler_t::replace) +
                                       "\n"))
        log_.Warn(std::string(kDebugPrefix) + "could not remember the user name");
    }
    Debug("signed in as " + name);
  } else {
    Debug("sign-in failed");
  }
  // Empties the list now, so a sign-in started before these callbacks run collects its own
  // callers.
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
  // Requests already in pending_ are not cancelled: a report that comes due after this finds
  // nobody signed in and fails. rememberedName_ stays, to be offered next time.
  if (!active_ || !signedIn_) return;
  signedIn_ = false;
  userName_.clear();
  Debug("signed out");
}

void LocalGameServices::ShowLeaderboard(const std::string& leaderboardId, LeaderboardTimeSpan,
                                        StatusCallback callback) {
  // The local board keeps best scores only, so every span shows the same all-time list.
  pending_.push_back({frame_ + static_cast<uint64_t>(script_.answerFrames), false, 0, leaderboardId,
                      nullptr, std::move(callback)});
}

void LocalGameServices::ReportScore(int64_t score, const std::string& leaderboardId,
                                    ResultCallback callback) {
  // Nothing is checked yet; Carry judges the sign-in state and the identifier when the request is
  // carried out.
  pending_.push_back({frame_ + static_cast<uint64_t>(script_.answerFrames), true, score,
                      leaderboardId, std::move(callback), nullptr});
}

bool LocalGameServices::StoreScore(const std::string& id, const std::string& name, int64_t score) {
  if (boardHeld_) {
    log_.Warn(std::string(kDebugPrefix) +
              "the score is not stored: the leaderboard file is held as it is");
    return false;
  }
  auto& board = boards_[id];
  auto it = std::find_if(board.begin(), board.end(), [&](const auto& e) { return e.name == name; });
  // Counts as success without a write: with 900 stored, a report of 700 or 900 returns true and
  // changes nothing.
  if (it != board.end() && it->score >= score) return true;  // the best stays

  // The change goes into the file as read: only this player's shown entry moves.
  nlohmann::ordered_json document =
      document_.is_object() ? document_ : nlohmann::ordered_json::object();
  if (!document.contains("leaderboards"))
    document["leaderboards"] = nlohmann::ordered_json::object();
  auto& list = document["leaderboards"][id];
  if (!list.is_array()) list = nlohmann::ordered_json::array();
  bool updated = false;
  for (auto& e : list) {
    // Matches by the same rules as the board, so an entry that is not shown is passed over and
    // kept, even if it bears this player's name.
    if (Refusal(e).empty() && *CleanName(e["name"].get<std::string>()) == name) {
      e["score"] = score;
      updated = true;
      break;
    }
  }
  if (!updated) list.push_back({{"name", name}, {"score", score}});
  // By default dump throws on invalid UTF-8; the replace handler substitutes it instead, which
  // matters because the identifier comes from the caller unchecked.
  std::string bytes = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (files_.write && !files_.write(kLeaderboardFile, bytes))
    return false;  // what is shown stays what is stored
  // Taken over only after the write went through. RebuildBoards clears boards_, so board and it
  // must not be used after this point.
  document_ = std::move(document);
  RebuildBoards(false);
  return true;
}

void LocalGameServices::Carry(Pending& p) {
  if (p.report) {
    // The tests run left to right, so StoreScore is reached only with a signed-in player and a
    // non-empty identifier. The name is the one signed in now, not at the time of the call.
    bool ok = active_ && signedIn_ && !p.id.empty() && StoreScore(p.id, userName_, p.score);
    Debug(std::string(ok ? "reported " : "could not report ") + std::to_string(p.score));
    Deliver(frame_, [cb = std::move(p.result), ok] {
      if (cb) cb(ok);
    });
    return;
  }
  std::optional<LeaderboardStatus> refusal;
  // The first test that applies names the status: with nobody signed in, an empty identifier still
  // answers NotSignedIn.
  if (!active_)
    refusal = LeaderboardStatus::NotActivated;
  else if (!signedIn_)
    refusal = LeaderboardStatus::NotSignedIn;
  else if (p.id.empty())
    refusal = LeaderboardStatus::UnknownLeaderboard;
  else if (shown_)
    refusal = LeaderboardStatus::AlreadyShowing;
  if (refusal) {
    Deliver(frame_, [cb = std::move(p.status), status = *refusal] {
      if (cb) cb(status);
    });
    return;
  }
  // The callback waits here until CloseLeaderboard. Of two requests due on one frame, the first is
  // shown and the second gets AlreadyShowing.
  shown_ = Shown{p.id, std::move(p.status)};
  Debug("leaderboard shown");
}

void LocalGameServices::CloseLeaderboard() {
  if (!shown_) return;
  auto cb = std::move(shown_->callback);
  // Frees the screen at once, so another request can be shown even before this callback has run.
  shown_.reset();
  Deliver(frame_ + 1, [cb = std::move(cb)] {
    if (cb) cb(LeaderboardStatus::Closed);
  });
}

void LocalGameServices::BeginFrame(Runtime&) {
  AdvanceFrame();
}

void LocalGameServices::AdvanceFrame() {
  ++frame_;
  if (signInInProgress_ && script_.autoAnswer && frame_ >= signInDue_) {
    // Fail and Cancel end the same way, with a result of false.
    if (script_.signInAnswer == SignInAnswer::Ok)
      EndSignIn(true, rememberedName_);
    else
      EndSignIn(false, "");
  }
  // Requests wait for a sign-in under way; they are carried out in the order they were made.
  if (!signInInProgress_) {
    std::vector<Pending> ready;
    // Requests not yet due move to the front and stay; the due ones gather at the back in the
    // order they were made.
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
  // The calls are moved out before any of them runs, because a callback may add to deliveries_ and
  // so invalidate iterators into it.
  for (auto it = split; it != deliveries_.end(); ++it) now.push_back(std::move(it->second));
  deliveries_.erase(split, deliveries_.end());
  for (auto& fn : now) fn();
}

std::vector<LeaderboardEntry> LocalGameServices::Entries(const std::string& leaderboardId) const {
  auto it = boards_.find(leaderboardId);
  if (it == boards_.end()) return {};
  // Sorts a copy, so the list in boards_ keeps the order RebuildBoards gave it.
  std::vector<LeaderboardEntry> list = it->second;
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a.score > b.score; });
  return list;
}

// Trims spaces only, so a tab at either end makes the name fail. For "  Ann " begin is 2 and end
// is 4, which leaves the 3 bytes "Ann". The limit counts bytes: 24 bytes hold just 12 two-byte
// letters.
std::optional<std::string> LocalGameServices::CleanName(const std::string& name) {
  size_t begin = name.find_first_not_of(' ');
  if (begin == std::string::npos) return std::nullopt;
  size_t end = name.find_last_not_of(' ');
  std::string clean = name.substr(begin, end - begin + 1);
  if (clean.size() > kMaxNameBytes || !IsValidUtf8(clean)) return std::nullopt;
  // The bytes are read as unsigned because, with a signed char, those of multi-byte letters would
  // be negative and fail the test against 0x20.
  for (unsigned char c : clean)
    if (c < 0x20 || c == 0x7f) return std::nullopt;
  return clean;
}

}  // namespace kubrelo
