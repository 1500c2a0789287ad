// The game's way of reading the pointer each frame, shared by the aim and the re-aim: every touch
// of the frame in the platform's order, or, when no finger is down, the primary mouse button as
// finger 10 (pressed: began; otherwise held: moved, also when the pointer stands still;
// otherwise released: ended).
#pragma once

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace kubrelo {

inline constexpr int kMouseFingerId = 10;

/// Calls handle(fingerId, screenPosition, phase) as described above.
template <class F>
void PollTouchesOrMouse(const Input& input, F&& handle) {
  for (const Touch& t : input.touches()) handle(t.fingerId, Vec3(t.position), t.phase);
  if (input.touchCount() > 0) return;
  Vec3 pointer(input.mousePosition());
  if (input.mouseButtonDown()) {
    handle(kMouseFingerId, pointer, TouchPhase::Began);
  } else if (input.mouseButton()) {
    handle(kMouseFingerId, pointer, TouchPhase::Moved);
  } else if (input.mouseButtonUp()) {
    handle(kMouseFingerId, pointer, TouchPhase::Ended);
  }
}

}  // namespace kubrelo
