// The local game-services provider: everything a real provider does for the game, on this
// machine, with no network. A local user signs in through a small sign-in screen (a name, which
// is remembered in the data directory for next time); scores go to a leaderboard file in the
// data directory, written whole and atomically; the leaderboard screen lists the all-time best
// score of each player, ranked, with the signed-in player's entry marked.
//
// Timing, as a real provider behaves: nothing answers within the call. Each frame's input phase
// (BeginFrame) advances the provider: a sign-in screen left to answer by itself (headless runs)
// answers `answerFrames` frames after the call, as scripted; a score report or a leaderboard
// request is carried out `answerFrames` frames after the call, and, when a sign-in is under way
// at that moment, only once that sign-in has ended (so the ranking button's "sign in, report,
// show" in one frame reports for the player who is signing in). Callbacks run in the input
// phase, on the main thread, in the order their requests were made. A report by nobody signed
// in fails; a leaderboard request by nobody signed in answers NotSignedIn without a screen.
//
// The screens themselves are drawn by the UI layer (local_services_screens.h), which reads the
// state below and calls the player's actions (SubmitSignIn, CancelSignIn, CloseLeaderboard).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/platform/game_services.h"
#include "engine/platform/services_screen_model.h"

namespace kubrelo {

class Log;

/// Whole-file access to the data directory (the app wires it to the Storage service; tests keep
/// the files in memory). write must replace the file atomically.
struct LocalDataFiles {
  /// The file's bytes, or nullopt when it does not exist or cannot be read.
  std::function<std::optional<std::string>(const std::string& name)> read;
  /// False when the file could not be written (the old content then stays whole).
  std::function<bool(const std::string& name, const std::string& bytes)> write;
  /// Keeps a damaged file under a new name beside it; the name, or nullopt when it stays.
  std::function<std::optional<std::string>(const std::string& name)> keepAside = nullptr;
  /// Whether something is there under that name (told apart from a read that failed).
  std::function<bool(const std::string& name)> exists = nullptr;
};

class Storage;
/// The files of the Storage service's data directory (the Storage must outlive the result).
LocalDataFiles StorageFiles(const Storage& storage);

/// How the sign-in screen answers when nobody is there to answer it.
enum class SignInAnswer { Ok, Fail, Cancel };

class LocalGameServices final : public GameServices,
                                public RuntimeSystem,
                                public ServicesScreenModel {
 public:
  struct Script {
    /// True headless: the sign-in screen answers by itself, as signInAnswer says.
    bool autoAnswer = true;
    SignInAnswer signInAnswer = SignInAnswer::Ok;
    /// Frames between a call and its answer.
    int answerFrames = 20;
  };

  static constexpr const char* kLeaderboardFile = "leaderboard.json";
  static constexpr const char* kUserFile = "game_services_user.json";
  /// The name offered the first time, and used by a headless "ok" with no remembered name.
  static constexpr const char* kDefaultUserName = "Player";
  static constexpr size_t kMaxNameBytes = 24;
  static constexpr const char* kDebugPrefix = "LocalGameServices: ";

  LocalGameServices(Log& log, LocalDataFiles files, Script script);

  // GameServices.
  void Initialize(const GameServicesConfig& config) override;
  void SetDebugLogEnabled(bool enabled) override { debugLog_ = enabled; }
  void Activate() override;
  bool IsSignedIn() const override { return active_ && signedIn_; }
  std::string UserName() const override { return IsSignedIn() ? userName_ : std::string(); }
  void SignIn(ResultCallback callback) override;
  void SignOut() override;
  void ShowLeaderboard(const std::string& leaderboardId, LeaderboardTimeSpan span,
                       StatusCallback callback) override;
  void ReportScore(int64_t score, const std::string& leaderboardId,
                   ResultCallback callback) override;

  /// Advances the provider by one frame (see the top of this file).
  void BeginFrame(Runtime& runtime) override;
  /// The same without a runtime (tests that drive the provider alone).
  void AdvanceFrame();

  // What the screens show.
  /// Shown while a sign-in is under way (headless too, until it answers by itself).
  bool signInScreenShown() const override { return signInInProgress_; }
  bool signInInProgress() const { return signInInProgress_; }
  /// The name the sign-in screen offers: the last one that signed in, else the default.
  const std::string& rememberedName() const { return rememberedName_; }
  std::string offeredName() const override { return rememberedName_; }
  bool leaderboardShown() const override { return shown_.has_value(); }
  std::vector<LeaderboardEntry> shownEntries() const override {
    return Entries(shownLeaderboardId());
  }
  /// The identifier of the leaderboard on screen ("" when none).
  std::string shownLeaderboardId() const { return shown_ ? shown_->id : std::string(); }
  /// The stored entries of a leaderboard: one per player, best score first (ties: the score
  /// reached first ranks higher).
  std::vector<LeaderboardEntry> Entries(const std::string& leaderboardId) const;

  // The player's actions on the screens.
  /// The sign-in screen's OK: false (and the screen stays) for a name that is not acceptable.
  bool SubmitSignIn(const std::string& name) override;
  void CancelSignIn() override;
  void CloseLeaderboard() override;

  /// A name is 1 to kMaxNameBytes bytes after trimming spaces, with no control characters.
  static std::optional<std::string> CleanName(const std::string& name);

 private:
  struct Pending {
    uint64_t due;
    bool report;  // else a leaderboard request
    int64_t score;
    std::string id;
    ResultCallback result;
    StatusCallback status;
  };
  struct Shown {
    std::string id;
    StatusCallback callback;
  };

  void Deliver(uint64_t due, std::function<void()> fn);
  void EndSignIn(bool success, const std::string& name);
  void Carry(Pending& p);
  bool StoreScore(const std::string& id, const std::string& name, int64_t score);
  void LoadFiles();
  void LoadBoards(const std::string& text);
  void KeepDamagedBoard(const std::string& why);
  void RebuildBoards(bool sayWhatIsRefused);
  void Debug(const std::string& line);

  Log& log_;
  LocalDataFiles files_;
  Script script_;
  bool initialized_ = false;
  bool active_ = false;
  bool debugLog_ = false;
  bool signedIn_ = false;
  std::string userName_;
  std::string rememberedName_ = kDefaultUserName;
  bool signInInProgress_ = false;
  uint64_t signInDue_ = 0;
  std::vector<ResultCallback> signInCallbacks_;
  std::vector<Pending> pending_;
  std::optional<Shown> shown_;
  std::vector<std::pair<uint64_t, std::function<void()>>> deliveries_;
  std::map<std::string, std::vector<LeaderboardEntry>> boards_;  // in order of reaching
  // The leaderboard file as read: a rewrite changes only the reporting player's entry, so that
  // entries the game does not show (names it would not take, scores that are not 64-bit
  // integers, keys it does not know) are kept.
  nlohmann::ordered_json document_;
  // The file is there but could not be read, or was damaged and could not be kept aside:
  // never written over in this run.
  bool boardHeld_ = false;
  uint64_t frame_ = 0;
};

}  // namespace kubrelo
