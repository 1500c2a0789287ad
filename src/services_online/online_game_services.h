// The online game-services provider: the game's sign-in, score reports and leaderboard screen
// through a kubrelo-services server.
//
// Sign-in: the first time on a server the sign-in screen asks for a display name, the server
// makes an account for it, and its 256-bit secret is kept in DATA_DIR/online_account.json,
// readable by the player only (0600); later sign-ins use the secret with no screen. With a
// known account and no server to reach, the player is signed in offline: reports wait and the
// board is the last read, and the provider signs in to the server as soon as it answers.
//
// Requests go through the front end's transport (services_http.h: cpp-httplib on a worker thread
// on the desktop, the browser's fetch in the page); an answer waits until the next frame's input
// phase (BeginFrame) takes it on the main thread, so the game's callbacks run there, at a frame's
// start, in the order the answers came. As with the
// local provider, a report or a leaderboard request made while a sign-in is under way waits
// for it to end.
//
// Reports: a report carries the game's recording; it is kept in DATA_DIR/online_reports.json
// (written atomically) until the server has verified or refused it. A report the server could
// not take (no network, the server down or busy) stays there and is sent again, after 2 s,
// 4 s, 8 s ... up to 5 minutes; the server knows a report sent twice as one. A report the
// server took is "verifying" until its verifier has replayed it.
//
// The leaderboard screen shows the board the server sends; with no answer it shows the board
// as last read (kept in DATA_DIR/online_leaderboard.json), marked as such, and the player's
// reports not yet on the board as "verifying".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/platform/game_services.h"
#include "engine/platform/local_game_services.h"
#include "engine/platform/services_screen_model.h"
#include "services_online/services_http.h"

namespace kubrelo {

class Log;

/// The setting that names the server ("" or absent: the local services).
inline constexpr const char* kServicesServerSetting = "gameServices.server";

class OnlineGameServices final : public GameServices,
                                 public RuntimeSystem,
                                 public ServicesScreenModel {
 public:
  struct Config {
    std::string serverUrl;
    /// The data directory ("" keeps nothing on disk).
    std::string dataDir;
    /// Headless: the sign-in screen answers by itself after answerFrames, as signInAnswer says.
    bool autoAnswer = true;
    SignInAnswer signInAnswer = SignInAnswer::Ok;
    int answerFrames = 20;
    /// Headless: each frame first waits (up to 15 s) for the answers of the requests under way,
    /// so that an answer always comes at the frame after its request and a run plays the same
    /// frame for frame, however fast the frames go.
    bool waitForAnswers = false;
  };
  /// The recording of the game just played (the report's proof), or nullopt when there is none.
  using RecordingSource = std::function<std::optional<std::string>()>;

  struct PendingReport {
    std::string clientReportId;
    std::string accountId;
    std::string leaderboard;
    int64_t score = 0;
    std::string recording;  // base64
    std::string reportId;   // given by the server once it took the report
    int attempts = 0;
    /// "waiting" (to be sent), "verifying" (taken by the server).
    std::string status() const { return reportId.empty() ? "waiting" : "verifying"; }
  };

  static constexpr const char* kAccountFile = "online_account.json";
  static constexpr const char* kReportsFile = "online_reports.json";
  static constexpr const char* kBoardFile = "online_leaderboard.json";
  static constexpr const char* kDebugPrefix = "OnlineGameServices: ";
  static constexpr int kStatusPollFrames = 180;
  static constexpr int kMaxBackoffSeconds = 300;

  /// `transport` null: the front end's own (MakeServicesTransport).
  OnlineGameServices(Log& log, Config config, RecordingSource recordings,
                     std::unique_ptr<ServicesTransport> transport = nullptr);
  ~OnlineGameServices() override;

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

  void BeginFrame(Runtime& runtime) override;
  /// The same without a runtime (tests).
  void AdvanceFrame();

  // ServicesScreenModel.
  bool signInScreenShown() const override { return askingName_; }
  std::string offeredName() const override { return offeredName_; }
  bool leaderboardShown() const override { return shown_.has_value(); }
  std::vector<LeaderboardEntry> shownEntries() const override { return board_; }
  std::string shownBoardNote() const override;
  bool SubmitSignIn(const std::string& name) override;
  void CancelSignIn() override;
  void CloseLeaderboard() override;

  /// The board as last read (best first) and whether that read was from the file, offline.
  const std::vector<LeaderboardEntry>& lastBoard() const { return board_; }
  bool boardOffline() const { return boardOffline_; }
  const std::vector<PendingReport>& pendingReports() const { return reports_; }
  /// True while a request is at the server or an answer waits for the next frame.
  bool busy() const;

 private:
  struct Account {
    std::string accountId, secret, name;
  };
  struct Request {
    bool report;
    int64_t score;
    std::string id;
    LeaderboardTimeSpan span;
    ResultCallback result;
    StatusCallback status;
  };
  struct Shown {
    std::string id;
    StatusCallback callback;
  };

  void Send(HttpRequest request, std::function<void(const HttpAnswer&)> onAnswer);
  void Later(std::function<void()> fn);

  void SignInWith(const Account& account);
  void RequestSession();
  void CreateAccountAndSignIn(const std::string& name);
  void EndSignIn(bool success);
  void Carry(Request& request);
  void CarryReport(Request& request);
  void CarryBoard(Request& request);
  void SendReport(size_t index);
  void PollReport(size_t index);
  void StepReports();

  void LoadFiles();
  void SaveAccount();
  void SaveReports();
  void SaveBoard();
  std::string PathOf(const char* file) const;
  void Debug(const std::string& line);

  Log& log_;
  Config config_;
  RecordingSource recordings_;
  bool initialized_ = false, active_ = false, debugLog_ = false;

  std::optional<Account> account_;
  // Signed in with no session: the server could not be reached when the player signed in with a
  // known account. Reports wait, the board is the last read, and the session is asked for again.
  bool signedIn_ = false;
  std::string session_, userName_, offeredName_ = LocalGameServices::kDefaultUserName;
  bool sessionRequested_ = false;
  int sessionAttempts_ = 0;
  bool signInInProgress_ = false, askingName_ = false;
  uint64_t askDue_ = 0;
  std::vector<ResultCallback> signInCallbacks_;
  std::vector<Request> requests_;
  std::optional<Shown> shown_;
  bool boardRequested_ = false;
  std::vector<LeaderboardEntry> board_;
  bool boardOffline_ = false;
  std::vector<PendingReport> reports_;
  bool reportInFlight_ = false;
  uint64_t nextReportFrame_ = 0;
  std::vector<std::function<void()>> later_;
  uint64_t frame_ = 0;
  // Last, so that it goes first: no answer comes after the members it would use are gone.
  std::unique_ptr<ServicesTransport> transport_;
};

}  // namespace kubrelo
