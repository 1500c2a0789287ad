// The raster routines pixel by pixel: the three blends, seamless strips of shapes, turned and
// scaled pictures, and that nothing is ever written outside the clip, whatever the positions.
#include "engine/render/raster.h"

#include <gtest/gtest.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace kubrelo::raster {
namespace {

constexpr uint32_t kBlue = 0xff0000ffu, kCanary = 0x12345678u;

struct Pixels {
  Pixels(int w, int h, uint32_t fill)
      : width(w), height(h), data(static_cast<size_t>(w) * h, fill) {}
  Canvas canvas() { return {data.data(), width, height, width, {0, 0, width, height}}; }
  uint32_t at(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
  int width, height;
  std::vector<uint32_t> data;
};

int Channel(uint32_t pixel, int shift) {
  return static_cast<int>((pixel >> shift) & 0xff);
}

Vertex Corner(float x, float y, Color c) {
  return {x, y, c.r * c.a * 255, c.g * c.a * 255, c.b * c.a * 255, c.a * 255, 0, 0};
}

TEST(RasterTest, BlendsOverAddAndCopy) {
  Pixels p(8, 1, kBlue);
  Canvas c = p.canvas();
  Fill(c, {0, 0, 2, 1}, Premultiply({1, 0, 0, 0.5f}), Blend::Over);  // half red over blue
  Fill(c, {2, 0, 4, 1}, Premultiply({1, 0, 0.5f, 1}), Blend::Add);   // blue saturates
  Fill(c, {4, 0, 6, 1}, Premultiply({0, 1, 0, 0.5f}), Blend::Copy);  // replaces, alpha too
  Fill(c, {6, 0, 8, 1}, 0, Blend::Over);                             // clear: nothing
  EXPECT_NEAR(Channel(p.at(0, 0), 16), 128, 1);
  EXPECT_NEAR(Channel(p.at(0, 0), 0), 128, 1);
  EXPECT_EQ(p.at(1, 0) >> 24, 255u);
  EXPECT_EQ(p.at(2, 0), 0xffff00ffu);
  EXPECT_EQ(p.at(5, 0), Premultiply({0, 1, 0, 0.5f}));
  EXPECT_EQ(p.at(7, 0), kBlue);
}

TEST(RasterTest, BlendingOverRoundsEveryChannelToTheNearestValue) {
  // Every alpha over every channel value, four pixels at a time and in the last pixels of a row
  // (258 a row): the channel is the source's plus the destination's times (255 - alpha) / 255,
  // rounded to the nearest whole value.
  constexpr int kWidth = 258;
  for (uint32_t a = 0; a < 256; ++a) {
    Pixels p(kWidth, 1, 0);
    for (int x = 0; x < kWidth; ++x) {
      uint32_t d = static_cast<uint32_t>(x) & 0xff;
      p.data[static_cast<size_t>(x)] = 0xff000000u | d << 16 | (255 - d) << 8 | d;
    }
    const uint32_t c = a / 2, source = a << 24 | c << 16 | a << 8 | 0;
    Canvas canvas = p.canvas();
    Fill(canvas, {0, 0, kWidth, 1}, source, Blend::Over);
    auto expected = [&](uint32_t s, uint32_t d) {
      return std::min(255u, s + (2 * d * (255 - a) + 255) / 510);
    };
    for (int x = 0; x < kWidth; ++x) {
      uint32_t d = static_cast<uint32_t>(x) & 0xff, pixel = p.at(x, 0);
      ASSERT_EQ(pixel >> 24, 255u) << "alpha " << a;
      ASSERT_EQ((pixel >> 16) & 0xff, expected(c, d)) << "alpha " << a << " over " << d;
      ASSERT_EQ((pixel >> 8) & 0xff, expected(a, 255 - d)) << "alpha " << a << " over " << 255 - d;
      ASSERT_EQ(pixel & 0xff, expected(0, d)) << "alpha " << a << " over " << d;
    }
  }
}

TEST(RasterTest, ImagesDrawTheirPremultipliedPixelsAndSkipClearOnes) {
  // 5 x 2 straight-alpha RGBA: a clear pixel, half white, and solid green, at odd widths so that
  // the four-pixel groups and the last pixels of a row both run.
  const uint8_t rgba[] = {0, 0,   0, 0,   255, 255, 255, 128, 0,   255, 0,   255, 0, 255,
                          0, 255, 0, 255, 0,   255, 0,   0,   0,   0,   0,   0,   0, 0,
                          0, 0,   0, 0,   0,   0,   0,   0,   255, 255, 255, 128};
  Image image = Image::FromRgba(rgba, 5, 2, 20);
  EXPECT_EQ(image.spans[0], (std::pair<int, int>{1, 5}));
  EXPECT_EQ(image.spans[1], (std::pair<int, int>{4, 5}));
  Pixels p(7, 3, 0xff000000u);
  Canvas c = p.canvas();
  Draw(c, image, 1, 1, Blend::Over);
  EXPECT_EQ(p.at(1, 1), 0xff000000u);  // clear: unchanged
  EXPECT_NEAR(Channel(p.at(2, 1), 16), 128, 1);
  EXPECT_EQ(p.at(3, 1), 0xff00ff00u);
  EXPECT_EQ(p.at(5, 1), 0xff00ff00u);
  EXPECT_NEAR(Channel(p.at(5, 2), 8), 128, 1);
  EXPECT_EQ(p.at(6, 1), 0xff000000u);
}

TEST(RasterTest, AStripOfHalfClearShapesCoversEachPixelOnce) {
  // A ribbon of quads and a fan of triangles over a black field, all at alpha 0.5, at slants
  // whose shared edges run through pixel centres: every covered pixel is blended exactly once
  // (a seam blended twice would be brighter, a gap would stay black).
  Pixels p(64, 64, 0xff000000u);
  Canvas c = p.canvas();
  Color half{1, 1, 1, 0.5f};
  for (int i = 0; i < 6; ++i) {
    float x0 = 2.0f + i * 5.5f, x1 = x0 + 5.5f;
    DrawQuad(c, Corner(x0, 4.5f + i, half), Corner(x1, 5.5f + i, half), Corner(x1, 20.5f + i, half),
             Corner(x0, 19.5f + i, half), nullptr, Blend::Over);
  }
  Vertex centre = Corner(32, 46, half);
  for (int i = 0; i < 12; ++i) {
    float a0 = i * 0.5236f, a1 = (i + 1) * 0.5236f;
    DrawTriangle(c, centre, Corner(32 + 15 * std::cos(a0), 46 + 15 * std::sin(a0), half),
                 Corner(32 + 15 * std::cos(a1), 46 + 15 * std::sin(a1), half), nullptr,
                 Blend::Over);
  }
  int covered = 0;
  for (uint32_t pixel : p.data) {
    if (pixel == 0xff000000u) continue;
    ++covered;
    ASSERT_NEAR(Channel(pixel, 16), 128, 1);
  }
  EXPECT_GT(covered, 33 * 15 + 600);
  EXPECT_EQ(p.at(32, 46) >> 24, 255u);
}

TEST(RasterTest, ShapesInterpolateTheirCornerColours) {
  Pixels p(40, 8, 0xff000000u);
  Canvas c = p.canvas();
  DrawQuad(c, Corner(0, 0, {1, 0, 0, 1}), Corner(40, 0, {0, 0, 1, 1}), Corner(40, 8, {0, 0, 1, 1}),
           Corner(0, 8, {1, 0, 0, 1}), nullptr, Blend::Over);
  EXPECT_GT(Channel(p.at(1, 4), 16), 240);
  EXPECT_LT(Channel(p.at(1, 4), 0), 15);
  EXPECT_NEAR(Channel(p.at(20, 4), 16), 124, 4);
  EXPECT_NEAR(Channel(p.at(20, 4), 0), 131, 4);
  EXPECT_GT(Channel(p.at(39, 4), 0), 240);
}

TEST(RasterTest, TransformTurnsCounterClockwiseAndScales) {
  // 2 x 1: red on the left, green on the right. Turned by 90 degrees (counter-clockwise on
  // screen), the right end points up: green on top, red below.
  const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255};
  Image source = Image::FromRgba(rgba, 2, 1, 8);
  Image turned = Transform(source, {0, 0, 2, 1}, 20, 10, {1, 1, 1, 1}, 90, false, false);
  ASSERT_EQ(turned.width, 10);
  ASSERT_EQ(turned.height, 20);
  EXPECT_EQ(turned.pixels[2 * 10 + 5], 0xff00ff00u);
  EXPECT_EQ(turned.pixels[17 * 10 + 5], 0xffff0000u);
  Image flipped = Transform(source, {0, 0, 2, 1}, 20, 10, {1, 1, 1, 0.5f}, 0, true, false);
  EXPECT_EQ(flipped.pixels[5 * 20 + 1], Premultiply({0, 1, 0, 0.5f}));
}

TEST(RasterTest, NothingIsWrittenOutsideTheClipWhateverThePositions) {
  Pixels p(32, 32, kCanary);
  Canvas c = p.canvas();
  c.clip = {8, 8, 24, 24};
  const float nan = std::numeric_limits<float>::quiet_NaN(), huge = 1e30f;
  Color white{1, 1, 1, 1};
  Image solid = Transform(Image::FromRgba(std::vector<uint8_t>(4, 255).data(), 1, 1, 4),
                          {0, 0, 1, 1}, 40, 40, white, 0, false, false);
  Draw(c, solid, -4, -4, Blend::Over);
  Fill(c, {-100, -100, 100, 100}, 0xffffffffu, Blend::Add);
  DrawTriangle(c, Corner(-huge, -huge, white), Corner(huge, 0, white), Corner(0, huge, white),
               nullptr, Blend::Over);
  DrawTriangle(c, Corner(nan, 1, white), Corner(30, 2, white), Corner(2, 30, white), nullptr,
               Blend::Over);
  DrawQuad(c, Corner(-50, -50, white), Corner(80, -50, white), Corner(80, 80, white),
           Corner(-50, 80, white), nullptr, Blend::Over);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      bool inside = x >= 8 && x < 24 && y >= 8 && y < 24;
      if (!inside) {
        ASSERT_EQ(p.at(x, y), kCanary) << x << "," << y;
      }
    }
  EXPECT_EQ(p.at(8, 8), 0xffffffffu);
  EXPECT_EQ(p.at(23, 23), 0xffffffffu);
}

