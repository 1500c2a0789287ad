/*
 * Forwards the scene's button presses to the shared game-services calls with an empty append, so
 * outcomes reach the log but no label.
 */
#include "services/login_manager.h"

#include <cstdint>

#include "engine/core/runtime.h"
#include "services/game_services_calls.h"

namespace kubrelo {

void LoginManager::Start() {
  SetUpGameServices(runtime());
}

void LoginManager::OnBtnLoginClicked() {
  SignInOrName(runtime(), {});
}

void LoginManager::OnBtnLogoutClicked() {
  SignOutOfGameServices(runtime());
}

void LoginManager::OnBtnQuitClicked() {
  runtime().Quit();
}

void LoginManager::OnBtnShowLeaderboardClicked() {
  ShowGameLeaderboard(runtime(), {});
}

void LoginManager::OnBtnReportScoreClicked(int scoreInt) {
  // Kept even when no provider is installed and nothing gets reported.
  inputScore = scoreInt;
  ReportToLeaderboard(runtime(), static_cast<int64_t>(inputScore), {});
}

}  // namespace kubrelo
