// The 25 ball skins. Each ball is a small rig of five parts drawn back to front:
//   root      bone without picture; squash and stretch of the whole ball
//   glow      soft halo in the skin's glow colour, additive; dim at rest, bright in flight
//   body      the base disc with a vertical colour gradient
//   pattern   the skin's own pattern or face, drawn on a sphere so it curves; spins in flight
//   shade     fixed lighting over everything: rim shadow, specular highlight, rim light, outline
// Because the shading sits above the spinning pattern and never turns, the spin reads as a
// lit ball rolling, not a flat sticker turning.
#include <array>
#include <string>

#include "assetgen/assetgen.h"
#include "assetgen/color.h"

namespace kubrelo::assetgen {

namespace {

constexpr float kBallDiameter = 0.3f;  // world units
constexpr int kBallPicture = 128;      // pixels of body, pattern and shade pictures
constexpr float kDiscRadius = 60.0f;   // pixels of the disc in those pictures
constexpr int kGlowPicture = 128;
constexpr float kGlowExtent = 2.4f;  // glow picture half-width, in ball radii

inline V3 Cross(V3 a, V3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

V3 RotX(V3 p, float deg) {
  float r = deg * kPi / 180, c = std::cos(r), s = std::sin(r);
  return {p.x, c * p.y - s * p.z, s * p.y + c * p.z};
}
V3 RotY(V3 p, float deg) {
  float r = deg * kPi / 180, c = std::cos(r), s = std::sin(r);
  return {c * p.x + s * p.z, p.y, -s * p.x + c * p.z};
}

V3 Fibonacci(int i, int n) {
  float y = 1 - 2 * (i + 0.5f) / n;
  float r = std::sqrt(std::max(0.0f, 1 - y * y));
  float phi = i * 2.39996323f;
  return {std::cos(phi) * r, y, std::sin(phi) * r};
}

// Coordinates of q in the tangent plane at the unit vector c.
V2 Tangent(V3 q, V3 c) {
  V3 up = std::fabs(c.y) > 0.9f ? V3{1, 0, 0} : V3{0, 1, 0};
  V3 t1 = Norm(Cross(up, c));
  V3 t2 = Cross(c, t1);
  V3 d = q - c;
  return {Dot(d, t1), Dot(d, t2)};
}

Rgba HueColor(float hueDeg, float L = 0.78f, float C = 0.15f, float alpha = 1) {
  return Opaque(FromOklch(L, C, hueDeg), alpha);
}

struct Skin {
  const char* name;
  uint32_t top, bottom;  // body gradient
  uint32_t glow;
  float glowStrength;
  float tilt;  // degrees the pattern's sphere is tipped towards the viewer
  float spin;  // degrees per second the pattern turns in flight
};

// Skins 1-5 are the cheap ones, 22-25 the dearest: later skins carry busier patterns and
// stronger glows.
const std::array<Skin, 25> kSkins = {{
    {"Pearl", 0xF7F9FF, 0xA7B3D1, 0x8FD3FF, 0.55f, 20, -540},
    {"Aqua", 0x6FD2FF, 0x1F5EC2, 0x3FA9FF, 0.6f, 25, -540},
    {"Mint", 0x8AF5C0, 0x18966D, 0x5BFFB0, 0.6f, 15, -480},
    {"Tangerine", 0xFFBE5C, 0xE0561B, 0xFF9A3C, 0.6f, 30, -600},
    {"Bubblegum", 0xFFA6D1, 0xD13F86, 0xFF7AC0, 0.65f, 10, -480},
    {"Midnight", 0x4A5070, 0x101220, 0x9D8CFF, 0.7f, 35, -600},
    {"Melon", 0xA8E868, 0x2A7D36, 0x7CFF6B, 0.65f, 20, -540},
    {"Lava", 0xFF6A30, 0x4A0A06, 0xFF4D1A, 0.85f, 10, -420},
    {"Frost", 0xE4F9FF, 0x5AAED6, 0x9FE8FF, 0.75f, 15, -480},
    {"Sunny", 0xFFE65C, 0xF29A00, 0xFFD84D, 0.7f, 0, -720},
    {"Saturn", 0xF9DA9A, 0xB8692E, 0xFFC27A, 0.7f, 25, -360},
    {"Terra", 0x4DB2FF, 0x123F8F, 0x5CC8FF, 0.75f, 20, -360},
    {"Galaxy", 0x4A2585, 0x0E051F, 0xB06BFF, 0.85f, 0, -300},
    {"Zest", 0xE4FF5C, 0x86B814, 0xD4FF3F, 0.7f, 20, -600},
    {"Peppermint", 0xFFFFFF, 0xC8C9D8, 0xFF5A7A, 0.75f, 0, -720},
    {"Kitty", 0xFFC27A, 0xD36A22, 0xFFA95C, 0.7f, 0, -720},
    {"Star", 0xFFE89A, 0xB97A12, 0xFFD24A, 0.85f, 0, -540},
    {"Neon", 0x24164A, 0x06030E, 0x00F0FF, 1.0f, 25, -360},
    {"Panda", 0xFFFFFF, 0xB9BECC, 0xC9F0FF, 0.7f, 0, -720},
    {"Sunburst", 0xFFE04F, 0xFF6A00, 0xFFB000, 1.0f, 0, -300},
    {"Moon", 0xE2E6F0, 0x646C88, 0xDDE6FF, 0.8f, 10, -240},
    {"Prism", 0xFFFFFF, 0xC0B8FF, 0xE6CCFF, 0.95f, 0, -360},
    {"Plasma", 0x7A3CFF, 0x170852, 0xC86BFF, 1.0f, 0, -540},
    {"Diamond", 0xF0FCFF, 0x78BFE6, 0xBFF6FF, 1.0f, 0, -360},
    {"Nova", 0x14141E, 0x000000, 0xFF8A3D, 1.0f, 0, -300},
}};

// ---- the layers, in ball-normalised coordinates: the disc is the unit circle ----

float DiscCover(V2 uv, float px) {
  return Cover(SdCircle(uv, 1.0f), px);
}

Rgba Body(const Skin& s, V2 uv, float px) {
  float cov = DiscCover(uv, px);
  if (cov <= 0) return {};
  float r2 = Dot(uv, uv);
  float t = Clamp01(0.5f - 0.42f * uv.y + 0.12f * uv.x + 0.15f * r2);
  return Lerp(Hex(s.top), Hex(s.bottom), t) * cov;
}

// The skin's pattern at the sphere point q (tipped by the skin's tilt), screen point uv; aa is
// the width of one pixel on the sphere there. Premultiplied; clipped to the disc by the caller.
Rgba PatternAt(int skin, V3 q, V2 uv, float aa) {
  Rgba c{};
  switch (skin) {
    case 1: {  // Pearl: a thin pastel ring and an opalescent sheen
      float band = std::fabs(q.y) - 0.07f;
      c = Fill(band, aa, Hex(0x9FD8FF, 0.85f));
      float sheen = Fbm3(q * 2.5f, 11, 3);
      c = Over(Hex(0xE6D9FF, 0.25f * Smooth(0.45f, 0.8f, sheen)), c);
      break;
    }
    case 2: {  // Aqua: two white bands crossing
      float b1 = std::fabs(Dot(q, Norm(V3{0.0f, 1, 0.25f}))) - 0.13f;
      float b2 = std::fabs(Dot(q, Norm(V3{1, 0.1f, 0.2f}))) - 0.09f;
      c = Fill(b1, aa, Hex(0xFFFFFF, 0.95f));
      c = Over(c, Fill(b2, aa, Hex(0xBFF0FF, 0.9f)));
      break;
    }
    case 3: {  // Mint: polka dots
      float best = 9;
      for (int i = 0; i < 14; ++i) best = std::min(best, Len(q - Fibonacci(i, 14)));
      c = Fill(best - 0.3f, aa, Hex(0xF2FFF8, 0.95f));
      break;
    }
    case 4: {  // Tangerine: a sports ball's seams
      float d = std::min(std::fabs(q.y), std::fabs(q.x));
      float s1 = std::fabs(Len(q - V3{0, 0, 1.6f}) - 1.25f);
      float s2 = std::fabs(Len(q - V3{0, 0, -1.6f}) - 1.25f);
      d = std::min({d, s1, s2});
      c = Fill(d - 0.035f, aa, Hex(0x5A2208, 0.9f));
      break;
    }
    case 5: {  // Bubblegum: little hearts
      for (int i = 0; i < 12; ++i) {
        V3 ctr = Fibonacci(i, 12);
        if (Dot(q, ctr) < 0.5f) continue;
        V2 t = Tangent(q, ctr);
        t = Rot(t, (i % 3 - 1) * 0.35f);
        c = Over(c, Fill(SdHeart(t, 0.3f), aa, Hex(0xFFF0F7, 0.95f)));
      }
      break;
    }
    case 6: {  // Midnight: a white badge with a star, facing the viewer
      V3 v{uv.x, uv.y, std::sqrt(std::max(0.0f, 1 - Dot(uv, uv)))};
      V3 ctr = Norm(V3{0.08f, 0.18f, 0.98f});
      float d = Len(v - ctr);
      c = Fill(d - 0.46f, aa, Hex(0xF4F2FF));
      V2 t = Tangent(v, ctr);
      c = Over(c, Fill(SdStar(t, 0.3f, 5, 0.45f), aa, Hex(0x6C5CE7)));
      c = Over(c, Fill(std::fabs(d - 0.52f) - 0.025f, aa, Hex(0x9D8CFF, 0.9f)));
      break;
    }
    case 7: {  // Melon: wavy dark stripes
      float lon = std::atan2(q.x, q.z);
      float w = std::sin(lon * 7 + 1.8f * std::sin(q.y * 5.0f) + 2.0f * Fbm3(q * 3.0f, 7, 3));
      float d = (w - 0.35f) * 0.12f;
      c = Fill(-d, aa, Hex(0x1E5E26, 0.9f));
      break;
    }
    case 8: {  // Lava: dark crust plates and glowing cracks
      float d1, d2;
      Worley3(q * 2.4f, 81, d1, d2);
      float edge = d2 - d1;
      float heat = 1 - Smooth(0.0f, 0.22f, edge);
      Rgba crust = Lerp(Hex(0x3A0A08), Hex(0x6B1A0E), Fbm3(q * 5.0f, 83, 3));
      c = Lerp(crust, Hex(0xFFC23A), heat);
      c = Over(c, Hex(0xFFF2A0, 0.9f * (1 - Smooth(0.0f, 0.06f, edge))));
      break;
    }
    case 9: {  // Frost: ice facets with bright edges and a snow crystal
      float d1, d2;
      Worley3(q * 2.2f, 91, d1, d2);
      float shade = Fbm3(q * 2.8f, 93, 2);
      c = Hex(0xFFFFFF, 0.18f * shade);
      c = Over(c, Hex(0xFFFFFF, 0.7f * (1 - Smooth(0.0f, 0.07f, d2 - d1))));
      V2 t{uv.x - 0.05f, uv.y + 0.02f};
      float flake = 9;
      for (int k = 0; k < 3; ++k) {
        V2 a = Rot(V2{0.42f, 0}, k * kPi / 3);
        flake = std::min(flake, SdSegment(t, a * -1.0f, a, 0.035f));
        V2 b = a * 0.55f;
        V2 tipL = b + Rot(a * 0.3f, 0.8f), tipR = b + Rot(a * 0.3f, -0.8f);
        flake = std::min({flake, SdSegment(t, b, tipL, 0.025f), SdSegment(t, b, tipR, 0.025f)});
        flake = std::min({flake, SdSegment(t, b * -1.0f, tipL * -1.0f, 0.025f),
                          SdSegment(t, b * -1.0f, tipR * -1.0f, 0.025f)});
      }
      c = Over(c, Fill(flake, aa, Hex(0xFFFFFF, 0.95f)));
      break;
    }
    case 10: {  // Sunny: a happy face
      V2 p = uv;
      auto eye = [&](float x) {
        V2 e{(p.x - x) / 0.13f, (p.y - 0.2f) / 0.2f};
        return (Len(e) - 1) * 0.13f;
      };
      float eyes = std::min(eye(-0.3f), eye(0.3f));
      c = Fill(eyes, aa, Hex(0x5A3200));
      float glint =
          std::min(SdCircle(p - V2{-0.27f, 0.28f}, 0.05f), SdCircle(p - V2{0.33f, 0.28f}, 0.05f));
      c = Over(c, Fill(glint, aa, Hex(0xFFFFFF)));
      float smile = SdArc(p - V2{0, 0.05f}, 0.48f, kPi * 1.18f, kPi * 1.82f, 0.06f);
      c = Over(c, Fill(smile, aa, Hex(0x5A3200)));
      float cheeks =
          std::min(SdCircle(p - V2{-0.55f, -0.12f}, 0.14f), SdCircle(p - V2{0.55f, -0.12f}, 0.14f));
      c = Over(Fill(cheeks, aa * 6, Hex(0xFF7A4A, 0.45f)), c);
      break;
    }
    case 11: {  // Saturn: banded gas giant crossed by its ring's shadow
      float lat = q.y + 0.08f * Fbm3(q * 3.0f, 111, 3);
      float bands = 0.5f + 0.5f * std::sin(lat * 14);
      c = Lerp(Hex(0xF3C78A, 0.0f), Hex(0xA85A24, 0.55f), bands * bands);
      float ring = std::fabs(Dot(q, Norm(V3{0.35f, 1, 0})) + 0.05f) - 0.09f;
      c = Over(c, Fill(ring, aa, Hex(0xFFF1D0, 0.85f)));
      c = Over(c, Fill(std::fabs(Dot(q, Norm(V3{0.35f, 1, 0})) + 0.05f) - 0.02f, aa,
                       Hex(0xC8894A, 0.7f)));
      break;
    }
    case 12: {  // Terra: continents and clouds
      V2 p{std::atan2(q.x, q.z) * 1.1f, std::asin(std::clamp(q.y, -1.0f, 1.0f)) * 1.6f};
      float land = Fbm(p * 1.4f + V2{5, 1}, 121, 5);
      float l = Smooth(0.5f, 0.53f, land);
      Rgba ground = Lerp(Hex(0x3FBF5A), Hex(0x9C7B3C), Smooth(0.58f, 0.7f, land));
      c = ground * l;
      float polar = Smooth(0.78f, 0.86f, std::fabs(q.y));
      c = Over(c, Hex(0xFFFFFF, polar * 0.95f));
      float cloud = Fbm(p * 2.2f + V2{1, 9}, 123, 4);
      c = Over(c, Hex(0xFFFFFF, 0.8f * Smooth(0.58f, 0.72f, cloud)));
      break;
    }
    case 13: {  // Galaxy: nebula and stars
      float n = Fbm3(q * 1.8f, 131, 4);
      float n2 = Fbm3(q * 3.0f + V3{9, 2, 4}, 133, 4);
      c = Lerp(Hex(0xFF4FD8, 0.0f), Hex(0xFF4FD8, 0.7f), Smooth(0.5f, 0.75f, n));
      c = Over(c, Hex(0x4FC3FF, 0.55f * Smooth(0.55f, 0.8f, n2)));
      // Stars: the points of a 3D cell grid, each cell lit or not by its number.
      float d1, d2;
      int cell = 0;
      Worley3(q * 7.0f, 137, d1, d2, &cell);
      if (cell % 100 < 55) {
        float r = 0.06f + 0.1f * static_cast<float>(cell % 7) / 6.0f;
        c = Over(c, Fill((d1 - r) / 7.0f, aa, Hex(0xFFFFFF, 0.95f)));
      }
      break;
    }
    case 14: {  // Zest: one curving white seam
      float lon = std::atan2(q.x, q.z);
      float lat = std::asin(std::clamp(q.y, -1.0f, 1.0f));
      float d =
          std::fabs(lat - 0.55f * std::sin(2 * lon)) * std::max(0.3f, std::sqrt(1 - q.y * q.y));
      c = Fill(d - 0.06f, aa, Hex(0xFFFFF2, 0.95f));
      break;
    }
    case 15: {  // Peppermint: a red swirl
      float a = std::atan2(uv.y, uv.x);
      float r = std::acos(std::clamp(q.z, -1.0f, 1.0f));
      float s = std::sin(a * 6 + r * 5.5f);
      float width = 0.16f;
      c = Fill((-s) * width, aa * 1.5f, Hex(0xF0253F));
      c = Over(c, Fill(SdCircle(uv, 0.18f), aa, Hex(0xFFFFFF)));
      c = Over(c, Fill(SdRing(uv, 0.18f, 0.025f), aa, Hex(0xF0253F)));
      break;
    }
    case 16: {  // Kitty: cat face
      V2 p = uv;
      // ears drawn inside the top edge
      for (int sx = -1; sx <= 1; sx += 2) {
        std::vector<V2> ear = {V2{sx * 0.8f, 0.5f}, V2{sx * 0.62f, 1.0f}, V2{sx * 0.25f, 0.84f}};
        float e = SdConvex(p, ear);
        c = Over(c, Fill(e - 0.03f, aa, Hex(0xB8501A, 0.9f)));
        c = Over(c, Fill(e + 0.04f, aa, Hex(0xFF9CB0)));
      }
      // forehead stripes
      for (int i = -1; i <= 1; ++i) {
        float d = SdSegment(p, V2{i * 0.14f, 0.78f}, V2{i * 0.1f, 0.55f}, 0.035f);
        c = Over(c, Fill(d, aa, Hex(0xB8501A, 0.8f)));
      }
      for (int sx = -1; sx <= 1; sx += 2) {
        V2 e{(p.x - sx * 0.32f) / 0.16f, (p.y - 0.18f) / 0.2f};
        float eye = (Len(e) - 1) * 0.16f;
        c = Over(c, Fill(eye, aa, Hex(0x7CE35A)));
        V2 pu{(p.x - sx * 0.32f) / 0.045f, (p.y - 0.18f) / 0.17f};
        c = Over(c, Fill((Len(pu) - 1) * 0.045f, aa, Hex(0x16240E)));
        c = Over(c, Fill(SdCircle(p - V2{sx * 0.32f - 0.04f, 0.27f}, 0.035f), aa, Hex(0xFFFFFF)));
        for (int w = -1; w <= 1; ++w) {
          V2 a{sx * 0.3f, -0.15f + w * 0.06f}, b{sx * 0.85f, -0.1f + w * 0.14f};
          c = Over(c, Fill(SdSegment(p, a, b, 0.012f), aa, Hex(0x5A2A10, 0.8f)));
        }
      }
      c = Over(
          c, Fill(SdConvex(p, {V2{0.0f, -0.1f}, V2{0.08f, -0.02f}, V2{-0.08f, -0.02f}}) - 0.01f, aa,
                  Hex(0xFF6F91)));
      float mouth = std::min(SdArc(p - V2{-0.07f, -0.1f}, 0.07f, kPi * 1.1f, kPi * 1.95f, 0.014f),
                             SdArc(p - V2{0.07f, -0.1f}, 0.07f, kPi * 1.05f, kPi * 1.9f, 0.014f));
      c = Over(c, Fill(mouth, aa, Hex(0x5A2A10)));
      break;
    }
    case 17: {  // Star: embossed golden star with a sunburst
      float a = std::atan2(uv.y, uv.x);
      float rays = 0.5f + 0.5f * std::cos(a * 16);
      c = Hex(0xFFF6C8, 0.18f * rays * Smooth(0.2f, 0.9f, Len(uv)));
      float d = SdStar(uv, 0.62f, 5, 0.48f);
      Rgba face = Lerp(Hex(0xFFF3B0), Hex(0xF0A81E), Clamp01(0.5f - uv.y * 0.8f + uv.x * 0.3f));
      c = Over(c, Fill(d + 0.05f, aa * 2.5f, Hex(0x8A5200, 0.5f)));  // soft drop under the star
      c = Over(c, Fill(d, aa, face));
      c = Over(c, Fill(std::fabs(d + 0.03f) - 0.012f, aa, Hex(0xFFFFFF, 0.6f)));
      break;
    }
    case 18: {  // Neon: glowing grid on a dark sphere
      float lon = std::atan2(q.x, q.z);
      float lat = std::asin(std::clamp(q.y, -1.0f, 1.0f));
      float cosLat = std::max(0.2f, std::cos(lat));
      float gl = std::fabs(std::fmod(lon * 8 / kPi + 100.5f, 1.0f) - 0.5f) * kPi / 8 * cosLat;
      float gt = std::fabs(std::fmod(lat * 8 / kPi + 100.5f, 1.0f) - 0.5f) * kPi / 8;
      float d = std::min(gl, gt);
      c = Hex(0x00E5FF, 0.55f * std::exp(-d * d / 0.004f));
      c = Over(c, Fill(d - 0.015f, aa, Hex(0x9CF8FF)));
      float eq = std::fabs(q.y) - 0.02f;
      c = Over(c, Hex(0xFF2BD6, 0.5f * std::exp(-q.y * q.y / 0.006f)));
      c = Over(c, Fill(eq, aa, Hex(0xFF9CF0)));
      break;
    }
    case 19: {  // Panda: face with eye patches and ears
      V2 p = uv;
      float ears =
          std::min(SdCircle(p - V2{-0.62f, 0.7f}, 0.26f), SdCircle(p - V2{0.62f, 0.7f}, 0.26f));
      c = Fill(ears, aa, Hex(0x1C1D24));
      for (int sx = -1; sx <= 1; sx += 2) {
        V2 e = Rot(p - V2{sx * 0.33f, 0.1f}, sx * 0.6f);
        float patch = (Len(V2{e.x / 0.2f, e.y / 0.28f}) - 1) * 0.2f;
        c = Over(c, Fill(patch, aa, Hex(0x1C1D24)));
        c = Over(c, Fill(SdCircle(p - V2{sx * 0.31f, 0.14f}, 0.08f), aa, Hex(0xFFFFFF)));
        c = Over(c, Fill(SdCircle(p - V2{sx * 0.3f, 0.13f}, 0.045f), aa, Hex(0x1C1D24)));
      }
      V2 n{p.x / 0.12f, (p.y + 0.16f) / 0.08f};
      c = Over(c, Fill((Len(n) - 1) * 0.08f, aa, Hex(0x1C1D24)));
      float mouth = std::min(SdArc(p - V2{-0.07f, -0.25f}, 0.07f, kPi * 1.1f, kPi * 1.95f, 0.016f),
                             SdArc(p - V2{0.07f, -0.25f}, 0.07f, kPi * 1.05f, kPi * 1.9f, 0.016f));
      c = Over(c, Fill(mouth, aa, Hex(0x1C1D24)));
      float blush =
          std::min(SdCircle(p - V2{-0.5f, -0.2f}, 0.1f), SdCircle(p - V2{0.5f, -0.2f}, 0.1f));
      c = Over(Fill(blush, aa * 5, Hex(0xFF9CB8, 0.5f)), c);
      break;
    }
    case 20: {  // Sunburst: rays around a blazing core
      float a = std::atan2(uv.y, uv.x);
      float r = Len(uv);
      float rays = std::cos(a * 12);
      c = Fill(-(rays - 0.2f) * 0.1f * r, aa, Hex(0xFFF59A, 0.6f * Smooth(0.25f, 0.6f, r)));
      c = Over(c, Hex(0xFFFFFF, 0.9f * (1 - Smooth(0.0f, 0.5f, r))));
      c = Over(c, Fill(SdRing(uv, 0.42f, 0.02f), aa, Hex(0xFFF3A0, 0.8f)));
      break;
    }
    case 21: {  // Moon: maria and craters
      float maria = Fbm3(q * 1.8f, 211, 4);
      c = Hex(0x4A5068, 0.45f * Smooth(0.5f, 0.62f, maria));
      float d1, d2;
      int cell = 0;
      Worley3(q * 3.2f, 213, d1, d2, &cell);
      float rad = 0.16f + 0.14f * static_cast<float>(cell % 11) / 10.0f;
      float crater = (d1 - rad) / 3.2f;
      c = Over(c, Fill(crater, aa * 2, Hex(0x5A627C, 0.55f)));
      c = Over(c, Fill(std::fabs(crater) - 0.008f, aa * 2, Hex(0xF6F8FF, 0.45f)));
      break;
    }
    case 22: {  // Prism: rainbow wheel with a white heart of light
      float a = std::atan2(uv.y, uv.x) * 180 / kPi;
      float r = Len(uv);
      Rgba hue = HueColor(a + 360, 0.8f, 0.17f, 0.9f * Smooth(0.15f, 0.55f, r));
      c = hue;
      float facets = std::fabs(std::fmod((a + 720) / 45.0f, 1.0f) - 0.5f);
      c = Over(c, Hex(0xFFFFFF, 0.25f * (1 - Smooth(0.0f, 0.08f, facets))));
      break;
    }
    case 23: {  // Plasma: branching electric arcs
      float n = Fbm3(q * 2.0f, 231, 5);
      float ridge = std::fabs(n - 0.5f);
      c = Hex(0xD8A0FF, 0.85f * std::exp(-ridge * ridge / 0.0009f));
      c = Over(c, Hex(0xFFFFFF, 0.9f * std::exp(-ridge * ridge / 0.00012f)));
      float n2 = Fbm3(q * 3.6f + V3{7, 1, 3}, 233, 4);
      float r2 = std::fabs(n2 - 0.5f);
      c = Over(c, Hex(0x7FE8FF, 0.6f * std::exp(-r2 * r2 / 0.0005f)));
      c = Over(Hex(0xFF5AF0, 0.35f * (1 - Smooth(0.0f, 0.8f, Len(uv)))), c);
      break;
    }
    case 24: {  // Diamond: brilliant facets catching colour
      float a = std::atan2(uv.y, uv.x);
      float r = Len(uv);
      float sector = 2 * kPi / 8;
      float fa = std::floor((a + kPi) / sector);
      float ring = r < 0.38f ? 0.0f : (r < 0.72f ? 1.0f : 2.0f);
      float k =
          Hash01(static_cast<int>(fa) + static_cast<int>(ring) * 17, static_cast<int>(ring), 241);
      c = HueColor(180 + 200 * k, 0.86f, 0.08f + 0.08f * k, 0.7f);
      float edges = std::min({std::fabs(r - 0.38f), std::fabs(r - 0.72f)});
      float spoke = std::fabs(std::sin((a + kPi) * 4)) * r;
      edges = std::min(edges, spoke * 0.25f);
      c = Over(c, Fill(edges - 0.01f, aa, Hex(0xFFFFFF, 0.85f)));
      c = Over(c, Hex(0xFFFFFF,
                      0.9f * std::exp(-Dot(uv - V2{-0.3f, 0.35f}, uv - V2{-0.3f, 0.35f}) / 0.01f)));
      break;
    }
    case 25: {  // Nova: dark core inside a blazing accretion ring
      V3 t = RotX(q, -70);
      float band = std::fabs(t.y);
      float swirl = Fbm(V2{std::atan2(t.x, t.z) * 3.0f, t.y * 12}, 251, 4);
      float hot = std::exp(-band * band / 0.02f);
      Rgba fire = Lerp(Hex(0xFF5A1A), Hex(0xFFE7A0), Clamp01(hot * 1.2f - 0.1f + 0.3f * swirl));
      c = fire * Clamp01(hot * (0.6f + 0.6f * swirl));
      float core = Len(uv) - 0.42f;
      c = Over(c, Fill(core, aa * 3, Hex(0x000000, 0.95f)));
      c = Over(c, Fill(std::fabs(core) - 0.02f, aa * 2, Hex(0xFFB070, 0.8f)));
      break;
    }
    default:
      break;
  }
  return c;
}

Rgba Pattern(int skin, V2 uv, float px, float rotationDeg = 0) {
  float cov = DiscCover(uv, px);
  if (cov <= 0) return {};
  V2 p = rotationDeg != 0 ? Rot(uv, -rotationDeg * kPi / 180) : uv;
  float r2 = std::min(0.9999f, Dot(p, p));
  float z = std::sqrt(1 - r2);
  // The skin's sphere tipped by its tilt and turned about y so that each skin shows its
  // sphere from its own side; the two rotations as one matrix per skin, made once.
  struct M3 {
    float m[9];
  };
  static const std::array<M3, 25> kTurn = [] {
    std::array<M3, 25> t{};
    for (int k = 0; k < 25; ++k) {
      V3 ex = RotY(RotX(V3{1, 0, 0}, -kSkins[k].tilt), 10.0f * (k + 1));
      V3 ey = RotY(RotX(V3{0, 1, 0}, -kSkins[k].tilt), 10.0f * (k + 1));
      V3 ez = RotY(RotX(V3{0, 0, 1}, -kSkins[k].tilt), 10.0f * (k + 1));
      t[k] = M3{{ex.x, ey.x, ez.x, ex.y, ey.y, ez.y, ex.z, ey.z, ez.z}};
    }
    return t;
  }();
  const float* m = kTurn[skin - 1].m;
  V3 q{m[0] * p.x + m[1] * p.y + m[2] * z, m[3] * p.x + m[4] * p.y + m[5] * z,
       m[6] * p.x + m[7] * p.y + m[8] * z};
  float aa = px / std::max(z, 0.25f);
  return PatternAt(skin, q, p, aa) * cov;
}

Rgba Shade(const Skin& s, V2 uv, float px) {
  float r = Len(uv);
  float cov = DiscCover(uv, px);
  Rgba c{};
  if (cov > 0) {
    V2 dir = r > 1e-4f ? uv * (1.0f / r) : V2{0, 0};
    float away = 0.6f + 0.4f * Dot(dir, V2{0.55f, -0.83f});
    c = Hex(0x000018, 0.5f * Smooth(0.5f, 1.02f, r) * away);
    c = Over(c, Hex(0x000010, 0.22f * Smooth(0.1f, -1.0f, uv.y)));
    // A soft broad highlight and a sharp glint, up and to the left.
    V2 h = Rot(uv - V2{-0.34f, 0.42f}, -0.6f);
    float e = Len(V2{h.x / 0.36f, h.y / 0.22f});
    c = Over(c, Hex(0xFFFFFF, 0.55f * std::pow(1 - Smooth(0.0f, 1.0f, e), 1.6f)));
    c = Over(c, Fill(SdCircle(uv - V2{-0.42f, 0.5f}, 0.085f), px, Hex(0xFFFFFF, 0.9f)));
    // The glow colour reflected along the lower right rim.
    Rgba rim = Hex(s.glow, 0.55f * std::exp(-std::pow((r - 0.9f) / 0.06f, 2.0f)) *
                               std::max(0.0f, Dot(dir, V2{0.6f, -0.8f})));
    c = Over(c, rim);
    c = c * cov;
  }
  // A thin dark outline keeps the ball readable over any block colour.
  c = Over(c, Fill(std::fabs(r - 0.985f) - 0.025f, px, Hex(0x0A0A1E, 0.45f)));
  return c;
}

Rgba Glow(const Skin& s, V2 uv) {
  float r = Len(uv);
  float a = s.glowStrength * std::exp(-std::pow(std::max(0.0f, r - 0.75f) / 0.6f, 2.0f)) *
            (1 - Smooth(1.9f, kGlowExtent, r));
  return Hex(s.glow, Clamp01(a));
}

// ---- pictures ----

Image LayerPicture(const std::function<Rgba(V2, float)>& shader) {
  Image img(kBallPicture, kBallPicture);
  // One sample a pixel: the pictures are drawn at two to four times the size the game shows them.
  img.Paint(kBallPicture * 0.5f, kBallPicture * 0.5f, kDiscRadius, shader, 1);
  return img;
}

Pose WithTint(Pose p, float alpha) {
  p.tint.a = alpha;
  return p;
}

Pose Scaled(float sx, float sy) {
  Pose p;
  p.scale = {sx, sy};
  return p;
}

Pose Turned(float deg) {
  Pose p;
  p.rot = deg;
  return p;
}

Pose GlowPose(float alpha, float scale) {
  Pose p;
  p.scale = {scale, scale};
  p.tint.a = alpha;
  return p;
}

constexpr float kGlowRest = 0.45f;

Rig BallRig(int n) {
  const Skin& s = kSkins[n - 1];
  std::string dir = "Balls/Ball_" + std::to_string(n) + "/";
  float bodySize = kBallDiameter * kBallPicture / (2 * kDiscRadius);
  float glowSize = kBallDiameter * kGlowExtent;
  Rig rig;
  rig.name = "Ball_" + std::to_string(n);
  rig.pixelsPerUnit = kBallPicture / bodySize;
  rig.defaultAnimation = "Idle";
  Part root{"root", "", "", {0.5f, 0.5f}, {0, 0}, false, {}};
  Part glow{"glow",
            "root",
            dir + "glow",
            {0.5f, 0.5f},
            {glowSize, glowSize},
            true,
            WithTint(Pose{}, kGlowRest)};
  Part body{"body", "root", dir + "body", {0.5f, 0.5f}, {bodySize, bodySize}, false, {}};
  Part pattern{"pattern", "root", dir + "pattern", {0.5f, 0.5f}, {bodySize, bodySize}, false, {}};
  Part shade{"shade", "root", dir + "shade", {0.5f, 0.5f}, {bodySize, bodySize}, false, {}};
  rig.parts = {root, glow, body, pattern, shade};

  using E = Ease;
  // Ball_off: the ball comes to rest, a squash that settles while the glow dims.
  Animation off{"Ball_off", 0.3f, {}};
  off.tracks.push_back({"root",
                        {{0.0f, Scaled(1.22f, 0.8f), E::kSmooth},
                         {0.1f, Scaled(0.92f, 1.09f), E::kSmooth},
                         {0.2f, Scaled(1.03f, 0.97f), E::kSmooth},
                         {0.3f, Scaled(1, 1), E::kSmooth}}});
  off.tracks.push_back(
      {"glow",
       {{0.0f, GlowPose(1.0f, 1.2f), E::kSmooth}, {0.3f, GlowPose(kGlowRest, 1.0f), E::kSmooth}}});
  off.tracks.push_back({"pattern", {{0.0f, Turned(0), E::kSmooth}, {0.3f, Turned(0), E::kSmooth}}});
  // Idle: a slow breath and a little sway of the pattern; first and last keys match.
  float sway = n % 2 == 0 ? 6.0f : -6.0f;
  Animation idle{"Idle", 1.6f, {}};
  idle.tracks.push_back({"root",
                         {{0.0f, Scaled(1, 1), E::kSmooth},
                          {0.8f, Scaled(1.035f, 1.035f), E::kSmooth},
                          {1.6f, Scaled(1, 1), E::kSmooth}}});
  idle.tracks.push_back({"glow",
                         {{0.0f, GlowPose(kGlowRest, 1.0f), E::kSmooth},
                          {0.8f, GlowPose(0.7f, 1.1f), E::kSmooth},
                          {1.6f, GlowPose(kGlowRest, 1.0f), E::kSmooth}}});
  idle.tracks.push_back({"pattern",
                         {{0.0f, Turned(-sway), E::kSmooth},
                          {0.8f, Turned(sway), E::kSmooth},
                          {1.6f, Turned(-sway), E::kSmooth}}});
  // Ball_on: the charge before a volley, a crouch and a pop while the glow flares; the
  // pattern winds up half a turn.
  Animation on{"Ball_on", 0.4f, {}};
  on.tracks.push_back({"root",
                       {{0.0f, Scaled(1, 1), E::kSmooth},
                        {0.15f, Scaled(0.84f, 0.84f), E::kSmooth},
                        {0.3f, Scaled(1.15f, 1.15f), E::kSmooth},
                        {0.4f, Scaled(1, 1), E::kSmooth}}});
  on.tracks.push_back({"glow",
                       {{0.0f, GlowPose(kGlowRest, 1.0f), E::kSmooth},
                        {0.3f, GlowPose(1.0f, 1.4f), E::kSmooth},
                        {0.4f, GlowPose(0.9f, 1.15f), E::kSmooth}}});
  on.tracks.push_back(
      {"pattern", {{0.0f, Turned(0), E::kSmooth}, {0.4f, Turned(-180), E::kSmooth}}});
  // loop: in flight, the pattern spins at the skin's speed and the glow pulses. One whole turn,
  // so played once and held, or looped, it ends where it began.
  float dur = std::fabs(360.0f / s.spin);
  Animation loop{"loop", dur, {}};
  loop.tracks.push_back(
      {"root", {{0.0f, Scaled(1, 1), E::kLinear}, {dur, Scaled(1, 1), E::kLinear}}});
  loop.tracks.push_back({"glow",
                         {{0.0f, GlowPose(0.9f, 1.15f), E::kSmooth},
                          {dur / 2, GlowPose(1.0f, 1.25f), E::kSmooth},
                          {dur, GlowPose(0.9f, 1.15f), E::kSmooth}}});
  loop.tracks.push_back(
      {"pattern", {{0.0f, Turned(-180), E::kLinear}, {dur, Turned(-180 - 360), E::kLinear}}});
  rig.animations = {off, idle, on, loop};
  return rig;
}

// ---- shop icons ----

struct Tier {
  uint32_t top, bottom, rim;
};

Tier TierOf(int n) {
  if (n <= 5) return {0x46588C, 0x222A4A, 0x8FA6E0};
  if (n <= 13) return {0x2C7CC4, 0x13345F, 0x8FD8FF};
  if (n <= 21) return {0x8747D1, 0x33155E, 0xE0B0FF};
  return {0xF2B13A, 0x8A3F0C, 0xFFF0B0};
}

Image Icon(int n) {
  const Skin& s = kSkins[n - 1];
  Tier tier = TierOf(n);
  Image img(256, 256);
  // Shape space: unit = 128 px, centred.
  img.Paint(
      128, 128, 128,
      [&](V2 p, float px) {
        float d = SdBox(p, V2{0.97f, 0.97f}, 0.26f);
        Rgba bg = Lerp(Hex(tier.top), Hex(tier.bottom), Clamp01(0.5f - p.y * 0.55f));
        // Light rays from behind the ball for the dearer skins.
        if (n > 5) {
          float a = std::atan2(p.y - 0.08f, p.x);
          float rays = std::pow(0.5f + 0.5f * std::cos(a * 10), 3.0f);
          bg = Over(bg, Hex(tier.rim, 0.12f * rays * (1 - Smooth(0.2f, 1.3f, Len(p)))));
        }
        Rgba c = Fill(d, px, bg);
        c = Over(c, Fill(std::fabs(d + 0.035f) - 0.012f, px, Hex(tier.rim, 0.55f)));
        c = Over(c, Fill(d, px, Hex(0xFFFFFF, 0.10f * Smooth(0.2f, 0.9f, p.y))));
        return c;
      },
      1);
  // Halo and a soft floor shadow.
  const float cx = 128, cy = 122, R = 86;
  img.Paint(
      cx, cy, R, [&](V2 uv, float) { return Glow(s, uv) * 0.8f; }, 1, kGlowExtent);
  img.Paint(
      cx, cy + R * 1.05f, R,
      [&](V2 uv, float) {
        float e = Len(V2{uv.x / 0.8f, uv.y / 0.16f});
        return Hex(0x000010, 0.35f * (1 - Smooth(0.3f, 1.0f, e)));
      },
      1, 1.0f);
  img.Paint(
      cx, cy, R, [&](V2 uv, float px) { return Body(s, uv, px); }, 2, 1.02f);
  img.Paint(
      cx, cy, R, [&](V2 uv, float px) { return Pattern(n, uv, px, -12); }, 2, 1.02f);
  img.Paint(
      cx, cy, R, [&](V2 uv, float px) { return Shade(s, uv, px); }, 2, 1.05f);
  // Sparkles for the top tier.
  if (n >= 22) {
    Rng rng(static_cast<uint32_t>(n) * 77);
    for (int i = 0; i < 5; ++i) {
      float x = rng.Range(-0.8f, 0.8f), y = rng.Range(-0.8f, 0.8f), r = rng.Range(0.06f, 0.12f);
      if (Len(V2{x, y + 0.06f}) < 0.75f) continue;
      img.Paint(
          128 + x * 128, 128 - y * 128, 128,
          [&](V2 p, float px) {
            float d = SdStar(p, r, 4, 0.25f);
            return Over(Hex(0xFFF6D0, 0.5f * std::exp(-Dot(p, p) / (r * r * 0.5f))),
                        Fill(d, px, Hex(0xFFFFFF)));
          },
          2, r * 2.5f);
    }
  }
  return img;
}

}  // namespace

void MakeBalls(AssetSet& set) {
  for (int n = 1; n <= 25; ++n) {
    const Skin& s = kSkins[n - 1];
    std::string dir = "Balls/Ball_" + std::to_string(n) + "/";
    set.AddImage(dir + "body", LayerPicture([&](V2 uv, float px) { return Body(s, uv, px); }));
    set.AddImage(dir + "pattern",
                 LayerPicture([&](V2 uv, float px) { return Pattern(n, uv, px); }));
    set.AddImage(dir + "shade", LayerPicture([&](V2 uv, float px) { return Shade(s, uv, px); }));
    Image glow(kGlowPicture, kGlowPicture);
    glow.Paint(
        kGlowPicture * 0.5f, kGlowPicture * 0.5f, kGlowPicture * 0.5f / kGlowExtent,
        [&](V2 uv, float) { return Glow(s, uv); }, 1);
    set.AddImage(dir + "glow", std::move(glow));
    Rig rig = BallRig(n);
    nlohmann::ordered_json j = ToJson(rig);
    auto channel = [&](int shift) {
      return std::round(((s.glow >> shift) & 255) / 255.0 * 1000) / 1000;
    };
    j["skin"] = {
        {"number", n}, {"name", s.name}, {"glowColor", {channel(16), channel(8), channel(0)}}};
    j["accentColor"] = {channel(16), channel(8), channel(0)};
    set.data["Balls/Ball_" + std::to_string(n)] = j;
    set.rigs.push_back(std::move(rig));
    set.AddImage("Icon/C_icon_" + std::to_string(n), Icon(n));
  }
}

}  // namespace kubrelo::assetgen
