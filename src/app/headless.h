// The headless runner: runs a fixed number of frames of 1/60 s as fast as the machine allows,
// feeding the scripted input, then writes the state dump. The same seed and input give the
// same run, frame for frame.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "engine/core/result.h"
#include "engine/core/runtime.h"

namespace kubrelo {

/// What the runner needs from modules it does not know: pressing and setting UI controls.
/// Each returns false with a message when the script names something that cannot be pressed.
struct WidgetScripting {
  std::function<Result<void>(Scene&, const std::string& name)> press;
  std::function<Result<void>(Scene&, const std::string& name, const std::string& value)> set;
};

/// Runs the headless session; returns the process exit status. `beforeFrame` (the bot) queues
/// input for each frame after the script's events of that frame.
int RunHeadless(Runtime& runtime, const Options& options, const WidgetScripting& widgets,
                const std::function<void(Runtime&)>& afterRun = {},
                const std::function<void(Runtime&)>& beforeFrame = {});

/// A world point of the active scene's main camera in screen pixels, the way scripted and bot
/// input reach the game.
Vec2 ScriptWorldToScreen(Runtime& runtime, Vec2 world);

/// The whole state dump of the runtime as it is now.
nlohmann::ordered_json BuildDump(Runtime& runtime);

}  // namespace kubrelo
