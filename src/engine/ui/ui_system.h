// The UI system of a scene: at the input phase of every frame (after Input has taken the frame's
// events, before start-ups and Update) it applies the scripted presses and sets queued for this
// frame, then the player's pointer: a touch (or, with no touch, the primary mouse button) that
// goes down on a control presses it, a drag moves a slider, a release over the control that was
// pressed clicks it. The same touches stay in Input's touch list for the game to read. The
// focused input field receives the frame's keyboard events.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/render/draw_list.h"

namespace kubrelo {

class InputField;
class Selectable;

class UiSystem final : public SceneSystem {
 public:
  explicit UiSystem(Scene& scene) : scene_(scene) {}

  /// A scripted press of a button or toggle, applied at this frame's input phase.
  void QueuePress(Selectable& control);
  /// A scripted slider value, applied at this frame's input phase.
  void QueueSetValue(Selectable& slider, float value);
  /// A scripted input-field text, applied at this frame's input phase.
  void QueueSetText(Selectable& field, std::string text);

  /// The control a press at that screen position would reach: the one under the topmost graphic
  /// that catches the pointer, or null (nothing there, or a graphic of no control).
  Selectable* ControlAt(Vec2 screen) const;
  InputField* focused() const { return focused_.get(); }

  void AfterInput() override;

  // For input fields.
  void SetFocus(InputField* field);
  void ClearFocus(InputField* field);

 private:
  struct Scripted {
    enum class Kind : uint8_t { Press, Value, Text } kind;
    Ref<Selectable> control;
    float value = 0;
    std::string text;
  };
  struct Pointer {
    int id;
    Ref<Selectable> control;
  };
  DrawContext Context() const;
  void ApplyScripted(const Scripted& s);
  void PointerDown(int id, Vec2 screen, const DrawContext& context);
  void PointerDrag(int id, Vec2 screen, const DrawContext& context);
  void PointerUp(int id, Vec2 screen, bool cancelled);

  Scene& scene_;
  std::vector<Scripted> scripted_;
  std::vector<Pointer> pointers_;
  Ref<InputField> focused_;
};

}  // namespace kubrelo
