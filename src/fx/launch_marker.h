// LaunchMarker: a soft ring under the first ball while the player may aim (the controller's
// AimingOpen), so the launch point reads at a glance; hidden while a volley flies, before play
// opens, after game over, under a return pop-up and while the re-aim item moves the ball.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class TouchContol;

class LaunchMarker : public Component {
 public:
  explicit LaunchMarker(TouchContol& controller) : controller_(&controller) {}
  void Update() override;

 private:
  Ref<TouchContol> controller_;
};

}  // namespace kubrelo
