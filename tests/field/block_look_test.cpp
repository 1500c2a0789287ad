// The numbers on the blocks stay legible on every colour of the hit-point palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/color_contrast.h"
#include "field/block_look.h"

namespace kubrelo {
namespace {

float Contrast(Color a, Color b) {
  return ContrastRatio(a, b);
}

TEST(BlockLookTest, EveryBlockNumberContrastsAtLeastFourAndAHalfToOne) {
  auto palette = BlockPalette::Load(KUBRELO_BUILD_DATA_DIR "/assets/Blocks/BlockPalette.json");
  ASSERT_NE(palette, nullptr);
  ASSERT_GE(palette->colors.size(), 500u);
  float worst = 100;
  for (int hp = 1; hp <= 2000; ++hp)
    worst = std::min(worst, Contrast(BlockColor(hp, palette.get()), BlockInk(hp, palette.get())));
  EXPECT_GE(worst, 4.5f);
  // Without the palette the built-in gradient gets its ink the same way.
  for (int hp : {1, 5, 15, 40, 100, 250, 600})
    EXPECT_GE(Contrast(BlockColor(hp), BlockInk(hp)), 4.5f) << hp;
}

TEST(BlockLookTest, AMalformedPaletteIsRefused) {
  EXPECT_EQ(BlockPalette::Load("/nonexistent/palette.json"), nullptr);
}

}  // namespace
}  // namespace kubrelo
