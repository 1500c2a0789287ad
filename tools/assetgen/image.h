// Pictures as float RGBA buffers and the small toolkit the art is drawn with: 2D/3D vectors,
// signed distance functions for shapes (negative inside), coverage from a distance for
// anti-aliased edges, premultiplied "over" compositing, deterministic value noise.
//
// Shape space is y-up (mathematical); Image rows run top to bottom. Painters map one to the
// other, so the art code reads like geometry.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

// The per-sample helpers below run hundreds of millions of times; GCC leaves some of them out
// of line inside the large shader lambdas unless told.
#define KUBRELO_ALWAYS_INLINE inline __attribute__((always_inline))

namespace kubrelo::assetgen {

constexpr float kPi = 3.14159265358979f;

struct V2 {
  float x = 0, y = 0;
  friend V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
  friend V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
  friend V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
  friend V2 operator*(float s, V2 a) { return {a.x * s, a.y * s}; }
};
KUBRELO_ALWAYS_INLINE float Dot(V2 a, V2 b) {
  return a.x * b.x + a.y * b.y;
}
KUBRELO_ALWAYS_INLINE float Len(V2 a) {
  return std::sqrt(a.x * a.x + a.y * a.y);
}
inline V2 Rot(V2 p, float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

struct V3 {
  float x = 0, y = 0, z = 0;
  friend V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
};
KUBRELO_ALWAYS_INLINE float Dot(V3 a, V3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
KUBRELO_ALWAYS_INLINE float Len(V3 a) {
  return std::sqrt(Dot(a, a));
}
inline V3 Norm(V3 a) {
  float l = Len(a);
  return l > 0 ? a * (1.0f / l) : a;
}

KUBRELO_ALWAYS_INLINE float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
KUBRELO_ALWAYS_INLINE float Mix(float a, float b, float t) {
  return a + (b - a) * t;
}
KUBRELO_ALWAYS_INLINE float Smooth(float e0, float e1, float v) {
  float t = Clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

/// Colour with premultiplied alpha, components nominally 0..1 (sRGB-encoded).
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
  friend KUBRELO_ALWAYS_INLINE Rgba operator+(Rgba x, Rgba y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
  }
  friend KUBRELO_ALWAYS_INLINE Rgba operator*(Rgba x, float s) {
    return {x.r * s, x.g * s, x.b * s, x.a * s};
  }
};

/// An opaque colour from 0..255 components or from a 0xRRGGBB literal.
KUBRELO_ALWAYS_INLINE Rgba Hex(uint32_t rgb, float alpha = 1) {
  return Rgba{((rgb >> 16) & 255) / 255.0f * alpha, ((rgb >> 8) & 255) / 255.0f * alpha,
              (rgb & 255) / 255.0f * alpha, alpha};
}
/// Straight colour to premultiplied.
KUBRELO_ALWAYS_INLINE Rgba Col(float r, float g, float b, float a = 1) {
  return {r * a, g * a, b * a, a};
}
/// Blend two colours (premultiplied lerp).
KUBRELO_ALWAYS_INLINE Rgba Lerp(Rgba x, Rgba y, float t) {
  return x * (1 - t) + y * t;
}
/// `src` drawn over `dst`.
KUBRELO_ALWAYS_INLINE Rgba Over(Rgba dst, Rgba src) {
  return src + dst * (1 - src.a);
}
/// Anti-aliased coverage of a shape whose signed distance is `d`, edge `aa` wide.
KUBRELO_ALWAYS_INLINE float Cover(float d, float aa) {
  return Clamp01(0.5f - d / aa);
}
/// Shape colour with anti-aliased edge.
KUBRELO_ALWAYS_INLINE Rgba Fill(float d, float aa, Rgba c) {
  return c * Cover(d, aa);
}

// ---- signed distance functions (negative inside) ----
KUBRELO_ALWAYS_INLINE float SdCircle(V2 p, float r) {
  return Len(p) - r;
}
KUBRELO_ALWAYS_INLINE float SdBox(V2 p, V2 half, float radius = 0) {
  V2 q{std::fabs(p.x) - half.x + radius, std::fabs(p.y) - half.y + radius};
  V2 m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return Len(m) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
KUBRELO_ALWAYS_INLINE float SdSegment(V2 p, V2 a, V2 b, float r) {
  V2 pa = p - a, ba = b - a;
  float h = Clamp01(Dot(pa, ba) / Dot(ba, ba));
  return Len(pa - ba * h) - r;
}
KUBRELO_ALWAYS_INLINE float SdRing(V2 p, float r, float thickness) {
  return std::fabs(Len(p) - r) - thickness;
}
/// Star with `n` points, outer radius `r`, inner radius `r * inner`.
float SdStar(V2 p, float r, int n, float inner);
/// Heart, roughly unit height around the origin, scaled by `s`.
float SdHeart(V2 p, float s);
/// Arc of a circle of radius `r` between angles a0..a1 (radians, counter-clockwise), stroke `w`.
float SdArc(V2 p, float r, float a0, float a1, float w);
/// Convex polygon given by its corners counter-clockwise (exact distance).
float SdConvex(V2 p, const std::vector<V2>& pts);

inline float Union(float a, float b) {
  return std::min(a, b);
}
inline float Subtract(float a, float b) {
  return std::max(a, -b);
}
inline float Intersect(float a, float b) {
  return std::max(a, b);
}

// ---- deterministic noise ----
KUBRELO_ALWAYS_INLINE uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
KUBRELO_ALWAYS_INLINE uint32_t Hash3u(int x, int y, int z, uint32_t seed) {
  return Hash(static_cast<uint32_t>(x) * 0x9E3779B1U ^ static_cast<uint32_t>(y) * 0x85EBCA77U ^
              static_cast<uint32_t>(z) * 0xC2B2AE3DU ^ seed * 0x27D4EB2FU);
}
inline float Hash01(int x, int y, uint32_t seed) {
  return (Hash3u(x, y, 0, seed) & 0xFFFFFF) / 16777215.0f;
}
/// Smooth value noise in 0..1.
float Noise(V2 p, uint32_t seed);
/// Fractal sum of `octaves` noise layers, 0..1.
float Fbm(V2 p, uint32_t seed, int octaves = 4);
/// Value noise and its fractal sum in 3D, for patterns on a sphere (no stretching near the rim).
float Noise3(V3 p, uint32_t seed);
float Fbm3(V3 p, uint32_t seed, int octaves = 4);
/// Distances to the nearest and second nearest points of a jittered 3D grid (Worley cells);
/// `cell`, if given, receives a number identifying the nearest cell.
void Worley3(V3 p, uint32_t seed, float& d1, float& d2, int* cell = nullptr);

/// Small deterministic random source for scattering things.
class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed * 2654435761U + 0x6d2b79f5U) {}
  uint32_t Next() {
    s_ += 0x6D2B79F5U;
    uint32_t t = s_;
    t = (t ^ (t >> 15)) * (t | 1U);
    t ^= t + (t ^ (t >> 7)) * (t | 61U);
    return t ^ (t >> 14);
  }
  float Uniform() { return (Next() >> 8) / 16777216.0f; }
  float Range(float a, float b) { return a + (b - a) * Uniform(); }

 private:
  uint32_t s_;
};

class Image {
 public:
  Image() = default;
  Image(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h) {}

  int width() const { return w_; }
  int height() const { return h_; }
  Rgba& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
  const Rgba& at(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
  std::vector<Rgba>& pixels() { return px_; }
  const std::vector<Rgba>& pixels() const { return px_; }

  /// Composites `shader(u, v, pixelSize)` over the picture. Shape space: (u, v) = ((x - cx) / s,
  /// (cy - y) / s), y up, so a shape of radius 1 covers `s` pixels from (cx, cy). `ss` x `ss`
  /// samples per pixel. With `extent` > 0 only the square |u|, |v| <= extent is painted (the
  /// shader must be transparent outside it).
  void Paint(float cx, float cy, float s, const std::function<Rgba(V2, float)>& shader, int ss = 2,
             float extent = 0);
  /// Same, with shape space centred on the picture and `s` = half the smaller side.
  void PaintCentered(const std::function<Rgba(V2, float)>& shader, int ss = 2);

 private:
  int w_ = 0, h_ = 0;
  std::vector<Rgba> px_;
};

}  // namespace kubrelo::assetgen
