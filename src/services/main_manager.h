// The game-services test screen's component ("ServicesTest"): the same operations as
// LoginManager, with the score typed into an input field and every outcome appended to an
// on-screen log label (which nothing clears) as well as written to the log.
#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "services/game_services_calls.h"

namespace kubrelo {

class InputField;
class Text;

class MainManager : public Component {
 public:
  /// The on-screen log; outcomes are appended to its text.
  Ref<Text> txtLog;
  /// Where the tester types the score to report.
  Ref<InputField> inputScore;

  /// Configures and activates the provider, as soon as the component exists.
  void Awake() override;

  void OnBtnLoginClicked();
  void OnBtnLogoutClicked();
  void OnBtnQuitClicked();
  void OnBtnShowLeaderboardClicked();
  /// Reports the number typed into inputScore; text that is not a whole 32-bit number reports
  /// nothing.
  void OnBtnReportScoreClicked();

  /// A decimal 32-bit integer with an optional sign and surrounding spaces, or nullopt.
  static std::optional<int> ParseScore(const std::string& text);

 private:
  AppendText Append() const;
};

}  // namespace kubrelo
