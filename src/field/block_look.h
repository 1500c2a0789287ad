// The look of a field object: a block's colour follows its hit points (a gradient that reads at
// a glance, from cool teal for a fresh line through violet to hot red for the hardest blocks),
// with the number in dark or light ink, whichever stands out on that colour; a pickup's ring
// breathes so that it reads as something to collect.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace kubrelo {

/// The block colour for a hit-point count, and the ink that reads best on it.
Color BlockColor(int hitPoints);
Color InkOn(Color background);

/// On the visual child of a block: keeps its colour and its number's ink and size in step with
/// the hit points. The special block keeps its own picture's colours (`tint` false) and only
/// takes the ink that reads on it.
class BlockLook : public Component {
 public:
  bool tint = true;
  /// Characters the label shows at full size; longer numbers shrink to the same width.
  float fullSizeChars = 4;

  void LateUpdateLook();
  void Update() override { LateUpdateLook(); }

 private:
  int shown_ = -1;
  float fullFontSize_ = 0;
};

class PickupSpin : public Component {
 public:
  void Update() override;
};

}  // namespace kubrelo
