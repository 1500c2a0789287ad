// The application icon as the build installs it: every hicolor size as a PNG of that size, read
// back as the desktop reads it, and the scalable SVG that SDL_image (nanosvg) can draw.
#include "assetgen/app_icons.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

namespace kubrelo::assetgen {
namespace {

TEST(AppIconsTest, ScalingDownAveragesThePixelsEachOutputPixelCovers) {
  Image checker(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) checker.at(x, y) = (x + y) % 2 ? Hex(0xFFFFFF) : Hex(0x000000);
  Image half = ScaleDown(checker, 2);
  ASSERT_EQ(half.width(), 2);
  for (const Rgba& p : half.pixels()) {
    EXPECT_FLOAT_EQ(p.r, 0.5f);
    EXPECT_FLOAT_EQ(p.a, 1.0f);
  }
}

TEST(AppIconsTest, EveryHicolorSizeAndTheScalableIconAreWritten) {
  for (int size : AppIconSizes()) {
    std::string file = std::string(KUBRELO_ICON_DIR) + "/hicolor/" + std::to_string(size) + "x" +
                       std::to_string(size) + "/apps/kubrelo.png";
    SDL_Surface* icon = IMG_Load(file.c_str());
    ASSERT_TRUE(icon) << file << ": " << IMG_GetError();
    EXPECT_EQ(icon->w, size);
    EXPECT_EQ(icon->h, size);
    SDL_FreeSurface(icon);
  }
  EXPECT_EQ(AppIconSizes().front(), 16);
  EXPECT_EQ(AppIconSizes().back(), 512);
  std::string svg = std::string(KUBRELO_ICON_DIR) + "/hicolor/scalable/apps/kubrelo.svg";
  SDL_Surface* drawn = IMG_Load(svg.c_str());
  ASSERT_TRUE(drawn) << svg << ": " << IMG_GetError();
  EXPECT_EQ(drawn->w, 512);
  SDL_FreeSurface(drawn);
}

}  // namespace
}  // namespace kubrelo::assetgen
