// The window on its screen: shrunk in its 9:16 shape to fit, then moved wholly onto it.
#include <gtest/gtest.h>

#include "app/window_fit.h"

namespace kubrelo {
namespace {

TEST(WindowFitTest, TheWindowAlwaysFitsTheScreenItIsOn) {
  // The first five cases share this screen; the others bring their own area.
  const WindowRect screen{0, 0, 1280, 1024};
  // The usable area has its own origin, which need not be zero, and `what` labels a failure.
  struct Case {
    const char* what;
    WindowRect window, usable, expected;
  };
  // Shrinking comes before moving. 1125x2000 on a height of 1024 becomes 1024 * 9 / 16 = 576 wide,
  // and then only y has to change. A width of 400 gives 400 * 16 / 9, cut to 711. Below 135x240
  // the window stops shrinking and sits at the area's corner, and an empty area leaves it alone.
  const Case cases[] = {
      {"already inside", {370, 32, 540, 960}, screen, {370, 32, 540, 960}},
      {"back from full screen, as tall as the screen, 32 low",
       {370, 32, 576, 1024},
       screen,
       {370, 0, 576, 1024}},
      {"taller than the screen", {370, 32, 1125, 2000}, screen, {370, 0, 576, 1024}},
      {"off the left and the bottom", {-200, 500, 540, 960}, screen, {0, 64, 540, 960}},
      {"off the right", {1100, 10, 540, 960}, screen, {740, 10, 540, 960}},
      {"on a second screen with a panel above",
       {1400, 0, 540, 960},
       {1280, 40, 1920, 1040},
       {1400, 40, 540, 960}},
      {"a screen narrower than the shape", {0, 0, 540, 960}, {0, 0, 400, 1000}, {0, 0, 400, 711}},
      {"a screen smaller than the smallest window",
       {50, 50, 540, 960},
       {0, 0, 100, 200},
       {0, 0, 135, 240}},
      {"no usable area known", {5, 6, 540, 960}, {0, 0, 0, 0}, {5, 6, 540, 960}},
  };
  for (const Case& c : cases) {
    WindowRect got = FitToScreen(c.window, c.usable);
    EXPECT_EQ(got, c.expected) << c.what << ": " << got.x << "," << got.y << " " << got.w << "x"
                               << got.h;
  }
}

}  // namespace
}  // namespace kubrelo
