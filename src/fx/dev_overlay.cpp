#include "fx/dev_overlay.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "fx/fps_display.h"
#include "fx/key_shortcut.h"
#include "fx/log_callback.h"

namespace kubrelo {

namespace {

// A label hanging from the panel's top left, in pixels of the 1080 x 1920 canvas.
Text& Label(Scene& scene, Object& panel, const std::string& name, Vec2 offset, Vec2 size,
            float fontSize, Color color) {
  Object& o = scene.CreateObject(name, &panel);
  RectTransform& r = UiRect(o);
  r.SetAnchor({0, 1});
  r.pivot = {0, 1};
  r.sizeDelta = size;
  r.SetAnchoredPosition(offset);
  Text& t = o.AddComponent<Text>();
  t.fontSize = fontSize;
  t.color = color;
  t.alignment = TextAnchor::UpperLeft;
  t.wrap = true;
  t.raycastTarget = false;
  return t;
}

}  // namespace

Object& AddDeveloperOverlay(Scene& scene) {
  Object& canvas = scene.CreateObject("DevOverlayCanvas");
  Canvas& c = canvas.AddComponent<Canvas>();
  c.sortingLayerName = "Overlay";
  c.sortingOrder = 100;  // over every other canvas, pop-ups included
  UiRect(canvas);

  // A translucent strip along the top of the screen: readable over the field, out of the way
  // of the aim (which starts below the top band).
  Object& panel = scene.CreateObject("DevOverlay", &canvas);
  RectTransform& r = UiRect(panel);
  r.SetAnchor({0, 1});
  r.pivot = {0, 1};
  r.sizeDelta = {1080, 190};
  r.SetAnchoredPosition({0, 0});
  Image& dim = panel.AddComponent<Image>();
  dim.color = {0, 0, 0, 0.72f};
  dim.raycastTarget = false;

  FPSDisplay& fps = panel.AddComponent<FPSDisplay>();
  fps.display_Text =
      &Label(scene, panel, "FPSText", {16, -10}, {200, 44}, 36, {0.55f, 1, 0.55f, 1});
  // Presented frames: at 4x the screen changes once every four game frames.
  fps.perPresentedFrame = true;
  Text& unit = Label(scene, panel, "FPSCaption", {16, -54}, {220, 30}, 24, {0.55f, 1, 0.55f, 0.8f});
  unit.text = "fps";
  fps.speed_Text = &unit;
  LogCallback& mirror = panel.AddComponent<LogCallback>();
  mirror.output = &Label(scene, panel, "LogText", {240, -10}, {824, 80}, 28, {1, 1, 1, 1});
  mirror.stack =
      &Label(scene, panel, "LogStackText", {240, -96}, {824, 84}, 22, {0.75f, 0.78f, 0.9f, 1});
  panel.SetActive(false);

  Ref<Object> shown = &panel;
  canvas.AddComponent<KeyShortcut>(Key::F3, [shown] {
    if (Object* p = shown.get()) p->SetActive(!p->activeSelf());
  });
  return panel;
}

}  // namespace kubrelo
