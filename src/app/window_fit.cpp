#include "app/window_fit.h"

#include <algorithm>

namespace kubrelo {

WindowRect FitToScreen(WindowRect window, const WindowRect& usable) {
  if (usable.w <= 0 || usable.h <= 0) return window;
  if (window.h > usable.h) {
    window.h = usable.h;
    window.w = (window.h * 9 + 8) / 16;
  }
  if (window.w > usable.w) {
    window.w = usable.w;
    window.h = (window.w * 16 + 4) / 9;
  }
  window.w = std::max(window.w, kMinWindowWidth);
  window.h = std::max(window.h, kMinWindowHeight);
  // Wholly inside where it can be; a screen smaller than the smallest window keeps the top left.
  window.x = std::max(usable.x, std::min(window.x, usable.x + usable.w - window.w));
  window.y = std::max(usable.y, std::min(window.y, usable.y + usable.h - window.h));
  return window;
}

}  // namespace kubrelo
