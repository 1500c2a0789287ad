// The game-services SDK as the game sees it: configure and activate the provider, sign the local
// user in and out, report a score to a leaderboard and show a leaderboard screen. Every answer
// comes through a callback, later than the call that asked for it (on a later frame for the
// local provider, whenever the network answers for a real one), and on the main thread.
//
// The app installs one provider on the runtime (`rt.Install<GameServices>(...)`); components
// find it with `runtime().Find<GameServices>()`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kubrelo {

/// The client configuration: the game sets no options, so this carries none yet.
struct GameServicesConfig {
  class Builder {
   public:
    GameServicesConfig Build() const { return {}; }
  };
};

/// The span of scores a leaderboard screen shows.
enum class LeaderboardTimeSpan { Daily, Weekly, AllTime };

/// How a leaderboard screen request ended; LeaderboardStatusName gives the name the log prints.
enum class LeaderboardStatus {
  Closed,              // the screen was shown and the player closed it
  NotSignedIn,         // nobody is signed in: no screen was shown
  NotActivated,        // the provider was not initialised and activated
  AlreadyShowing,      // a leaderboard screen is already up: this request was dropped
  UnknownLeaderboard,  // the identifier is empty
};
const char* LeaderboardStatusName(LeaderboardStatus status);

class GameServices {
 public:
  using ResultCallback = std::function<void(bool success)>;
  using StatusCallback = std::function<void(LeaderboardStatus status)>;

  virtual ~GameServices() = default;

  /// Prepares the provider's single platform instance.
  virtual void Initialize(const GameServicesConfig& config) = 0;
  /// Turns the provider's own diagnostic lines on or off.
  virtual void SetDebugLogEnabled(bool enabled) = 0;
  /// Makes the provider the active social platform; the calls below need it.
  virtual void Activate() = 0;

  virtual bool IsSignedIn() const = 0;
  /// The signed-in player's display name ("" when nobody is signed in).
  virtual std::string UserName() const = 0;
  /// Starts sign-in (the provider may show its own screen); calls back once.
  virtual void SignIn(ResultCallback callback) = 0;
  virtual void SignOut() = 0;

  /// Shows the leaderboard screen; calls back once the request has ended (for a screen that
  /// was shown: once the player has closed it).
  virtual void ShowLeaderboard(const std::string& leaderboardId, LeaderboardTimeSpan span,
                               StatusCallback callback) = 0;
  /// Submits a score; calls back once.
  virtual void ReportScore(int64_t score, const std::string& leaderboardId,
                           ResultCallback callback) = 0;
};

}  // namespace kubrelo
