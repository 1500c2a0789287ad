// Scripted input for headless runs. One event per line:
//
//   FRAME down|move|up X Y                               the mouse pointer, in world units
//   FRAME touch ID began|moved|stationary|ended|canceled X Y   a finger, in world units
//   FRAME click NAME                                     press the UI control on object NAME
//   FRAME set NAME VALUE...                              move a slider / replace a field's text
//   FRAME key NAME down|up                               a key as SDL names it (Left, Space, 1,
//                                                        Left Shift)
//   FRAME pad BUTTON down|up                             a game controller button (a, b, dpup, ...)
//   FRAME pad AXIS VALUE                                 a controller axis (leftx, ...), -1 to 1
//   # a comment (also after blank space at the start of a line)
//
// FRAME is the number of the frame (counting from 1) at whose input phase the event arrives.
// Events of one frame keep their order in the file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace kubrelo {

struct ScriptEvent {
  enum class Kind { MouseDown, MouseMove, MouseUp, Touch, Click, Set, Key, PadButton, PadAxis };
  int frame = 0;
  Kind kind = Kind::MouseMove;
  Vec2 world;        // mouse and touch events
  int fingerId = 0;  // touch
  TouchPhase phase = TouchPhase::Began;
  std::string name;   // click, set: the object; key, pad: the key, button or axis
  std::string value;  // set: the rest of the line
  bool down = false;  // key, pad button
  float axis = 0;     // pad axis
  int line = 0;       // in the file, for messages
};

/// The names of SDL's game-controller buttons and axes.
bool IsPadButtonName(const std::string& name);
bool IsPadAxisName(const std::string& name);

/// Parses a whole script; on error returns nullopt with "line N: what" in *error.
std::optional<std::vector<ScriptEvent>> ParseInputScript(const std::string& text,
                                                         std::string* error);

}  // namespace kubrelo
