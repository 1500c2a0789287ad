// Puts the whole game on a runtime: the services (real ones on the desktop, scripted and
// recording ones headless), the generated assets, the project settings, the templates, the
// scenes and the state dump's keys. main() and the game's tests both start from here.
#pragma once

#include <string>

#include "app/options.h"

namespace kubrelo {

class Runtime;

/// Installs everything the game needs; false with a message when something essential is missing.
bool InstallGame(Runtime& runtime, const Options& options, std::string* error);

/// The first scene of a run: --scene, else the menu.
std::string StartScene(const Runtime& runtime, const Options& options);

/// Loads the start scene. A game started anywhere but the menu first does for the Profile what
/// the menu's start-up would have done (reset Profile written when there is no save, then load).
bool LoadStartScene(Runtime& runtime, const Options& options, std::string* error);

}  // namespace kubrelo
