/*
 * Computes signed distances to the less simple shapes and repeatable noise, and runs shaders over
 * an Image. The distance and noise functions depend on nothing but their arguments; a shader
 * combines them into one premultiplied colour per sample point. Image::Paint calls the shader for
 * each sub-sample, averages the results and composites the mean over the pixel. Noise hashes
 * integer cell coordinates with a seed, so equal inputs give equal pictures and no state needs
 * setting up.
 */
#include "assetgen/image.h"

namespace kubrelo::assetgen {

namespace {

float Sign(float v) {
  return v < 0 ? -1.0f : 1.0f;
}

// Angle folded into [-half, half) of a sector of width 2 * half.
float FoldAngle(float a, float sector) {
  float m = std::fmod(a, sector);
  // std::fmod keeps the sign of a, so negative angles are lifted by a sector: -0.1 in a sector of
  // 1 becomes 0.9, then 0.4.
  if (m < 0) m += sector;
  return m - sector * 0.5f;
}

}  // namespace

float SdStar(V2 p, float r, int n, float inner) {
  float sector = 2 * kPi / static_cast<float>(n);
  // Point up: the first spike on +y.
  float a = FoldAngle(std::atan2(p.x, p.y), sector);
  float l = Len(p);
  // Folding and mirroring bring every point to one half-spike, so a single tip-to-valley edge
  // serves the whole star.
  V2 q{l * std::cos(a), l * std::fabs(std::sin(a))};
  V2 tip{r, 0};
  V2 valley{r * inner * std::cos(sector * 0.5f), r * inner * std::sin(sector * 0.5f)};
  V2 e = valley - tip, w = q - tip;
  float h = Clamp01(Dot(w, e) / Dot(e, e));
  float d = Len(w - e * h);
  float side = e.x * w.y - e.y * w.x;  // which side of the spike's edge
  float originSide = e.x * (-tip.y) - e.y * (-tip.x);
  // The centre is inside the star, so a point on the same side of the edge as the centre is inside
  // too.
  return (side * originSide > 0) ? -d : d;
}

float SdHeart(V2 p, float s) {
  p = p * (1.0f / s);
  // The unshifted heart has its lower tip at the origin and its top near 1.104, so this shift
  // centres it vertically.
  p.y += 0.55f;
  p.x = std::fabs(p.x);
  auto dot2 = [](V2 v) { return Dot(v, v); };
  float d;
  if (p.y + p.x > 1.0f) {
    d = std::sqrt(dot2(p - V2{0.25f, 0.75f})) - std::sqrt(2.0f) / 4.0f;
  } else {
    // Below the lobe, the nearest outline point is the notch at (0, 1) or the foot on the diagonal
    // flank. The max stops that foot at the lower tip.
    float m = 0.5f * std::max(p.x + p.y, 0.0f);
    d = std::sqrt(std::min(dot2(p - V2{0.0f, 1.0f}), dot2(p - V2{m, m}))) * Sign(p.x - p.y);
  }
  return d * s;
}

float SdArc(V2 p, float r, float a0, float a1, float w) {
  float span = std::fmod(a1 - a0, 2 * kPi);
  // Brings the sweep into (0, 2 pi], so a1 may be smaller than a0, and equal angles mean a full
  // circle.
  if (span <= 0) span += 2 * kPi;
  float a = std::fmod(std::atan2(p.y, p.x) - a0, 2 * kPi);
  if (a < 0) a += 2 * kPi;
  if (a <= span) return std::fabs(Len(p) - r) - w;
  V2 e0{r * std::cos(a0), r * std::sin(a0)};
  V2 e1{r * std::cos(a0 + span), r * std::sin(a0 + span)};
  // Outside the sweep the nearer end point counts, which rounds the ends; w is half the stroke's
  // thickness.
  return std::min(Len(p - e0), Len(p - e1)) - w;
}

float SdConvex(V2 p, const std::vector<V2>& v) {
  float d = Dot(p - v[0], p - v[0]);
  float s = 1;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    V2 e = v[j] - v[i], w = p - v[i];
    V2 b = w - e * Clamp01(Dot(w, e) / Dot(e, e));
    d = std::min(d, Dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    // Each edge crossed by a horizontal ray flips the sign. Pairing >= with < counts a corner at
    // p's height once.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

float Noise(V2 p, uint32_t seed) {
  // Floor, not truncation, keeps cells uniform below zero: -0.3 lies in cell -1 at 0.7.
  float fx = std::floor(p.x), fy = std::floor(p.y);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = p.x - fx, ty = p.y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  float a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
  float c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
  return Mix(Mix(a, b, tx), Mix(c, d, tx), ty);
}

float Fbm(V2 p, uint32_t seed, int octaves) {
  // Each octave is turned by 0.7 rad and doubled, so the lattices never line up.
  const float c = 0.76484219f * 2.03f, s = 0.64421769f * 2.03f;
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * Noise(p, seed + static_cast<uint32_t>(i) * 131U);
    norm += amp;
    p = V2{c * p.x - s * p.y + 17.1f, s * p.x + c * p.y + 3.7f};
    amp *= 0.5f;
  }
  // Dividing by the summed weights keeps the result in 0..1; octaves must be at least 1.
  return sum / norm;
}

namespace {

float Hash3(int x, int y, int z, uint32_t seed) {
  return (Hash3u(x, y, z, seed) & 0xFFFFFF) / 16777215.0f;
}

}  // namespace

float Noise3(V3 p, uint32_t seed) {
  float fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
  float tx = p.x - fx, ty = p.y - fy, tz = p.z - fz;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  tz = tz * tz * (3 - 2 * tz);
  float v[2];
  for (int k = 0; k < 2; ++k) {
    float a = Hash3(ix, iy, iz + k, seed), b = Hash3(ix + 1, iy, iz + k, seed);
    float c = Hash3(ix, iy + 1, iz + k, seed), d = Hash3(ix + 1, iy + 1, iz + k, seed);
    v[k] = Mix(Mix(a, b, tx), Mix(c, d, tx), ty);
  }
  return Mix(v[0], v[1], tz);
}

float Fbm3(V3 p, uint32_t seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * Noise3(p, seed + static_cast<uint32_t>(i) * 131U);
    norm += amp;
    // A fixed rotation (about a skew axis) and doubling between octaves.
    p = V3{0.80f * p.x - 0.36f * p.y + 0.48f * p.z, 0.48f * p.x + 0.80f * p.y - 0.36f * p.z,
           -0.36f * p.x + 0.48f * p.y + 0.80f * p.z} *
            2.03f +
        V3{5.3f, 1.7f, 9.1f};
    amp *= 0.5f;
  }
  return sum / norm;
}

void Worley3(V3 p, uint32_t seed, float& d1, float& d2, int* cell) {
  int ix = static_cast<int>(std::floor(p.x)), iy = static_cast<int>(std::floor(p.y)),
      iz = static_cast<int>(std::floor(p.z));
  d1 = d2 = 1e9f;
  // Checks the cell and its 26 neighbours, as the nearest point may lie across a border.
  for (int z = -1; z <= 1; ++z) {
    for (int y = -1; y <= 1; ++y) {
      for (int x = -1; x <= 1; ++x) {
        int cx = ix + x, cy = iy + y, cz = iz + z;
        // One hash gives the cell's three jitters (10 bits each).
        uint32_t hc = Hash3u(cx, cy, cz, seed);
        V3 c{cx + 0.1f + 0.8f * (hc & 1023) / 1023.0f,
             cy + 0.1f + 0.8f * ((hc >> 10) & 1023) / 1023.0f,
             cz + 0.1f + 0.8f * ((hc >> 20) & 1023) / 1023.0f};
        float d = Len(p - c);
        if (d < d1) {
          d2 = d1;
          d1 = d;
          // Hashed again so the number is unrelated to the jitter. It has 16 bits, so different
          // cells can share one.
          if (cell) *cell = static_cast<int>(Hash(hc) & 0xFFFF);
        } else if (d < d2) {
          d2 = d;
        }
      }
    }
  }
}

void Image::Paint(float cx, float cy, float s, const std::function<Rgba(V2, float)>& shader, int ss,
                  float extent) {
  // One pixel's width in shape units, which shaders use as the width of their soft edges.
  const float px = 1.0f / s;
  const float inv = 1.0f / static_cast<float>(ss * ss);
  int x0 = 0, y0 = 0, x1 = w_, y1 = h_;
  if (extent > 0) {
    x0 = std::max(0, static_cast<int>(std::floor(cx - extent * s)));
    x1 = std::min(w_, static_cast<int>(std::ceil(cx + extent * s)) + 1);
    y0 = std::max(0, static_cast<int>(std::floor(cy - extent * s)));
    y1 = std::min(h_, static_cast<int>(std::ceil(cy + extent * s)) + 1);
  }
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      Rgba acc;
      for (int j = 0; j < ss; ++j) {
        for (int i = 0; i < ss; ++i) {
          // Samples sit at the centres of the sub-cells, at 0.25 and 0.75 for ss = 2.
          float sx = x + (i + 0.5f) / ss, sy = y + (j + 0.5f) / ss;
          acc = acc + shader(V2{(sx - cx) / s, (cy - sy) / s}, px);
        }
      }
      Rgba& d = at(x, y);
      d = Over(d, acc * inv);
    }
  }
}

void Image::PaintCentered(const std::function<Rgba(V2, float)>& shader, int ss) {
  Paint(w_ * 0.5f, h_ * 0.5f, std::min(w_, h_) * 0.5f, shader, ss);
}

}  // namespace kubrelo::assetgen