TEST(RasterTest, EightPixelRowsGiveTheFourPixelPicture) {
  if (!SetWideRows(true)) GTEST_SKIP() << "the processor blends four pixels at a time only";
  // Shaded shapes of every width up to the canvas's right edge (where fewer than eight pixels
  // are left to read), and pictures with clear, solid and half-clear runs, over and added.
  std::mt19937 random(7);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  std::vector<uint32_t> texels(23 * 9);
  for (uint32_t& t : texels) {
    uint32_t a = std::uniform_int_distribution<uint32_t>(0, 3)(random) * 85;
    t = (a << 24) | ((a / 2) << 16) | ((a / 3) << 8) | (a / 4);
  }
  std::vector<uint8_t> rgba;
  for (uint32_t t : texels)
    for (int shift : {16, 8, 0, 24}) rgba.push_back(static_cast<uint8_t>(t >> shift));
  const Image picture = Image::FromRgba(rgba.data(), 23, 9, 23 * 4);
  auto paint = [&](bool wide) {
    EXPECT_TRUE(SetWideRows(wide));
    random.seed(11);
    Pixels pixels(61, 40, 0xff203040u);
    Canvas canvas = pixels.canvas();
    for (int k = 0; k < 300; ++k) {
      float x = uniform(-5, 60), y = uniform(-5, 40), w = uniform(0.5f, 30), h = uniform(1, 20);
      // Some with their top and bottom edges through pixel centres, where the side of the
      // horizontal edge decides.
      if (k % 4 == 1) y = std::floor(y) + 0.5f, h = std::round(h);
      Color a{uniform(0, 1), uniform(0, 1), uniform(0, 1), uniform(0, 1)};
      Color b{uniform(0, 1), uniform(0, 1), uniform(0, 1), uniform(0, 1)};
      Blend blend = k % 3 == 0 ? Blend::Add : Blend::Over;
      DrawQuad(canvas, Corner(x, y, a), Corner(x + w, y, b), Corner(x + w + 2, y + h, b),
               Corner(x + 1, y + h, a), nullptr, blend);
      Draw(canvas, picture, static_cast<int>(x) - 10, static_cast<int>(y) - 4, blend);
    }
    return pixels.data;
  };
  std::vector<uint32_t> wide = paint(true), narrow = paint(false);
  SetWideRows(true);
  EXPECT_EQ(wide, narrow);
}

