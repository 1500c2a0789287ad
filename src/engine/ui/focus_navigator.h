// FocusNavigator: plays the UI without a pointer. The arrow keys or the controller's d-pad (or
// its left stick) move a visible focus between the controls a press could reach now, in reading
// order (top to bottom, then left to right): Down and Right to the next, Up and Left to the
// previous. Return, the keypad's Enter or the controller's A presses the focused control, as a
// click would. A control is reachable when it is shown, interactable and on top where it is
// drawn, so an open panel keeps the focus among its own controls. The focus shows as a frame
// around the control from the first arrow press on (a pointer player never sees it).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/renderer.h"

namespace kubrelo {

class Selectable;

class FocusNavigator : public Renderer {
 public:
  /// Whether the keys and the controller move the focus now (unset: always). The game scene keeps
  /// them for aiming while no panel is up.
  std::function<bool()> isOpen;
  /// When set, only controls it accepts take the focus.
  std::function<bool(const Selectable&)> accepts;

  Selectable* focused() const;
  void SetFocus(Selectable* control);
  /// Moves the focus by `step` places in reading order (wrapping), starting from the first
  /// reachable control when none is focused.
  void Move(int step);
  /// Presses the focused control; false when none is focused and reachable.
  bool PressFocused();
  /// The controls a press could reach now, in reading order.
  std::vector<Selectable*> Reachable() const;

  void Update() override;
  void Draw(DrawList& list, const DrawContext& context) const override;

 private:
  Ref<Selectable> focused_;
  int stickStep_ = 0;  // the left stick's last step (-1, 0, 1): it moves once per push
};

/// The focused control's object name in the scene's navigator ("" when none), for state dumps.
std::string FocusedName(const class Scene& scene);

}  // namespace kubrelo
