// "RenderDemo": a small scene of the runtime's own for builds without the game's scenes. It shows
// the drawing and the widgets at work: sprites with world-space labels, a ball that bounces with a
// ribbon trail and throws sparks, an aim guide whose texture scrolls, and a screen canvas with
// labels, buttons (one not interactable), a toggle group, a slider, an input field and an image.
//
// Widgets by name, for scripts: "BurstButton", "LockedButton", "SkinToggle1" to "SkinToggle3",
// "SpeedSlider", "NameField"; labels "TitleText", "StageText", "SpeedText", "BurstText",
// "NameText".
#pragma once

namespace kubrelo {

class Runtime;

void RegisterRenderDemo(Runtime& runtime);

}  // namespace kubrelo
