// The two clocks of a run. Game time advances by each frame's game duration (1/60 s headless);
// real time is the wall-clock duration of the frame (equal to game time headless, so that a run
// stays deterministic). Physics runs on its own fixed step, counted separately.
#pragma once

#include <cstdint>

namespace kubrelo {

struct Time {
  /// Game seconds since the runtime started, as of the current frame.
  double time = 0;
  /// Game duration of the current frame.
  float deltaTime = 0;
  /// Real (wall-clock) duration of the current frame.
  float unscaledDeltaTime = 0;
  /// The fixed physics step.
  float fixedDeltaTime = 0.02f;
  /// Frames run so far, the current one included.
  uint64_t frameCount = 0;
  /// Physics steps run so far.
  uint64_t physicsStepCount = 0;
  /// Game time that the physics steps run so far have covered.
  double physicsTime = 0;
};

}  // namespace kubrelo
