// What a game-services provider's own screens show and the player's actions on them: the
// sign-in screen (a display name) and the leaderboard screen. The local provider and the online
// provider both carry these screens (local_services_screens.h draws them).
#pragma once

#include <string>
#include <vector>

namespace kubrelo {

struct LeaderboardEntry {
  std::string name;
  int64_t score = 0;
  /// The signed-in player's own entry, as the provider knows it (an online board can hold two
  /// players of one name). A board where no entry is marked marks the player's name.
  bool own = false;
};

class ServicesScreenModel {
 public:
  virtual ~ServicesScreenModel() = default;

  /// The sign-in screen is up (a name is asked for).
  virtual bool signInScreenShown() const = 0;
  /// The name the sign-in screen offers.
  virtual std::string offeredName() const = 0;
  /// A leaderboard screen is up.
  virtual bool leaderboardShown() const = 0;
  /// The entries of the board on screen, best first.
  virtual std::vector<LeaderboardEntry> shownEntries() const = 0;
  /// The signed-in player's name, marked on the board.
  virtual std::string UserName() const = 0;
  /// A line under the board ("" for none): an online board read earlier, a report in checking.
  virtual std::string shownBoardNote() const { return {}; }

  /// The sign-in screen's OK: false (and the screen stays) for a name that is not acceptable.
  virtual bool SubmitSignIn(const std::string& name) = 0;
  virtual void CancelSignIn() = 0;
  virtual void CloseLeaderboard() = 0;
};

}  // namespace kubrelo
