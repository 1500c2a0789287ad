/*
 * Runs sign-in, score reports and the leaderboard as states that AdvanceFrame steps. Reports and
 * board requests queue in requests_, deferred callbacks in later_, and HTTP answers come back from
 * the transport as closures. A step runs the deferred callbacks, then the answers, then the queued
 * requests unless a sign-in is under way, and last StepReports, which starts at most one request.
 * Initialize must come before Activate, and Activate before a sign-in can succeed. The account
 * outlives a sign-out while the session does not, and a saved report names the account it belongs
 * to.
 */
#include "services_online/online_game_services.h"

#include <sys/random.h>
#include <unistd.h>
#include <algorithm>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "services_api/base64.h"
#include "services_online/private_file.h"
#include "services_online/services_http.h"

namespace kubrelo {

namespace {

using json = nlohmann::json;

// 64 MiB, or 67,108,864 bytes: the limit ReadJson gives for one saved file.
constexpr size_t kMaxFileBytes = 64 << 20;

// Gives 32 lowercase hex digits from 16 random bytes, high half first, so the byte 0xA7 becomes
// "a7". An empty string means the system gave no randomness.
std::string RandomId() {
  unsigned char bytes[16];
#ifdef __EMSCRIPTEN__
  // The page's randomness comes from the browser's crypto.getRandomValues.
  if (getentropy(bytes, sizeof bytes) != 0) return {};
#else
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return {};
#endif
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

const char* SpanName(LeaderboardTimeSpan span) {
  switch (span) {
    case LeaderboardTimeSpan::Daily:
      return "daily";
    case LeaderboardTimeSpan::Weekly:
      return "weekly";
    case LeaderboardTimeSpan::AllTime:
      break;
  }
  return "all";
}

// An empty path, a file that cannot be read and text that is not JSON all give nullopt, so callers
// treat each as nothing saved. The last argument of parse turns its exceptions off; a discarded
// value marks the failure instead.
std::optional<json> ReadJson(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (path.empty() || !ReadWholeFile(path, kMaxFileBytes, &bytes)) return std::nullopt;
  json doc = json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (doc.is_discarded()) return std::nullopt;
  return doc;
}

bool WriteJson(const std::string& path, const json& doc) {
  // The replace handler puts a substitute character where a string holds invalid UTF-8; with the
  // default handler dump would throw.
  std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  return WriteFileAtomically(path, std::span<const uint8_t>(
                                       reinterpret_cast<const uint8_t*>(text.data()), text.size()))
      .ok();
}

// A missing key and a value of another type both give "". find returns end() on JSON that is not
// an object, so an answer's body can be passed before its type is checked.
std::string Str(const json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Reads both the server's list and the saved one, keeping their order. An entry without an integer
// score is skipped, while one whose name CleanName rejects stays, under the name "?".
std::vector<LeaderboardEntry> EntriesOf(const json& list) {
  std::vector<LeaderboardEntry> out;
  if (!list.is_array()) return out;
  for (const auto& e : list) {
    if (!e.is_object() || !e.contains("score") || !e["score"].is_number_integer()) continue;
    auto name = LocalGameServices::CleanName(Str(e, "name"));
    bool own = e.contains("you") && e["you"].is_boolean() && e["you"].get<bool>();
    out.push_back({name.value_or("?"), e["score"].get<int64_t>(), own});
  }
  return out;
}

}  // namespace

OnlineGameServices::OnlineGameServices(Log& log, Config config, RecordingSource recordings,
                                       std::unique_ptr<ServicesTransport> transport)
    : log_(log),
      config_(std::move(config)),
      recordings_(std::move(recordings)),
      transport_(std::move(transport)) {
  if (!transport_) transport_ = MakeServicesTransport(config_.serverUrl);
  LoadFiles();
}

OnlineGameServices::~OnlineGameServices() = default;

void OnlineGameServices::Debug(const std::string& line) {
  if (debugLog_) log_.Write(kDebugPrefix + line);
}

std::string OnlineGameServices::PathOf(const char* file) const {
  return config_.dataDir.empty() ? std::string() : config_.dataDir + "/" + file;
}

// --- Requests ---------------------------------------------------------------------------------

void OnlineGameServices::Send(HttpRequest request,
                              std::function<void(const HttpAnswer&)> onAnswer) {
  transport_->Send(std::move(request), std::move(onAnswer));
}

bool OnlineGameServices::busy() const {
  return transport_->busy() || !later_.empty();
}

// Runs fn in the next AdvanceFrame that has yet to take later_, so a game callback is not called
// from inside the game's own call. What a deferred function or an answer adds here waits one more
// frame.
void OnlineGameServices::Later(std::function<void()> fn) {
  later_.push_back(std::move(fn));
}

// --- Files ------------------------------------------------------------------------------------

void OnlineGameServices::LoadFiles() {
  // Accounts are keyed by server URL, so one data directory can hold an account for each of
  // several servers; the one for the configured server is loaded.
  if (auto doc = ReadJson(PathOf(kAccountFile)); doc && doc->is_object()) {
    if (auto it = doc->find("accounts");
        it != doc->end() && it->is_object() && it->contains(config_.serverUrl)) {
      const json& a = (*it)[config_.serverUrl];
      if (a.is_object()) {
        Account account{Str(a, "accountId"), Str(a, "secret"), Str(a, "name")};
        // Both the id and the secret are needed to open a session. The name may be empty; then the
        // default offered name stays.
        if (!account.accountId.empty() && !account.secret.empty()) account_ = account;
      }
    }
  }
  if (account_ && !account_->name.empty()) offeredName_ = account_->name;
  if (auto doc = ReadJson(PathOf(kReportsFile));
      doc && doc->is_object() && (*doc)["reports"].is_array()) {
    for (const auto& r : (*doc)["reports"]) {
      if (!r.is_object() || !r.contains("score") || !r["score"].is_number_integer()) continue;
      PendingReport p{Str(r, "clientReportId"),
                      Str(r, "accountId"),
                      Str(r, "leaderboard"),
                      r["score"].get<int64_t>(),
                      Str(r, "recording"),
                      Str(r, "reportId"),
                      0};
      // A report without these ids is dropped: answers find their report by clientReportId, and
      // StepReports picks reports by accountId.
      if (!p.clientReportId.empty() && !p.accountId.empty()) reports_.push_back(std::move(p));
    }
  }
  // A board saved from another server is ignored. A loaded one counts as offline until a read from
  // the server succeeds.
  if (auto doc = ReadJson(PathOf(kBoardFile));
      doc && doc->is_object() && doc->value("server", "") == config_.serverUrl) {
    board_ = EntriesOf((*doc)["leaderboard"]);
    boardOffline_ = true;
  }
}

void OnlineGameServices::SaveAccount() {
  if (config_.dataDir.empty() || !account_) return;
  // The file is read again and one entry changed, so the accounts kept for other servers survive
  // the write.
  json doc = ReadJson(PathOf(kAccountFile)).value_or(json::object());
  if (!doc.is_object()) doc = json::object();
  if (!doc["accounts"].is_object()) doc["accounts"] = json::object();
  doc["accounts"][config_.serverUrl] = {
      {"accountId", account_->accountId}, {"secret", account_->secret}, {"name", account_->name}};
  static_cast<void>(MakeDirectories(config_.dataDir));  // a failure shows in the write that follows
  if (!WritePrivateFileAtomically(
          PathOf(kAccountFile),
          doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n"))
    log_.Write(std::string(kDebugPrefix) + "could not keep the account in " + PathOf(kAccountFile));
}

// Rewrites the whole list after a change. The attempts count is not saved, so after a restart the
// waits between tries begin again at 2 s.
void OnlineGameServices::SaveReports() {
  if (config_.dataDir.empty()) return;
  json list = json::array();
  for (const auto& r : reports_)
    list.push_back({{"clientReportId", r.clientReportId},
                    {"accountId", r.accountId},
                    {"leaderboard", r.leaderboard},
                    {"score", r.score},
                    {"recording", r.recording},
                    {"reportId", r.reportId}});
  static_cast<void>(MakeDirectories(config_.dataDir));  // a failure shows in the write that follows
  if (!WriteJson(PathOf(kReportsFile), {{"reports", list}}))
    log_.Write(std::string(kDebugPrefix) + "could not keep the reports waiting to be sent");
}

void OnlineGameServices::SaveBoard() {
  if (config_.dataDir.empty()) return;
  json list = json::array();
  for (const auto& e : board_) {
    json entry = {{"name", e.name}, {"score", e.score}};
    if (e.own) entry["you"] = true;
    list.push_back(std::move(entry));
  }
  static_cast<void>(MakeDirectories(config_.dataDir));  // a failure shows in the write that follows
  WriteJson(PathOf(kBoardFile), {{"server", config_.serverUrl}, {"leaderboard", list}});
}

// --- Setup and sign-in ------------------------------------------------------------------------

void OnlineGameServices::Initialize(const GameServicesConfig&) {
  initialized_ = true;
  Debug("initialised for " + config_.serverUrl);
}

void OnlineGameServices::Activate() {
  if (!initialized_) {
    Debug("activate before initialise: ignored");
    return;
  }
  active_ = true;
  Debug("activated as the social platform");
}

void OnlineGameServices::SignIn(ResultCallback callback) {
  if (!active_ || IsSignedIn()) {
    bool ok = IsSignedIn();
    if (!ok) Debug("sign-in before activation: failed");
    Later([callback, ok] {
      if (callback) callback(ok);
    });
    return;
  }
  // A call made while a sign-in is under way joins it: its callback is kept here, no second
  // request starts, and EndSignIn gives all of them the same result.
  signInCallbacks_.push_back(std::move(callback));
  if (signInInProgress_) return;
  signInInProgress_ = true;
  Debug("sign-in started");
  if (account_) {
    SignInWith(*account_);
  } else {
    askingName_ = true;
    // Used with autoAnswer alone. With 20 answer frames, a sign-in started at frame 100 is
    // answered at frame 120.
    askDue_ = frame_ + static_cast<uint64_t>(config_.answerFrames);
  }
}

// Ends in one of three ways: a session, an offline sign-in on a network fault, or a refusal.
// Offline means signedIn_ is true while session_ is empty, a pair that CarryReport and StepReports
// test for.
void OnlineGameServices::SignInWith(const Account& account) {
  json body = {{"accountId", account.accountId}, {"secret", account.secret}};
  Send({"POST", "/v1/sessions", body, ""}, [this, name = account.name](const HttpAnswer& a) {
    if (a.status == 200 && a.body.is_object() && !Str(a.body, "session").empty()) {
      session_ = Str(a.body, "session");
      userName_ = Str(a.body, "name");
      signedIn_ = true;
      EndSignIn(true);
      return;
    }
    if (a.networkFault()) {
      signedIn_ = true;
      userName_ = name;
      // 120 frames, 2 s at 60 frames a second, before StepReports first asks for a session again.
      nextReportFrame_ = frame_ + 2 * 60;
      Debug("signed in offline: " + a.reason());
      EndSignIn(true);
      return;
    }
    Debug("sign-in refused: " + a.reason());
    EndSignIn(false);
  });
}

// A network fault here fails the sign-in, unlike in SignInWith, as there is no account yet to go
// offline with.
void OnlineGameServices::CreateAccountAndSignIn(const std::string& name) {
  json body = {{"name", name}};
  Send({"POST", "/v1/accounts", body, ""}, [this](const HttpAnswer& a) {
    if (a.status == 201 && a.body.is_object() && !Str(a.body, "secret").empty()) {
      account_ = Account{Str(a.body, "accountId"), Str(a.body, "secret"), Str(a.body, "name")};
      offeredName_ = account_->name;
      // Saved before the session is asked for, so the new account is kept even if that next
      // request fails.
      SaveAccount();
      SignInWith(*account_);
      return;
    }
    Debug("no account made: " + a.reason());
    EndSignIn(false);
  });
}

void OnlineGameServices::EndSignIn(bool success) {
  signInInProgress_ = false;
  askingName_ = false;
  Debug(success ? "signed in as " + userName_ : std::string("sign-in failed"));
  // The list is emptied and the flags are cleared before the callbacks run, so a callback may call
  // SignIn again without changing the list being walked.
  auto callbacks = std::exchange(signInCallbacks_, {});
  for (const auto& cb : callbacks)
    if (cb) cb(success);
}

bool OnlineGameServices::SubmitSignIn(const std::string& name) {
  if (!askingName_) return false;
  auto clean = LocalGameServices::CleanName(name);
  // A name that CleanName rejects leaves the screen open for another try. Once a name is accepted
  // the screen closes before the request goes out, so a second submit cannot make a second
  // account.
  if (!clean) return false;
  askingName_ = false;
  CreateAccountAndSignIn(*clean);
  return true;
}

void OnlineGameServices::CancelSignIn() {
  // The screen goes at once, but signInInProgress_ holds until the deferred EndSignIn runs, so
  // queued requests keep waiting until then. Clearing askingName_ also keeps a second cancel from
  // ending the sign-in twice.
  if (askingName_) Later([this] { EndSignIn(false); });
  askingName_ = false;
}

// The player is signed out at once, whatever the server answers. The account and its reports stay,
// so the next SignIn needs no name. An offline sign-in has no session to delete.
void OnlineGameServices::SignOut() {
  if (!IsSignedIn()) return;
  signedIn_ = false;
  std::string session = std::exchange(session_, {});
  userName_.clear();
  if (!session.empty())
    Send({"DELETE", "/v1/sessions", std::nullopt, session}, [](const HttpAnswer&) {});
  Debug("signed out");
}

// Called from StepReports while signed in offline. It relies on account_ being set, which holds
// because each sign-in goes through an account.
void OnlineGameServices::RequestSession() {
  sessionRequested_ = true;
  json body = {{"accountId", account_->accountId}, {"secret", account_->secret}};
  Send({"POST", "/v1/sessions", body, ""}, [this](const HttpAnswer& a) {
    sessionRequested_ = false;
    if (!signedIn_) return;  // signed out meanwhile
    if (a.status == 200 && !Str(a.body, "session").empty()) {
      session_ = Str(a.body, "session");
      userName_ = Str(a.body, "name");
      sessionAttempts_ = 0;
      Debug("back online as " + userName_);
      return;
    }
    // The wait doubles with each failure: 2 s after the first, 16 s after the fourth, 256 s after
    // the eighth, then 300 s, as 2 << 8 is 512 and is capped. The inner min keeps the shift from
    // growing without end. A refusal waits in the same way as a network fault, and the player
    // stays signed in.
    int seconds = std::min(kMaxBackoffSeconds, 2 << std::min(sessionAttempts_, 8));
    ++sessionAttempts_;
    nextReportFrame_ = frame_ + static_cast<uint64_t>(seconds) * 60;
  });
}

// --- Reports and the board --------------------------------------------------------------------

void OnlineGameServices::ShowLeaderboard(const std::string& leaderboardId, LeaderboardTimeSpan span,
                                         StatusCallback callback) {
  requests_.push_back({false, 0, leaderboardId, span, nullptr, std::move(callback)});
}

// The call is just queued. The sign-in state and the recording are looked at in CarryReport, once
// no sign-in is under way, so the recording source must still give the right game then.
void OnlineGameServices::ReportScore(int64_t score, const std::string& leaderboardId,
                                     ResultCallback callback) {
  requests_.push_back(
      {true, score, leaderboardId, LeaderboardTimeSpan::AllTime, std::move(callback), nullptr});
}

void OnlineGameServices::Carry(Request& request) {
  if (request.report)
    CarryReport(request);
  else
    CarryBoard(request);
}

void OnlineGameServices::CarryReport(Request& request) {
  // Moves the callback out of the request, so it may run once at most and the caller must return
  // straight after.
  auto fail = [this, &request](const std::string& why) {
    Debug("could not report " + std::to_string(request.score) + ": " + why);
    Later([cb = std::move(request.result)] {
      if (cb) cb(false);
    });
  };
  if (!IsSignedIn()) return fail("nobody is signed in");
  if (request.id.empty()) return fail("no leaderboard");
  std::optional<std::string> recording = recordings_ ? recordings_() : std::nullopt;
  if (!recording || recording->empty()) return fail("no recording of the game");
  reports_.push_back({RandomId(), account_->accountId, request.id, request.score,
                      services::Base64Encode(*recording), "", 0});
  // Saved before anything is sent, so a report survives the program ending before the answer
  // comes.
  SaveReports();
  if (session_.empty()) {
    Debug("report of " + std::to_string(request.score) + " kept to send once online");
    // The callback gets false although the report is kept: it tells whether the server has taken
    // the report now, not whether it will later.
    Later([cb = std::move(request.result)] {
      if (cb) cb(false);
    });
    return;
  }
  PendingReport report = reports_.back();
  // Raised before StepReports runs at the end of this same frame; otherwise that would find the
  // report without a reportId and send it a second time.
  reportInFlight_ = true;
  json body = {{"leaderboard", report.leaderboard},
               {"score", report.score},
               {"recording", report.recording},
               {"clientReportId", report.clientReportId}};
  Send({"POST", "/v1/reports", body, session_},
       [this, cb = std::move(request.result), clientId = report.clientReportId,
        score = report.score](const HttpAnswer& a) {
         reportInFlight_ = false;
         // Looked up by id and not by a kept index, because reports_ can grow or shrink before the
         // answer arrives.
         auto it = std::find_if(reports_.begin(), reports_.end(),
                                [&](const auto& r) { return r.clientReportId == clientId; });
         bool ok = a.status == 202 && !Str(a.body, "reportId").empty();
         if (it != reports_.end()) {
           if (ok) {
             it->reportId = Str(a.body, "reportId");
           } else if (a.networkFault()) {
             // The first failure waits 2 s here. Starting the count at 1 makes the next one in
             // SendReport wait 2 << 1, or 4 s.
             it->attempts = 1;
             nextReportFrame_ = frame_ + 2 * 60;
           } else {
             reports_.erase(it);
           }
           SaveReports();
         }
         Debug(ok ? "reported " + std::to_string(score) + ": verifying"
               : a.networkFault()
                   ? "report of " + std::to_string(score) + " kept to send again: " + a.reason()
                   : "report of " + std::to_string(score) + " refused: " + a.reason());
         // True means the server took the report for checking; the outcome of the check goes to
         // the debug log, not to this callback.
         if (cb) cb(ok);
       });
}

void OnlineGameServices::CarryBoard(Request& request) {
  // The checks go from the most basic to the last, and the first that fails decides the status. A
  // board that is open or still being fetched refuses a second one.
  std::optional<LeaderboardStatus> refusal;
  if (!active_)
    refusal = LeaderboardStatus::NotActivated;
  else if (!IsSignedIn())
    refusal = LeaderboardStatus::NotSignedIn;
  else if (request.id.empty())
    refusal = LeaderboardStatus::UnknownLeaderboard;
  else if (shown_ || boardRequested_)
    refusal = LeaderboardStatus::AlreadyShowing;
  if (refusal) {
    Later([cb = std::move(request.status), status = *refusal] {
      if (cb) cb(status);
    });
    return;
  }
  boardRequested_ = true;
  std::string path = "/v1/leaderboards/" + request.id + "?span=" + SpanName(request.span);
  Send({"GET", path, std::nullopt, session_},
       [this, id = request.id, cb = std::move(request.status)](const HttpAnswer& a) {
         boardRequested_ = false;
         if (a.status == 200 && a.body.is_object()) {
           board_ = EntriesOf(a.body["top"]);
           boardOffline_ = false;
           SaveBoard();
         } else {
           // The screen opens even so, with board_ left as it was last read.
           boardOffline_ = true;
           Debug("the leaderboard could not be read: " + a.reason());
         }
         // The callback is not called on opening; it is kept until CloseLeaderboard, which reports
         // Closed.
         shown_ = Shown{id, cb};
         Debug("leaderboard shown");
       });
}

void OnlineGameServices::CloseLeaderboard() {
  if (!shown_) return;
  auto cb = std::move(shown_->callback);
  // Cleared now, with the callback put off to a later frame, so that callback can ask for a board
  // again without being told one is showing.
  shown_.reset();
  Later([cb = std::move(cb)] {
    if (cb) cb(LeaderboardStatus::Closed);
  });
}

std::string OnlineGameServices::shownBoardNote() const {
  std::string note;
  if (boardOffline_) note += "Offline: the board as last read\n";
  for (const auto& r : reports_)
    if (account_ && r.accountId == account_->accountId)
      note += "Your stage " + std::to_string(r.score) + ": verifying\n";
  return note;
}

// Sends a kept report again, with no callback, since the game has already had its result.
// StepReports calls it with a session and an index that is valid at that moment.
void OnlineGameServices::SendReport(size_t index) {
  PendingReport report = reports_[index];
  reportInFlight_ = true;
  json body = {{"leaderboard", report.leaderboard},
               {"score", report.score},
               {"recording", report.recording},
               {"clientReportId", report.clientReportId}};
  Send({"POST", "/v1/reports", body, session_},
       [this, clientId = report.clientReportId](const HttpAnswer& a) {
         reportInFlight_ = false;
         auto it = std::find_if(reports_.begin(), reports_.end(),
                                [&](const auto& r) { return r.clientReportId == clientId; });
         if (it == reports_.end()) return;
         if (a.status == 202 && !Str(a.body, "reportId").empty()) {
           it->reportId = Str(a.body, "reportId");
           it->attempts = 0;
           Debug("sent again the report of " + std::to_string(it->score) + ": verifying");
         } else if (a.networkFault()) {
           // A report read from the file has 0 attempts and waits 2 s after a failure; one that
           // failed first in CarryReport has 1 and waits 4 s. At 60 frames a second, 4 s is 240
           // frames.
           int seconds = std::min(kMaxBackoffSeconds, 2 << std::min(it->attempts, 8));
           ++it->attempts;
           nextReportFrame_ = frame_ + static_cast<uint64_t>(seconds) * 60;
         } else {
           Debug("report of " + std::to_string(it->score) + " refused: " + a.reason());
           // An answer that is neither acceptance nor a network fault is final, and the report is
           // dropped for good.
           reports_.erase(it);
         }
         SaveReports();
       });
}

void OnlineGameServices::PollReport(size_t index) {
  PendingReport report = reports_[index];
  reportInFlight_ = true;
  Send({"GET", "/v1/reports/" + report.reportId, std::nullopt, session_},
       [this, reportId = report.reportId](const HttpAnswer& a) {
         reportInFlight_ = false;
         // Set whatever the answer says. The 180 frames, 3 s at 60 a second, also hold back the
         // next unsent report, as StepReports has one timer for both.
         nextReportFrame_ = frame_ + kStatusPollFrames;
         auto it = std::find_if(reports_.begin(), reports_.end(),
                                [&](const auto& r) { return r.reportId == reportId; });
         if (it == reports_.end()) return;
         // Any status but 200 gives an empty text here, so a body sent with an error cannot settle
         // the report; a 404 is then dealt with on its own.
         std::string status = a.status == 200 ? Str(a.body, "status") : std::string();
         if (status == "verified") {
           Debug("the report of " + std::to_string(it->score) + " is on the board");
         } else if (status == "refused") {
           Debug("the report of " + std::to_string(it->score) +
                 " was refused: " + Str(a.body, "reason"));
         } else if (a.status == 404) {
           Debug("the server no longer knows the report of " + std::to_string(it->score));
         } else {
           return;  // still verifying, or no answer: asked again later
         }
         reports_.erase(it);
         SaveReports();
       });
}

void OnlineGameServices::StepReports() {
  // One request at a time is let through, and none before its wait is over. The IsSignedIn test
  // also makes the uses of account_ below valid.
  if (reportInFlight_ || sessionRequested_ || !IsSignedIn() || frame_ < nextReportFrame_) return;
  if (session_.empty()) return RequestSession();
  // One request at a time: first what waits to be sent, then what the server is checking.
  for (size_t i = 0; i < reports_.size(); ++i)
    if (reports_[i].accountId == account_->accountId && reports_[i].reportId.empty())
      return SendReport(i);
  // Polls the account's first report until it is settled, and only then the one after it. Reports
  // of other accounts stay in the list untouched.
  for (size_t i = 0; i < reports_.size(); ++i)
    if (reports_[i].accountId == account_->accountId) return PollReport(i);
}

// --- The frame step ---------------------------------------------------------------------------

void OnlineGameServices::BeginFrame(Runtime&) {
  AdvanceFrame();
}

void OnlineGameServices::AdvanceFrame() {
  ++frame_;
  if (askingName_ && config_.autoAnswer && frame_ >= askDue_) {
    if (config_.signInAnswer == SignInAnswer::Ok)
      SubmitSignIn(offeredName_);
    else
      CancelSignIn();
  }
  std::vector<std::function<void()>> answers = transport_->TakeAnswers(config_.waitForAnswers);
  // Taken out before the loop, as the functions may call Later and so add to the list.
  auto later = std::exchange(later_, {});
  for (auto& fn : later) fn();
  for (auto& fn : answers) fn();
  // Tested after the answers have run, so a sign-in that ended in this frame lets the waiting
  // requests go in the same frame.
  if (!signInInProgress_) {
    auto ready = std::exchange(requests_, {});
    for (auto& r : ready) Carry(r);
  }
  StepReports();
}

}  // namespace kubrelo
