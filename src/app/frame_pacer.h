// FramePacer: how much game time the window's frame loop runs for each frame it presents.
//
// A presented frame runs the game speed's worth of game frames (1, 2 or 4 at fast-forward). Each
// takes the real time the last presented frame took, but never more than its share at the
// target rate plus one physics step's catch-up spread over the speed's frames. So a presented
// frame never asks for more than speed / rate seconds of game time and one extra step: a machine
// that cannot keep up plays slower, smoothly, instead of running ever more physics steps for
// each frame it is late, which would make the next frame later still.
#pragma once

namespace kubrelo {

class Runtime;

class FramePacer {
 public:
  /// wholeMilliseconds: each game frame's time is rounded to whole milliseconds, the remainder
  /// carried to the next. The window does so: game time keeps to the clock, and the recording of a
  /// game (every frame's time step) stays small.
  explicit FramePacer(bool wholeMilliseconds = false) : wholeMilliseconds_(wholeMilliseconds) {}

  /// The game time of each game frame of a presented frame that came realSeconds after the last
  /// one, at that target rate and speed, with physics steps of fixedStep seconds.
  static float GameFrameSeconds(float realSeconds, int targetFrameRate, int speed, float fixedStep);

  /// Runs the game frames of one presented frame starting at nowSeconds on a monotonic clock
  /// (the first call takes one frame at the target rate); at most framesLeft game frames.
  /// Returns the game frames run.
  int RunPresentedFrame(Runtime& runtime, double nowSeconds, int framesLeft);

 private:
  float WholeMilliseconds(float seconds);

  bool wholeMilliseconds_;
  bool started_ = false;
  double last_ = 0;
  double carry_ = 0;
};

}  // namespace kubrelo