/// Whether the upper halves of the processor's wide registers hold anything (XGETBV with ECX = 1
/// tells), or nothing when the processor cannot tell.
std::optional<bool> WideRegistersInUse() {
#if defined(__x86_64__) && defined(__GNUC__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_OSXSAVE)) return std::nullopt;
  if (!__get_cpuid_count(0xd, 1, &eax, &ebx, &ecx, &edx) || !(eax & (1u << 2))) return std::nullopt;
  uint32_t low = 0, high = 0;
  asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
  return (low & 4) != 0;
#else
  return std::nullopt;
#endif
}

TEST(RasterTest, EightPixelRowsLeaveTheWideRegistersClear) {
  // After wide code the processor runs the code built for every x86-64 (the rest of the game)
  // slowly while the wide registers' upper halves are in use: the rows clear them before they
  // hand over, also on the short ends at the canvas's right edge that go four pixels at a time.
  if (!SetWideRows(true)) GTEST_SKIP() << "the processor blends four pixels at a time only";
  std::vector<uint8_t> rgba(13 * 5 * 4, 200);
  const Image picture = Image::FromRgba(rgba.data(), 13, 5, 13 * 4);
  Pixels pixels(40, 20, 0xff203040u);
  Canvas canvas = pixels.canvas();
  Color half{1, 0.5f, 0.25f, 0.5f};
  for (Blend blend : {Blend::Over, Blend::Add}) {
    for (int x = 20; x < 40; ++x) {
      Draw(canvas, picture, x, 3, blend);
      DrawQuad(canvas, Corner(x, 10, half), Corner(x + 9.5f, 10, half), Corner(x + 9.5f, 18, half),
               Corner(x, 18, {0, 0, 1, 1}), nullptr, blend);
      std::optional<bool> inUse = WideRegistersInUse();
      if (!inUse) GTEST_SKIP() << "the processor does not tell which registers are in use";
      ASSERT_FALSE(*inUse) << "x " << x;
    }
  }
}

}  // namespace
}  // namespace kubrelo::raster
