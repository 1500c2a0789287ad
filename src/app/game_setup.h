// Puts the whole game on a runtime: the services (real ones on the desktop, scripted and
// recording ones headless), the generated assets, the project settings, the templates, the
// scenes and the state dump's keys. main() and the game's tests both start from here.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "replay/recording.h"

namespace kubrelo {

class Runtime;
class Scene;

/// Installs everything the game needs; false with a message when something essential is missing.
bool InstallGame(Runtime& runtime, const Options& options, std::string* error);

/// The scripted answers of the local services, as a recording keeps them.
nlohmann::ordered_json ServicesScript(const Options& options);
/// Takes a recording's services' script into the options; false for one that is not sound.
bool ServicesFromScript(const nlohmann::ordered_json& script, Options* options);
/// Presses (or sets) a widget by name the way input scripts do; false when it cannot.
std::function<bool(Scene&, const WidgetAction&)> ScriptedWidgetAction();

/// The first scene of a run: --scene, else the menu.
std::string StartScene(const Runtime& runtime, const Options& options);

/// Loads the start scene. A game started anywhere but the menu first does for the Profile what
/// the menu's start-up would have done (reset Profile written when there is no save, then load).
bool LoadStartScene(Runtime& runtime, const Options& options, std::string* error);

}  // namespace kubrelo
