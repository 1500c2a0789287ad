// "ServicesTest": the game-services test screen (start it with --scene ServicesTest). Its
// MainManager signs in and out, reports the score typed into "ScoreInputField" and shows the
// leaderboard; every outcome is appended to "LogText". Buttons: "LoginButton", "LogoutButton",
// "ReportScoreButton", "ShowLeaderboardButton", "QuitButton".
#pragma once

namespace kubrelo {

class Runtime;

void RegisterServicesTestScene(Runtime& runtime);

}  // namespace kubrelo
