// Widgets by object name, for the headless runner's input script and its state dump.
//
//   FRAME click NAME       PressWidget: presses the button or toggle on the object of that name
//   FRAME set NAME VALUE   SetWidget: moves a slider to VALUE, or replaces an input field's text
//
// Both take effect at the input phase of the frame they are given for, through the same
// handlers as a player's press, and add nothing to the touch list. A name that no object has or
// that two objects share, or an object without the right control, is an error; a control that is
// hidden or not interactable is no error but does nothing, as for a player.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/result.h"

namespace kubrelo {

class Scene;

Result<void> PressWidget(Scene& scene, const std::string& name);
Result<void> SetWidget(Scene& scene, const std::string& name, const std::string& value);

/// Every UI widget of the scene whose object name is unique, by that name: its "type" (Text,
/// Button, Toggle, Slider or InputField: the control when the object has one), "active" (in the
/// hierarchy), "interactable" (controls), and its "text" (a label, an input field, a button's
/// label), "isOn" (a toggle) or "value" (a slider).
nlohmann::json DumpWidgets(const Scene& scene);

}  // namespace kubrelo
