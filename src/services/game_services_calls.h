// The game-services operations that LoginManager and MainManager share. Each outcome is written
// to the log as its own line; MainManager also appends a text to its on-screen label through
// `append` (LoginManager passes none). The callbacks hold the runtime's log and the given
// append only, never the component: they may come after the component's scene is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kubrelo {

class Runtime;

using AppendText = std::function<void(const std::string& text)>;

/// Builds an empty client configuration, initialises the provider with it, turns its debug
/// log on and activates it.
void SetUpGameServices(Runtime& runtime);
/// Logs the user name when signed in; otherwise starts sign-in and logs its outcome.
void SignInOrName(Runtime& runtime, const AppendText& append);
/// Reports the score to the game's leaderboard and logs "Report Success" or "Report Fail".
void ReportToLeaderboard(Runtime& runtime, int64_t score, const AppendText& append);
/// Shows the game's leaderboard, all time, and logs "status = " + the status name.
void ShowGameLeaderboard(Runtime& runtime, const AppendText& append);
void SignOutOfGameServices(Runtime& runtime);

}  // namespace kubrelo
