// BottomWall: stops each returning ball where it touches, counts it for the end of the volley,
// counts the balls that came back without touching a block, and makes the first ball back the
// next launch point. It also holds the flag that opens and closes aiming.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class TouchContol;

class BottomWall : public Component {
 public:
  bool isBallStickBottom = false;
  Ref<TouchContol> touchContolSc;

  void OnCollisionEnter2D(const Collision2D& collision) override;
  void OnCollisionExit2D(const Collision2D& collision) override;
  /// Removes the other object of a contact (kept for the scene's use; the game never calls it).
  static void NewMethod(const Collision2D& collision);
};

}  // namespace kubrelo
