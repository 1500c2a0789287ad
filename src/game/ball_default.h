// BallDefault: the rules every ball adds to the physics engine's bounces. A ball remembers
// whether it has touched anything but the bottom wall (only such balls count as landed) and
// whether it has touched a block; a slow ball gets a small push along its way; a ball that hits
// a block leaves a spark.
//
// The rules' pushes (a slow ball's, the walls') act at the next physics step, as a force added
// now would, and never on a landed ball: one stopped on the floor in a corner touches the side
// wall in the same step or the next, and pushed by it, it bounced off the floor at 0.2 units/s
// and climbed the field at a crawl for the rest of the volley. A landed ball takes pushes again
// once something sets it moving.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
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
  void FixedUpdate() override;

  /// A push of the rules for the next physics step.
  void Push(Vec2 force);
  /// The floor has stopped the ball: pushes are dropped while it lies there.
  void Land();
  bool landed() const { return landed_; }
  Vec2 pendingPush() const { return push_; }
  /// A ball of a game continued from its snapshot: as the snapshot had it.
  void ContinueAs(bool landed, Vec2 push) {
    landed_ = landed;
    push_ = push;
  }

 private:
  Vec2 push_;
  bool landed_ = false;              // stopped by the floor and not set moving since
  Ref<SoundManager> soundManagerSc;  // never set or read
};

}  // namespace kubrelo
