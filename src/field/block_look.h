// The look of a field object: a block's colour follows its hit points (a gradient that reads at
// a glance, from cool teal for a fresh line through violet to hot red for the hardest blocks),
// with the number in dark or light ink, whichever stands out on that colour; a pickup's ring
// breathes so that it reads as something to collect.
#pragma once

#include <memory>
#include <string>
#include <vector>
#include "engine/core/component.h"

#include "engine/core/math.h"

namespace kubrelo {

/// The generated hit-point palette ("Blocks/BlockPalette"): a colour and a number ink for each
/// hit-point count from 1 to its size, spaced so that a block and one with twice its hit points
/// stay apart also for protanopia and deuteranopia.
struct BlockPalette {
  std::vector<Color> colors;
  std::vector<Color> labels;
  /// Reads the palette file; null when it is missing or malformed.
  static std::shared_ptr<BlockPalette> Load(const std::string& file);
};

/// The block colour for a hit-point count, and the ink that reads best on it, from the palette
/// (counts past its end take its last entry); a built-in gradient when there is no palette.
Color BlockColor(int hitPoints, const BlockPalette* palette = nullptr);
Color InkOn(Color background);
Color BlockInk(int hitPoints, const BlockPalette* palette = nullptr);

class BlockLook : public Component {
 public:
  /// The special block keeps its own colours; only its number is fitted.
  explicit BlockLook(bool tint = true) : tint_(tint) {}
  void Update() override;

 private:
  bool tint_;
  int shown_ = -1;
};

class PickupSpin : public Component {
 public:
  void Update() override;
};

}  // namespace kubrelo
