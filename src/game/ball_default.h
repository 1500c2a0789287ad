// BallDefault: the rules every ball adds to the physics engine's bounces. A ball remembers
// whether it has touched anything but the bottom wall (only such balls count as landed) and
// whether it has touched a block; a slow ball gets a small push along its way; a ball that hits
// a block leaves a spark.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class TouchContol;
class SoundManager;

class BallDefault : public Component {
 public:
  bool isBallCollision = false;
  bool isCollisionBlock = false;
  Ref<TouchContol> touchControlSc;

  void OnCollisionEnter2D(const Collision2D& collision) override;

 private:
  Ref<SoundManager> soundManagerSc;  // never set or read
};

}  // namespace kubrelo
