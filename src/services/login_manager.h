// The game scene's game-services component: the game-scene controller's ranking control calls
// OnBtnLoginClicked, OnBtnReportScoreClicked(stage) and OnBtnShowLeaderboardClicked in one go,
// without waiting for the sign-in to finish (the provider holds the other two until it has).
#pragma once

#include "engine/core/component.h"

namespace kubrelo {

class LoginManager : public Component {
 public:
  /// The score of the last report request.
  int inputScore = 0;

  /// Configures and activates the provider, before the first frame.
  void Start() override;

  /// Signs in unless signed in already (then only logs the user name).
  void OnBtnLoginClicked();
  void OnBtnLogoutClicked();
  void OnBtnQuitClicked();
  /// Shows the all-time leaderboard; "status = " + status is logged when it has been closed.
  void OnBtnShowLeaderboardClicked();
  /// Reports the score, widened to 64 bits, to the game's leaderboard.
  void OnBtnReportScoreClicked(int scoreInt);
};

}  // namespace kubrelo
