/*
 * Builds a scene's toast hidden and runs its messages. ShowToast finds the toast by object name in
 * the active scene and calls Show, which resets the age and activates the panel; Update then ages
 * the message, fades it through ApplyFade and deactivates the panel at the end.
 */
#include "feedback/toast.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/picture.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace kubrelo {

namespace {
// AddToast gives the root this name and ShowToast searches for it, so both must use the same one.
constexpr const char* kToastName = "Toast";
constexpr Color kPill{0.16f, 0.15f, 0.38f, 1};
constexpr Color kInk{1, 0.87f, 0.45f, 1};
}  // namespace

void Toast::Show(const std::string& text) {
  if (Text* t = label.get()) t->text = text;
  age_ = 0;
  showing_ = true;
  if (Object* p = panel.get()) p->SetActive(true);
  // Restores full opacity, which an earlier message's fade may have lowered.
  ApplyFade(1);
}

bool Toast::shown() const {
  return showing_;
}

void Toast::Update() {
  if (!showing_) return;
  // Unscaled: a fast-forwarded volley does not hurry the message off the screen.
  age_ += time().unscaledDeltaTime;
  // Counts down from 2.2 seconds. At age 1.8, 0.4 is left and alpha is still 1; at age 2.0, 0.2 is
  // left and alpha is 0.5.
  float left = kShownSeconds + kFadeSeconds - age_;
  if (left <= 0) {
    showing_ = false;
    if (Object* p = panel.get()) p->SetActive(false);
    return;
  }
  ApplyFade(std::min(1.0f, left / kFadeSeconds));
}

void Toast::ApplyFade(float alpha) {
  if (Image* i = pill.get()) i->color.a = kPill.a * alpha;
  if (Text* t = label.get()) t->color.a = kInk.a * alpha;
}

Toast& AddToast(Scene& scene, Object& canvas, float y) {
  Object& root = scene.CreateObject(kToastName, &canvas);
  UiRect(root).Stretch();
  // The component sits on the root, not on the panel, so hiding the panel does not deactivate the
  // object that carries it.
  Toast& toast = root.AddComponent<Toast>();

  Object& panel = scene.CreateObject("ToastPanel", &root);
  RectTransform& r = UiRect(panel);
  r.SetAnchor({0.5f, 0});
  r.sizeDelta = {860, 120};
  r.SetAnchoredPosition({0, y});
  Image& pill = panel.AddComponent<Image>();
  pill.sprite = LoadPicture(scene.runtime().resources(), "UI/Panel");
  if (pill.sprite && !pill.sprite->border.empty()) pill.type = ImageType::Sliced;
  pill.color = kPill;
  // Lets presses through to the controls under the pill.
  pill.raycastTarget = false;

  Object& labelObject = scene.CreateObject("ToastText", &panel);
  UiRect(labelObject).Stretch(20, 0, 20, 0);
  Text& text = labelObject.AddComponent<Text>();
  text.fontSize = 52;
  text.fontStyle = FontStyle::Bold;
  text.alignment = TextAnchor::MiddleCenter;
  text.wrap = false;
  text.color = kInk;

  toast.panel = &panel;
  toast.pill = &pill;
  toast.label = &text;
  panel.SetActive(false);
  return toast;
}

bool ShowToast(Runtime& runtime, const std::string& text) {
  // No active scene, no object of that name, or no Toast on it each lead to false, and the message
  // is dropped.
  Scene* scene = runtime.activeScene();
  Object* holder = scene ? scene->Find(kToastName) : nullptr;
  Toast* toast = holder ? holder->GetComponent<Toast>() : nullptr;
  if (!toast) return false;
  toast->Show(text);
  return true;
}

}  // namespace kubrelo
