// Which build of the game this is: the project's version and the commit it was built from
// ("unknown" outside a git checkout, with "-modified" for a tree with uncommitted changes).
// Recordings name the build that made them, since a game replays exactly only on the same code.
#pragma once

#include <string>

namespace kubrelo {

/// The project's version, e.g. "0.1.0".
const char* BuildVersion();
/// The commit the game was built from (12 hex digits), "unknown", or either with "-modified".
const char* BuildCommit();
/// "VERSION+COMMIT": what a recording names as the build it needs.
inline std::string BuildId() {
  return std::string(BuildVersion()) + "+" + BuildCommit();
}

}  // namespace kubrelo
