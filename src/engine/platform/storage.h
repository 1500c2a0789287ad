// The persistent data directory: the one place where the game keeps files between runs (the
// save file, and later the local leaderboard). The app installs one Storage on the runtime with
// the platform's directory (DefaultDataDirectory, or --data-dir); tests give a temporary one.
// Files are named relative to it; writes replace a file atomically (see atomic_file.h) and
// create the directory when it does not exist yet.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/atomic_file.h"

namespace kubrelo {

class Storage {
 public:
  /// The directory is kept without a trailing separator.
  explicit Storage(std::string dataDirectory);
  virtual ~Storage() = default;

  const std::string& dataDirectory() const { return dataDirectory_; }
  /// The data directory followed by "/" and the name.
  std::string PathOf(std::string_view fileName) const;

  /// Whether anything exists under that name (a file, or something in its way); a symbolic
  /// link counts as what it points to, so a link to nothing does not exist.
  bool Exists(std::string_view fileName) const;
  FileResult Read(std::string_view fileName, size_t maxBytes, std::vector<uint8_t>* out) const;
  /// Replaces the file atomically, creating the data directory first when needed.
  FileResult WriteAtomically(std::string_view fileName, std::span<const uint8_t> bytes) const;
  /// Removes what interrupted writes of the file left behind (see RemoveStaleTemporaryFiles).
  int RemoveStaleTemporaryFiles(std::string_view fileName) const;
  /// Keeps the file under a new name beside it (see MoveAside), beside the file a symbolic link
  /// points to for a link; *newPath gets its full path.
  FileResult MoveAside(std::string_view fileName, const std::string& suffix,
                       std::string* newPath) const;

  /// The platform's per-user data directory for the game: $XDG_DATA_HOME/kubrelo, else
  /// $HOME/.local/share/kubrelo, else ./kubrelo-data.
  static std::string DefaultDataDirectory();

 private:
  std::string dataDirectory_;
};

}  // namespace kubrelo
