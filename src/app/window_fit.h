// Where the window goes on its screen: the game's window keeps its 9:16 portrait shape and
// always lies wholly on the screen it is on (its usable area: without panels and docks).
#pragma once

namespace kubrelo {

/// A rectangle in the desktop's points, y down.
struct WindowRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

/// The smallest window the game opens to.
inline constexpr int kMinWindowWidth = 135, kMinWindowHeight = 240;

/// The window shrunk (keeping 9:16) until it fits the usable area, then moved the least
/// distance that puts it wholly inside. An empty usable area changes nothing.
WindowRect FitToScreen(WindowRect window, const WindowRect& usable);

}  // namespace kubrelo
