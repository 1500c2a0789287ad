// Playing recordings from the command line:
//   kubrelo --headless --replay FILE [--dump D] [--screenshot P]   as fast as the machine allows
//   kubrelo replay check FILE    one JSON line: the build, stage, reward and whether the final
//                                state matches the digest (exit 0 / 1; 2 for a file it cannot use)
//   kubrelo replay FILE          in the window, with a fast-forward button and a progress bar
// A replay runs on a throwaway data directory: the player's save and best stage stay untouched.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "app/options.h"

namespace kubrelo {

/// `kubrelo replay ...`: main hands it the command line when the first word is `replay`.
int RunReplayCommand(int argc, char** argv);

/// `--headless --replay FILE`: returns the exit status.
int RunHeadlessReplay(const Options& options);

struct ReplayCheck {
  int status = 2;               // 0 the digest matches, 1 it does not, 2 the file cannot be used
  nlohmann::ordered_json line;  // what `replay check` prints
  std::string error;
};

/// Plays a recording headless and checks its final state against its digest.
ReplayCheck CheckReplay(const std::string& file);

}  // namespace kubrelo
