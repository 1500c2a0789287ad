/*
 * Turns the gap between two clock readings into a game-frame step and passes it to the runtime,
 * which runs the frames. The last reading and the rounding remainder live on between calls, so
 * each call builds on the one before.
 */
#include "app/frame_pacer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"

namespace kubrelo {

float FramePacer::GameFrameSeconds(float realSeconds, int targetFrameRate, int speed,
                                   float fixedStep) {
  float nominal = 1.0f / static_cast<float>(std::max(targetFrameRate, 1));
  float catchUp = fixedStep / static_cast<float>(std::max(speed, 1));
  // Written as a negation so that NaN, as well as zero or less, gets a nominal frame.
  if (!(realSeconds > 0)) return nominal;
  // At 60 fps, speed 2 and a 0.02 s physics step, the cap is 0.0167 + 0.01 = 0.0267 s.
  return std::min(realSeconds, nominal + catchUp);
}

int FramePacer::RunPresentedFrame(Runtime& runtime, double nowSeconds, int framesLeft) {
  int fps = std::max(runtime.targetFrameRate(), 1);
  float real = started_ ? static_cast<float>(nowSeconds - last_) : 1.0f / static_cast<float>(fps);
  started_ = true;
  last_ = nowSeconds;
  int speed = std::max(runtime.gameSpeed(), 1);
  // Fast-forward runs several game frames of the same length for this one presented frame;
  // they share its real time.
  float step = GameFrameSeconds(real, fps, speed, runtime.time().fixedDeltaTime);
  if (wholeMilliseconds_) step = WholeMilliseconds(step);
  return runtime.RunPresentedFrame(step, real / static_cast<float>(speed), framesLeft);
}

float FramePacer::WholeMilliseconds(float seconds) {
  carry_ += static_cast<double>(seconds);
  double ms = std::round(carry_ * 1000.0);
  // The remainder may be negative: steps of 16.667 ms come out as 17, 16, 17.
  carry_ -= ms / 1000.0;
  return static_cast<float>(ms / 1000.0);
}

}  // namespace kubrelo
