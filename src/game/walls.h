// The side and top walls: they push balls that touch them (down from the sides, sideways by a
// random amount from the top, so that no ball settles into a flat loop) and end the pierce item
// at the first touch of any ball.
#pragma once

#include "engine/core/component.h"

namespace kubrelo {

class SideWall : public Component {
 public:
  void OnCollisionEnter2D(const Collision2D& collision) override;
};

class TopWall : public Component {
 public:
  void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace kubrelo
