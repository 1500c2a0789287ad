// The desktop front end: a resizable portrait window in which the active scene runs at the
// runtime's target frame rate, letterboxed at every window size, with touch, mouse and keyboard
// fed to the runtime's Input.
#pragma once

#include <string>

namespace kubrelo {

class Runtime;

struct DesktopOptions {
  /// The window's size in screen coordinates (on a high-DPI screen the drawable has more pixels).
  int width = 540, height = 960;
  std::string title = "Kubrelo";
  /// Stop after this many frames (0: run until the window is closed or the game quits).
  int frames = 0;
  /// After the last of `frames`, write what the window shows to this PNG file.
  std::string screenshotFile;
};

/// Opens the window and runs the frame loop until the window closes, the game quits or
/// options.frames have run; returns the process exit status.
int RunDesktop(Runtime& runtime, const DesktopOptions& options = {});

}  // namespace kubrelo
