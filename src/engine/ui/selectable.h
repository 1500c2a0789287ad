// Controls: Selectable is what a press reaches. The UI system finds the topmost graphic that
// catches the pointer and gives the press to the nearest control on it or above it; a control
// that is hidden, disabled or not interactable takes the press and does nothing, exactly as a
// scripted press does. A click is a release over the same control that was pressed.
#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/ui/ui_event.h"

namespace kubrelo {

/// How a control tints its graphics in each state.
struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component {
 public:
  bool interactable = true;
  ColorBlock colors;

  /// Whether a press does anything: interactable, enabled and shown.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  bool pressed() const { return pressed_; }
  /// The tint of the current state.
  Color StateColor() const;
  /// The kind of control, as the state dump names it.
  virtual std::string_view TypeName() const = 0;

  // Called by the UI system (only while interactable).
  virtual void OnPointerDown(Vec2 /*screen*/, const DrawContext& /*context*/) {}
  virtual void OnDrag(Vec2 /*screen*/, const DrawContext& /*context*/) {}
  /// A click: a release over the control, or a scripted press.
  virtual void OnPointerClick() {}

  void Awake() override;

 private:
  friend class UiSystem;
  bool pressed_ = false;
};

class Button : public Selectable {
 public:
  UiEvent<> onClick;
  std::string_view TypeName() const override { return "Button"; }
  void OnPointerClick() override { onClick.Invoke(); }
};

}  // namespace kubrelo
