// Colour science for the palettes: sRGB transfer, OKLab / OKLCh, simulation of protanopia and
// deuteranopia (Machado, Oliveira and Fernandes 2009, severity 1), WCAG contrast.
#pragma once

#include "assetgen/image.h"

namespace kubrelo::assetgen {

struct Rgb {
  float r = 0, g = 0, b = 0;  // sRGB-encoded 0..1
};
struct Lab {
  float L = 0, a = 0, b = 0;  // OKLab
};

enum class Vision { kNormal, kProtanopia, kDeuteranopia };

float ToLinear(float c);
float ToSrgb(float c);
Lab ToOklab(Rgb c);
Rgb FromOklab(Lab c);
/// OKLCh (hue in degrees) to sRGB; chroma is reduced until the colour fits the sRGB gamut.
Rgb FromOklch(float L, float C, float hueDegrees);
/// The colour as a person with that vision sees it (full dichromacy).
Rgb Simulate(Rgb c, Vision v);
/// Euclidean distance in OKLab, times 100 (about 1 is a just-noticeable difference;
/// 10 reads clearly different side by side).
float DeltaE(Rgb x, Rgb y);
/// WCAG 2 contrast ratio, 1..21.
float Contrast(Rgb x, Rgb y);

inline Rgba Opaque(Rgb c, float alpha = 1) {
  return Col(c.r, c.g, c.b, alpha);
}

}  // namespace kubrelo::assetgen
