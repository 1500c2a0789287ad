// ReaimControl: the input side of the re-aim item. While the controller's re-aim flag is set it
// lets the player slide the first ball (the launch point) sideways; a release below the top band
// ends the mode.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/input/input.h"

namespace kubrelo {

class TouchContol;

class ReaimControl : public Component {
 private:
  bool isSwipeEnable = false;

 public:
  Ref<TouchContol> touchContolSc;

  void Update() override;
  bool swipeEnabled() const { return isSwipeEnable; }

 private:
  void HandleTouch(int touchFingerId, Vec3 touchPosition, TouchPhase touchPhase);
};

}  // namespace kubrelo
