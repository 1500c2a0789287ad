// DATA_DIR/replays/: the recordings of the last 20 games ("game-NNNNNN.krec", numbered in the
// order the games started) and of the player's best game ("best.krec", the highest stage), in at
// most 8 MiB altogether: the oldest games go first. Every write replaces a file atomically.
#pragma once

#include <string>
#include <vector>

#include "replay/recording.h"

namespace kubrelo {

class ReplayStore {
 public:
  static constexpr int kKeptGames = 20;
  static constexpr uintmax_t kMaxTotalBytes = 8u << 20;

  explicit ReplayStore(std::string dataDirectory);

  const std::string& folder() const { return folder_; }
  /// A fresh name for a game that starts now (never one given before by this store).
  std::string NewGameFile();
  /// Writes the recording under its name, keeps it as the best when its stage beats the best's,
  /// then trims the folder. False with a reason when the write fails.
  bool Store(const std::string& fileName, const Recording& recording, std::string* error);
  /// The game files, oldest first.
  std::vector<std::string> GameFiles() const;

 private:
  void Trim() const;
  std::string folder_;
  long lastGiven_ = 0;  // a game's file may not be written yet when the next one starts
};

}  // namespace kubrelo
