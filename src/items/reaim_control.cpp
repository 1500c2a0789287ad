/*
 * Turns a pointer drag into a sideways move of the first ball. Update passes polled events to
 * HandleTouch, which arms the drag on a press at or below the band, moves the ball while armed,
 * and clears the controller's flag on release.
 */
#include "items/reaim_control.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "game/pointer_poll.h"
#include "game/touch_contol.h"

namespace kubrelo {

namespace {
constexpr float kTopBand = 3.5f;  // input above this line does not move the ball
constexpr float kLimitX = 2.6f;
}  // namespace

void ReaimControl::Update() {
  PollTouchesOrMouse(*runtime().Find<Input>(), [this](int finger, Vec3 position, TouchPhase phase) {
    HandleTouch(finger, position, phase);
  });
}

void ReaimControl::HandleTouch(int touchFingerId, Vec3, TouchPhase touchPhase) {
  Input& input = *runtime().Find<Input>();
  TouchContol* controller = touchContolSc.get();
  if ((touchFingerId <= 0 && input.touchCount() == 0) || !controller ||
      !controller->isReaimActivate)
    return;
  const Screen& screen = *runtime().Find<Screen>();
  Vec3 p = Camera::Main(scene())->ScreenToWorld(input.mousePosition(), screen.width, screen.height);

  switch (touchPhase) {
    case TouchPhase::Began:
      isSwipeEnable = p.y <= kTopBand;
      return;
    case TouchPhase::Moved: {
      if (p.y > kTopBand || !isSwipeEnable) {
        // Crossing the band disarms the drag: coming back down moves nothing until a new press.
        isSwipeEnable = false;
        return;
      }
      // Clamps x and keeps its sign: -3.1 becomes -2.6, while 1.4 stays.
      float x = std::fabs(p.x) > kLimitX ? (p.x > 0 ? kLimitX : -kLimitX) : p.x;
      if (Object* first = controller->firstBallObj.get())
        first->SetPosition({x, first->position().y, 0});
      return;
    }
    case TouchPhase::Ended:
      if (p.y > kTopBand) return;
      // A tap without movement also ends the mode; a release after a disarmed drag leaves it on.
      if (isSwipeEnable) {
        isSwipeEnable = false;
        controller->isReaimActivate = false;
      }
      return;
    default:
      return;
  }
}

}  // namespace kubrelo
