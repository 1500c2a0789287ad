// BlockDefault: an ordinary block or the special block. Balls take the volley's power off its
// hit points, the first ball of a volley to touch it raises the music one layer, and it breaks
// with a burst (the special block without one). Touched by another field object it comes loose
// (a dynamic body) until the next ball freezes it in place.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class Text;
class SoundManager;
class TouchContol;

class BlockDefault : public Component {
 public:
  int leftCount = 3;
  Ref<Text> leftCountText;
  Ref<Object> particle;  // nothing reads it
  bool isBallCollision = false;
  Ref<SoundManager> soundManagerSc;
  Ref<TouchContol> touchContolSc;

  void OnCollisionEnter2D(const Collision2D& collision) override;
  /// Removes the block, with its burst unless it is the special block.
  void DestroyBlock01();
};

}  // namespace kubrelo
