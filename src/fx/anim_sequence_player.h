// Anim_Control_Test: plays a fixed sequence of skeletal animations once, before its first frame:
// firstState, then each name of stateArray in order, none looping, each after the previous ends.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace kubrelo {

class Anim_Control_Test : public Component {
 public:
  /// Editor: the animation played first.
  std::string firstState;
  /// Editor: the animations queued after it, in order.
  std::vector<std::string> stateArray;

  void Start() override;
};

}  // namespace kubrelo
