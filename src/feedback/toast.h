// Toast: a short message in a pill over the lower part of the screen ("No video right now",
// "+1 Pierce"), the game's way of saying what happened when nothing else on screen changes.
// It shows for a moment and fades out; a newer message replaces the one shown.
//
// Each scene's canvas carries one (AddToast); ShowToast finds it in the active scene, so the
// services and the shop can speak without holding scene references. The label is
// "ToastText" (its text stays after the fade, for the state dump); the pill is "ToastPanel".
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class Image;
class Object;
class Runtime;
class Scene;
class Text;

class Toast : public Component {
 public:
  static constexpr float kShownSeconds = 1.8f;
  static constexpr float kFadeSeconds = 0.4f;

  Ref<Object> panel;
  Ref<Image> pill;
  Ref<Text> label;

  void Show(const std::string& text);
  void Update() override;
  /// True while a message is on screen.
  bool shown() const;

 private:
  void ApplyFade(float alpha);
  float age_ = 0;
  bool showing_ = false;
};

/// Builds the toast on a screen canvas, its middle `y` reference pixels above the bottom.
Toast& AddToast(Scene& scene, Object& canvas, float y);
/// Shows the message on the active scene's toast; false when it has none.
bool ShowToast(Runtime& runtime, const std::string& text);

}  // namespace kubrelo
