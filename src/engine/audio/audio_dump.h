// The audio part of the headless state dump (key "audio"): how much sound the run has put out and
// what every source of the active scene plays.
#pragma once

namespace kubrelo {

class Runtime;

/// Adds the "audio" key to the runtime's StateDump, if one is installed.
void AddAudioToDump(Runtime& runtime);

}  // namespace kubrelo
