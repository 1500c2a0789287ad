// The desktop front end: a resizable portrait window in which the active scene runs at the
// runtime's target frame rate, letterboxed at every window size, with touch, mouse and keyboard
// fed to the runtime's Input.
#pragma once

#include <functional>
#include <string>

#include "engine/core/math.h"

namespace kubrelo {

class Runtime;

struct DesktopOptions {
  /// The window's size in screen coordinates (on a high-DPI screen the drawable has more pixels).
  int width = 540, height = 960;
  std::string title = "Kubrelo";
  /// Draw with the graphics card through SDL's renderer instead of the game's own software
  /// renderer (which the headless screenshots use too, pixel for pixel).
  bool gpu = false;
  /// Stop after this many frames (0: run until the window is closed or the game quits).
  int frames = 0;
  /// After the last of `frames`, write what the window shows to this PNG file.
  std::string screenshotFile;
  /// Runs once the first frame is on screen (unless it was the last): slow start-up work that
  /// the first picture need not wait for, such as opening the sound device.
  std::function<void()> afterFirstFrame;
  /// When set, runs the game frames of each presented frame in place of the window's own
  /// timing (a replay plays its recorded frames) and returns how many ran; 0 ends the loop.
  std::function<int(Runtime&)> runFrames;
  /// When set, sees every press of the left mouse button first (screen pixels, y up, and the
  /// drawable size); a press it takes (true) does not reach the game.
  std::function<bool(Vec2 at, int width, int height)> onPress;
  /// Where the window's size, place and full-screen choice are kept between runs ("" : not kept).
  /// The window opens as it was left, and the file is written when the window closes.
  std::string placementFile;
  /// The size came from the command line: it wins over the kept one (the place still applies).
  bool sizeGiven = false;
};

/// Opens the window and runs the frame loop until the window closes, the game quits or
/// options.frames have run; returns the process exit status.
int RunDesktop(Runtime& runtime, const DesktopOptions& options = {});

}  // namespace kubrelo
