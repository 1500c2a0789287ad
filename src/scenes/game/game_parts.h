// The parts of "MainScene", one builder each: the field in the world, the controller with its
// aim guide, launch marker and keys, the sound groups, the HUD on the screen, and the panels
// over it (the return pop-ups and the result panel). BuildMainScene (main_scene.cpp) makes them
// in the order they are drawn and updated, then fills in the references between them.
#pragma once

#include "engine/core/math.h"
#include "scenes/game_tuning.h"

namespace kubrelo {

class BlockManager;
class BottomWall;
class Button;
class FastForward;
class ItemManager;
class Object;
class ReaimControl;
class Scene;
class SoundManager;
class Text;
class TouchContol;

namespace main_scene {

// Canvas pixels of a world unit (the camera maps 12 units onto the canvas's 1920 pixels), and
// the canvas height of a world height.
inline constexpr float kPixelsPerUnit = 1920.0f / (2 * tuning::kViewHalfHeight);
inline float CanvasY(float worldY) {
  return 960.0f + (worldY - tuning::kCameraY) * kPixelsPerUnit;
}

/// The field's background and limit line, its four walls and the block field.
struct Field {
  BottomWall& bottom;
  BlockManager& blocks;
};
Field BuildField(Scene& scene);

/// The ball group and particle holder, the controller with its guide and drag line (its
/// children 0 and 1), the launch marker and the preview ball.
struct Play {
  Object& ballGroup;
  Object& particles;
  Object& controllerObject;
  TouchContol& controller;
  Object& fakeBall;
};
Play BuildController(Scene& scene);
/// The re-aim item's input.
ReaimControl& AddReaimControl(Scene& scene);
/// The hover probe over the item bar, a trigger child of the controller's object.
void AddHoverProbe(Scene& scene, Object& controllerObject);
/// The keys and a game controller: Escape and B for the return pop-up, the focus of a panel,
/// and aiming and firing (KeyAim) while no panel is up.
void AddGameKeys(Scene& scene, TouchContol& controller, FastForward& fastForward);

/// The music layers and the two effect sources.
SoundManager& BuildSound(Scene& scene);

/// The screen's canvas with the top bar (return button, stage, best stage, balances, the item
/// bar and its marks, the skip button, the small counters), the ball count over the launch
/// point, the banner and the video button, and the start overlay.
struct Hud {
  Object& canvas;
  Object& topBar;
  Button& returnButton;
  Text& stage;
  Text& bestStage;
  Text& currency0;
  Text& currency1;
  ItemManager& items;
  Button& skip;
  Text& remainBalls;
  Text& speedFactor;
  Text& ballCount;
  Text& startHint;
};
Hud BuildHud(Scene& scene, TouchContol& controller);
/// The fast-forward button in the top band, with its speed under it.
FastForward& AddFastForward(Scene& scene, Object& topBar, TouchContol& controller);

/// The return pop-ups (during play, and after game over) and the result panel; each object
/// here is the root that shows or hides the whole panel.
struct Panels {
  Object& returnPopup1;
  Object& returnPopup2;
  Object& result;
  Text& resultStage;
  Text& resultCurrency0;
  Text& resultCurrency1;
  Text& resultBest;
  Object& resultNewBest;
};
Panels BuildPanels(Object& canvas, TouchContol& controller);

}  // namespace main_scene
}  // namespace kubrelo
