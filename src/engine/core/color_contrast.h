// How well two colours read against each other: the WCAG relative luminance of an sRGB colour
// and the contrast ratio of two (1:1 for equal colours up to 21:1 for black on white; words want
// 4.5:1 or more).
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace kubrelo {

inline float RelativeLuminance(Color c) {
  auto lin = [](float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

inline float ContrastRatio(Color a, Color b) {
  float la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace kubrelo
