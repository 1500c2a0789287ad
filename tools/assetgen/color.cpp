/*
 * Converts gamma-encoded sRGB colours to and from OKLab and measures how far apart two colours
 * look. Mixing and matrix work happens on linear light, so inputs pass through ToLinear first and
 * results leave through ToSrgb, which also clamps them to 0..1. The functions keep no mutable
 * state and can be called in any order.
 */
#include "assetgen/color.h"

namespace kubrelo::assetgen {

float ToLinear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float ToSrgb(float c) {
  c = Clamp01(c);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

Lab ToOklab(Rgb c) {
  float r = ToLinear(c.r), g = ToLinear(c.g), b = ToLinear(c.b);
  // cbrt also accepts a negative sum, where pow with a fractional exponent would give NaN.
  float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
  float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
  float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
  return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
          1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
          0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

namespace {

// Linear RGB of an OKLab colour, unclamped.
void OklabToLinear(Lab c, float& r, float& g, float& b) {
  float l = c.L + 0.3963377774f * c.a + 0.2158037573f * c.b;
  float m = c.L - 0.1055613458f * c.a - 0.0638541728f * c.b;
  float s = c.L - 0.0894841775f * c.a - 1.2914855480f * c.b;
  l = l * l * l;
  m = m * m * m;
  s = s * s * s;
  r = 4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s;
  g = -1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s;
  b = -0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s;
}

}  // namespace

// Out-of-gamut channels are clipped one by one, which can shift hue and lightness; FromOklch
// lowers chroma instead.
Rgb FromOklab(Lab c) {
  float r, g, b;
  OklabToLinear(c, r, g, b);
  return {ToSrgb(r), ToSrgb(g), ToSrgb(b)};
}

Rgb FromOklch(float L, float C, float hueDegrees) {
  float h = hueDegrees * kPi / 180.0f;
  for (int i = 0; i < 64; ++i) {
    float r, g, b;
    OklabToLinear({L, C * std::cos(h), C * std::sin(h)}, r, g, b);
    // The tolerance keeps matrix rounding from rejecting colours on the gamut edge; ToSrgb clips
    // the remainder.
    const float eps = 1e-4f;
    if (r >= -eps && g >= -eps && b >= -eps && r <= 1 + eps && g <= 1 + eps && b <= 1 + eps) {
      return {ToSrgb(r), ToSrgb(g), ToSrgb(b)};
    }
    // Lightness and hue stay fixed while chroma shrinks 3% a try, to about 14% of the request
    // after 64.
    C *= 0.97f;
  }
  // Nothing fitted, so fall back to the grey of that lightness.
  return FromOklab({L, 0, 0});
}

Rgb Simulate(Rgb c, Vision v) {
  if (v == Vision::kNormal) return c;
  // Row-major; each row sums to about 1, so greys stay unchanged.
  static const float kProtan[9] = {0.152286f, 1.052583f,  -0.204868f, 0.114503f, 0.786281f,
                                   0.099216f, -0.003882f, -0.048116f, 1.051998f};
  static const float kDeutan[9] = {0.367322f, 0.860646f,  -0.227968f, 0.280085f, 0.672501f,
                                   0.047413f, -0.011820f, 0.042940f,  0.968881f};
  const float* m = v == Vision::kProtanopia ? kProtan : kDeutan;
  float r = ToLinear(c.r), g = ToLinear(c.g), b = ToLinear(c.b);
  return {ToSrgb(m[0] * r + m[1] * g + m[2] * b), ToSrgb(m[3] * r + m[4] * g + m[5] * b),
          ToSrgb(m[6] * r + m[7] * g + m[8] * b)};
}

float DeltaE(Rgb x, Rgb y) {
  Lab a = ToOklab(x), b = ToOklab(y);
  float dl = a.L - b.L, da = a.a - b.a, db = a.b - b.b;
  // Scaled so that black against white gives about 100.
  return 100.0f * std::sqrt(dl * dl + da * da + db * db);
}

float Contrast(Rgb x, Rgb y) {
  auto lum = [](Rgb c) {
    return 0.2126f * ToLinear(c.r) + 0.7152f * ToLinear(c.g) + 0.0722f * ToLinear(c.b);
  };
  float l1 = lum(x), l2 = lum(y);
  // Brighter goes on top, so argument order is irrelevant and the ratio runs from 1 to 1.05 / 0.05
  // = 21.
  if (l1 < l2) std::swap(l1, l2);
  return (l1 + 0.05f) / (l2 + 0.05f);
}

}  // namespace kubrelo::assetgen
