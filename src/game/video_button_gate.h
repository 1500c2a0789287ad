// VideoButtonGate: the game's video button is for play. It is gone while the game is over (the
// result panel is up) and cannot be pressed while a return pop-up is open, so no video opens
// over either; a continue brings it back.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class Object;
class TouchContol;

class VideoButtonGate : public Component {
 public:
  VideoButtonGate(TouchContol& controller, Object& button)
      : controller_(&controller), button_(&button) {}
  void Update() override;

 private:
  Ref<TouchContol> controller_;
  Ref<Object> button_;
};

}  // namespace kubrelo
