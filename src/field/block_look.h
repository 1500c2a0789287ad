// The look of a field object: a block's colour follows its hit points (a gradient that reads at
// a glance, from cool teal for a fresh line through violet to hot red for the hardest blocks),
// with the number in dark or light ink, whichever stands out on that colour; a pickup's ring
// turns and breathes so that it reads as something to collect.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace kubrelo {

/// The block colour for a hit-point count, and the ink that reads best on it.
Color BlockColor(int hitPoints);
Color InkOn(Color background);

class BlockLook : public Component {
 public:
  void LateUpdateLook();
  void Update() override { LateUpdateLook(); }

 private:
  int shown_ = -1;
};

class PickupSpin : public Component {
 public:
  void Update() override;
};

}  // namespace kubrelo
