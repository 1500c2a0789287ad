// FollowLaunchPoint: keeps the ball-count label just above the launch point, wherever the first
// ball rests, and clear of it however large it is (the big ball doubles it). The label hangs
// from the bottom centre of the 1080 x 1920 canvas; the scene gives the canvas pixels of a world
// unit and the camera's height, which place it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class TouchContol;

class FollowLaunchPoint : public Component {
 public:
  /// From the ball's top to the label's middle, in world units.
  static constexpr float kLabelGap = 0.27f;

  FollowLaunchPoint(TouchContol& controller, float pixelsPerUnit, float cameraY)
      : controller_(&controller), pixelsPerUnit_(pixelsPerUnit), cameraY_(cameraY) {}
  void Update() override;

 private:
  Ref<TouchContol> controller_;
  float pixelsPerUnit_, cameraY_;
};

}  // namespace kubrelo
