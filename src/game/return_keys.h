// ReturnKeys: the game scene's keys for its return pop-up, for the scene to bind to its key
// shortcuts and its focus navigator. Escape (or Start) does what the return button does, when
// that button can be pressed, and with a pop-up open closes it; B only closes an open pop-up.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class TouchContol;

class ReturnKeys : public Component {
 public:
  Ref<TouchContol> touchContolSc;  // scene

  /// Escape or Start: closes the open return pop-up, else presses the return button if it can
  /// be pressed (it cannot while a volley flies).
  void Escape();
  /// B: closes the open return pop-up; opens nothing.
  void Close();
  /// A panel is up (a return pop-up or the result panel): the keys move the focus between its
  /// controls instead of aiming.
  bool PanelOpen() const;
};

}  // namespace kubrelo
