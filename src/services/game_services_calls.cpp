/*
 * Carries out the sign-in, score report, leaderboard and sign-out requests, whichever component
 * makes them. Each function first looks up the provider in the runtime and returns quietly when
 * there is none. Results go through one helper that writes the log line and, when the caller gave
 * an append, the label text. Sign-in, reporting and showing the board finish in callbacks, so a
 * function may return before its outcome is known.
 */
#include "services/game_services_calls.h"

#include "engine/core/runtime.h"
#include "engine/platform/game_services.h"
#include "feedback/toast.h"
#include "services/game_service_ids.h"

namespace kubrelo {

namespace {

GameServices* Provider(Runtime& runtime) {
  GameServices* gs = runtime.Find<GameServices>();
  if (!gs) runtime.log().WarnOnce("No game-services provider is installed");
  return gs;
}

// The log line, and the label's text when there is a label.
void Outcome(Log* log, const AppendText& append, const std::string& line, const std::string& text) {
  log->Write(line);
  if (append) append(text);
}

}  // namespace

void SetUpGameServices(Runtime& runtime) {
  GameServices* gs = Provider(runtime);
  if (!gs) return;
  gs->Initialize(GameServicesConfig::Builder().Build());
  gs->SetDebugLogEnabled(true);
  gs->Activate();
}

void SignInOrName(Runtime& runtime, const AppendText& append) {
  GameServices* gs = Provider(runtime);
  if (!gs) return;
  Log* log = &runtime.log();
  if (gs->IsSignedIn()) {
    // The two sinks get different texts: for a user called Ann the log line is "Ann" and the label
    // gets "name : Ann" with a line break.
    Outcome(log, append, gs->UserName(), "name : " + gs->UserName() + "\n");
    return;
  }
  Runtime* rt = &runtime;
  // Unlike the other callbacks, this one also uses the runtime (for the toast) and the provider
  // (for the name), so both must still exist when it runs.
  gs->SignIn([rt, log, append, gs](bool success) {
    if (success) {
      Outcome(log, append, gs->UserName(), "name : " + gs->UserName() + "\n");
      return;
    }
    // Failed or cancelled: the player is told on whatever screen is up by then.
    Outcome(log, append, "Login Fail", "Login Fail\n");
    ShowToast(*rt, "Sign-in failed");
  });
}

void ReportToLeaderboard(Runtime& runtime, int64_t score, const AppendText& append) {
  GameServices* gs = Provider(runtime);
  if (!gs) return;
  Log* log = &runtime.log();
  // append is captured by value because callers pass a temporary, which is gone once this function
  // has returned.
  gs->ReportScore(score, GameServiceIds::leaderboard(runtime), [log, append](bool success) {
    const char* text = success ? "Report Success" : "Report Fail";
    Outcome(log, append, text, text);
  });
}

void ShowGameLeaderboard(Runtime& runtime, const AppendText& append) {
  GameServices* gs = Provider(runtime);
  if (!gs) return;
  Log* log = &runtime.log();
  gs->ShowLeaderboard(GameServiceIds::leaderboard(runtime), LeaderboardTimeSpan::AllTime,
                      [log, append](LeaderboardStatus status) {
                        std::string text = std::string("status = ") + LeaderboardStatusName(status);
                        Outcome(log, append, text, text);
                      });
}

void SignOutOfGameServices(Runtime& runtime) {
  if (GameServices* gs = Provider(runtime)) gs->SignOut();
}

}  // namespace kubrelo
