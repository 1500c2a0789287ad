// onButton: a hover probe on a collider child of the game-scene controller's object. While the
// pointer is over the collider, the controller's isButtonDown is set ("Enter Mouse" / "Exit Mouse"
// in the log). Without a controller on the parent only the log lines are written. Waking, it adds
// the scene's pointer hover, which tells it the pointer's enter and exit.
#pragma once

#include "engine/core/component.h"

namespace kubrelo {

class onButton : public Component {
 public:
  void Awake() override;
  void OnMouseEnter() override;
  void OnMouseExit() override;
};

}  // namespace kubrelo
