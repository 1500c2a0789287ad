// "MainScene": the controller and what belongs to it in the world. The ball group and the
// particle holder it fills, its aim guide and drag line, the launch marker and the preview
// ball; the re-aim item's input; the hover probe over the item bar; the keys.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/picture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/focus_navigator.h"
#include "fx/key_shortcut.h"
#include "fx/launch_marker.h"
#include "fx/on_button.h"
#include "game/fast_forward.h"
#include "game/key_aim.h"
#include "game/return_keys.h"
#include "game/touch_contol.h"
#include "items/reaim_control.h"
#include "scenes/game/game_parts.h"

namespace kubrelo::main_scene {

namespace {

/// A key's action: a method of the return keys, while they exist.
std::function<void()> Calls(Ref<ReturnKeys> keys, void (ReturnKeys::*method)()) {
  return [keys, method] {
    if (ReturnKeys* k = keys.get()) (k->*method)();
  };
}

}  // namespace

Play BuildController(Scene& scene) {
  Resources& res = scene.runtime().resources();
  Object& ballGroup = scene.CreateObject("BallGroup");
  Object& particles = scene.CreateObject("ParticleHolder");

  Object& controllerObj = scene.CreateObject("TouchControl");
  TouchContol& controller = controllerObj.AddComponent<TouchContol>();
  Object& guideObj = scene.CreateObject("BallLine", &controllerObj);
  LineRenderer& guide = guideObj.AddComponent<LineRenderer>();
  guide.material.mainTexture = LoadPicture(res, "Field/AimDots");
  guide.textureMode = LineTextureMode::Tile;
  guide.material.mainTextureScale = {3, 1};
  guide.startWidth = guide.endWidth = 0.14f;
  guide.startColor = {1, 1, 1, 0.95f};
  guide.endColor = {1, 1, 1, 0.55f};
  guide.sortingLayerName = "Foreground";
  Object& dragObj = scene.CreateObject("TouchLine", &controllerObj);
  LineRenderer& drag = dragObj.AddComponent<LineRenderer>();
  drag.startWidth = 0.03f;
  drag.endWidth = 0.07f;
  drag.startColor = {1, 1, 1, 0.15f};
  drag.endColor = {1, 1, 1, 0.4f};
  drag.sortingLayerName = "Foreground";

  // The launch point's ring, under the first ball while the player may aim.
  Object& marker = scene.CreateObject("LaunchMarker");
  SpriteRenderer& markerRing = marker.AddComponent<SpriteRenderer>();
  markerRing.sprite = LoadPicture(res, "Particles/Ring");
  markerRing.size = {0.62f, 0.62f};
  markerRing.color = {0.7f, 0.85f, 1, 0.5f};
  markerRing.sortingLayerName = "Field";
  marker.AddComponent<LaunchMarker>(controller);

  Object& fakeBall = scene.CreateObject("FakeBall");
  SpriteRenderer& ghost = fakeBall.AddComponent<SpriteRenderer>();
  ghost.sprite = LoadPicture(res, "Field/LaunchMarker");
  ghost.size = {0.42f, 0.42f};
  ghost.color = {1, 1, 1, 0.8f};
  ghost.sortingLayerName = "Foreground";
  return {ballGroup, particles, controllerObj, controller, fakeBall};
}

ReaimControl& AddReaimControl(Scene& scene) {
  return scene.CreateObject("ReaimControl").AddComponent<ReaimControl>();
}

void AddHoverProbe(Scene& scene, Object& controllerObject) {
  // Over the item bar (canvas 1602..1752 high, x -470..350 from the centre), in front of the top
  // wall so the pointer finds it first. Balls never rise above the top wall's face, so nothing
  // but the pointer meets it.
  Object& hover = scene.CreateObject("ItemBarHover", &controllerObject);
  float barBottom = tuning::kCameraY + (1602 - 960) / kPixelsPerUnit;
  float barTop = tuning::kCameraY + (1752 - 960) / kPixelsPerUnit;
  hover.SetLocalPosition({-60 / kPixelsPerUnit, (barBottom + barTop) / 2, -1});
  BoxCollider2D& area = hover.AddComponent<BoxCollider2D>();
  area.SetSize({820 / kPixelsPerUnit, barTop - barBottom});
  area.SetIsTrigger(true);
  hover.AddComponent<onButton>();
}

void AddGameKeys(Scene& scene, TouchContol& controller, FastForward& fastForward) {
  Object& keys = scene.CreateObject("GameKeys");
  ReturnKeys& returnKeys = keys.AddComponent<ReturnKeys>();
  returnKeys.touchContolSc = &controller;
  Ref<ReturnKeys> ret = &returnKeys;
  keys.AddComponent<KeyShortcut>(Key::Escape, Calls(ret, &ReturnKeys::Escape),
                                 std::vector<std::string>{"start"});
  keys.AddComponent<KeyShortcut>(std::vector<std::string>{"b"}, Calls(ret, &ReturnKeys::Close));

  // The focus moves between the controls of a panel while one is up; otherwise the keys aim
  // and fire.
  FocusNavigator& navigator = keys.AddComponent<FocusNavigator>();
  navigator.isOpen = [ret] { return ret && ret->PanelOpen(); };
  KeyAim& aim = keys.AddComponent<KeyAim>();
  aim.touchContolSc = &controller;
  aim.itemManagerSc = controller.itemManagerSc;
  aim.fastForwardSc = &fastForward;
  aim.navigator = &navigator;
}

}  // namespace kubrelo::main_scene
