// The screens of the local online services, drawn over whatever scene is active: the house
// banner, the sign-in screen, the leaderboard screen and the rewarded-video overlay. They are
// the providers' own UI, as a real SDK's screens are: the game builds none of them.
//
// Every frame, after the providers have advanced (add this system after them), it makes sure
// the active scene carries the overlay (a screen-space canvas drawn above the game's, built
// hidden on the first frame of each scene so that input scripts can name its controls), then
// shows and hides its parts and fills in their texts from the providers' state. Its buttons
// call the players' actions of the providers.
//
// Controls, by object name: "SignInNameField", "SignInOkButton", "SignInCancelButton",
// "LeaderboardCloseButton", "AdSkipButton" (while the countdown runs), "AdCloseButton" (once it
// has ended), "AdLearnMoreButton". Labels: "AdCountdownText", "LeaderboardRowsText".
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/platform/local_game_services.h"

namespace kubrelo {

class InputField;
class LocalAds;
class LocalGameServices;
class Object;
class Text;

/// The screens' look, given by the game so that they wear its panels and buttons: the names of
/// its pictures (nine-sliced; empty, or a picture that is missing, draws a flat colour instead)
/// and its inks.
struct LocalServicesLook {
  std::string panel;
  std::string button;       // the main action (sign in, close)
  std::string quietButton;  // the other (cancel, skip, learn more)
  Color title{1, 0.84f, 0.35f, 1};
  Color text{1, 1, 1, 1};
  Color soft{0.78f, 0.8f, 0.96f, 1};
  Color buttonInk{1, 1, 1, 1};
  Color quietButtonInk{1, 1, 1, 1};
};

/// How the local services answer (the command line's --signin, --ads, --ad-load-frames,
/// --ad-video-frames).
struct LocalServicesScript {
  /// Headless: the sign-in screen answers by itself, as signIn says. Otherwise a player does.
  bool headless = false;
  SignInAnswer signIn = SignInAnswer::Ok;
  bool fill = true;
  int adLoadFrames = 30;
  int adVideoFrames = 300;
  LocalServicesLook look;
};
/// "ok", "fail" or "cancel"; nullopt otherwise.
std::optional<SignInAnswer> ParseSignInAnswer(const std::string& text);

/// Installs the local game services (GameServices), the local ad network (Ads) and their
/// screens on the runtime, in that order as runtime systems. Their files go to the installed
/// Storage's data directory (none is kept when no Storage is installed).
void InstallLocalServices(Runtime& runtime, const LocalServicesScript& script);
/// The same with another game-services provider, which carries the same screens, in place of
/// the local one.
/// `screens` and `system` are the provider itself (its screens, its per-frame step).
void InstallServicesWith(Runtime& runtime, const LocalServicesScript& script,
                         std::unique_ptr<GameServices> provider, ServicesScreenModel* screens,
                         RuntimeSystem* system);

class LocalServicesScreens final : public RuntimeSystem {
 public:
  static constexpr const char* kOverlayName = "LocalServicesOverlay";
  /// The standard banner (320 x 50 points) on the 1080-wide canvas: a 360-point-wide phone,
  /// three canvas units a point.
  static constexpr float kUnitsPerPoint = 3;
  /// Rows of the leaderboard screen.
  static constexpr int kShownRows = 10;

  /// Either provider may be null (not installed, or not one with these screens).
  LocalServicesScreens(ServicesScreenModel* gameServices, LocalAds* ads,
                       LocalServicesLook look = {})
      : gs_(gameServices), ads_(ads), look_(std::move(look)) {}

  void BeginFrame(Runtime& runtime) override;

  /// The leaderboard screen's text: the best entries, ranked, the player's own marked (and
  /// added below the top rows when it is further down).
  static std::string LeaderboardRows(const LocalGameServices& gs, const std::string& leaderboardId,
                                     const std::string& player);
  static std::string LeaderboardRows(const std::vector<LeaderboardEntry>& entries,
                                     const std::string& player);
  /// The line over the rows: the player's rank and best score (the best stage), or what is
  /// missing for them.
  static std::string LeaderboardSummary(const LocalGameServices& gs,
                                        const std::string& leaderboardId,
                                        const std::string& player);
  static std::string LeaderboardSummary(const std::vector<LeaderboardEntry>& entries,
                                        const std::string& player);

 private:
  void Build(Scene& scene);
  void Sync();

  ServicesScreenModel* gs_;
  LocalAds* ads_;
  LocalServicesLook look_;
  Ref<Object> root_, banner_, signIn_, board_, video_, skip_, close_, learnMore_, progress_;
  Ref<Text> bannerText_, countdown_, rows_, summary_;
  Ref<Object> boardPanel_;
  Ref<InputField> nameField_;
  bool signInWasShown_ = false;
  bool boardWasShown_ = false;
  std::string boardNote_;
};

}  // namespace kubrelo
