// Particle textures. They are white or near-white with soft edges, so a particle system can tint
// them (the trail colour, a block's colour) and blend them additively or normally.
#include "assetgen/assetgen.h"

namespace kubrelo::assetgen {

namespace {

// Spark on a block hit: a hot core with four long and four short rays.
Image Ember() {
  Image img(64, 64);
  img.PaintCentered(
      [](V2 p, float) {
        float r = Len(p);
        float a = std::atan2(p.y, p.x);
        float rays = std::pow(std::fabs(std::cos(a * 2)), 40.0f) * (1 - Smooth(0.0f, 0.95f, r));
        float small =
            std::pow(std::fabs(std::cos(a * 2 + kPi / 2)), 30.0f) * (1 - Smooth(0.0f, 0.55f, r));
        float core = std::exp(-r * r / 0.012f);
        float halo = 0.45f * std::exp(-r * r / 0.08f);
        Rgba c = Hex(0xFF9A2A, Clamp01(halo + 0.6f * small));
        c = Over(c, Hex(0xFFE08A, Clamp01(rays * 0.9f)));
        c = Over(c, Hex(0xFFFFFF, Clamp01(core * 1.2f)));
        return c;
      },
      2);
  return img;
}

// A piece of a broken block: a small rounded tile with a soft glow, white so it takes the
// block's colour.
Image BlockShard() {
  Image img(64, 64);
  img.PaintCentered(
      [](V2 p, float px) {
        V2 q = Rot(p, 0.35f);
        float d = SdBox(q, V2{0.42f, 0.32f}, 0.1f);
        Rgba c =
            Hex(0xFFFFFF, 0.45f * std::exp(-std::max(0.0f, d) / 0.12f) * (d > 0 ? 1.0f : 0.0f));
        float shade = Clamp01(0.85f + 0.3f * q.y);
        c = Over(c, Fill(d, px, Col(shade, shade, shade, 1)));
        c = Over(c, Fill(std::fabs(d + 0.06f) - 0.03f, px,
                         Hex(0xFFFFFF, 0.7f * Smooth(-0.2f, 0.3f, q.y))));
        return c;
      },
      3);
  return img;
}

// Puff where a ball lands or is fired: a soft, slightly lumpy round cloud.
Image BallPuff() {
  Image img(128, 128);
  img.PaintCentered(
      [](V2 p, float) {
        float r = Len(p);
        float a = std::atan2(p.y, p.x);
        float lump = 0.08f * std::sin(a * 5 + 1) + 0.05f * std::sin(a * 9 + 2.5f) +
                     0.1f * (Fbm(p * 3.0f, 77, 3) - 0.5f);
        float edge = 0.72f + lump;
        float body = 1 - Smooth(edge - 0.35f, edge, r);
        float inner = 0.35f * (1 - Smooth(0.0f, 0.6f, r));
        return Hex(0xFFFFFF, Clamp01(0.65f * body + inner) * (0.8f + 0.2f * Fbm(p * 5.0f, 78, 2)));
      },
      2);
  return img;
}

// Soft round dot for trails and glows.
Image SoftDot() {
  Image img(64, 64);
  img.PaintCentered(
      [](V2 p, float) {
        float r = Len(p);
        return Hex(0xFFFFFF, Clamp01(std::exp(-r * r / 0.18f) * (1 - Smooth(0.85f, 1.0f, r))));
      },
      1);
  return img;
}

// Expanding ring for the block burst.
Image Shockwave() {
  Image img(128, 128);
  img.PaintCentered(
      [](V2 p, float) {
        float r = Len(p);
        float d = r - 0.82f;
        float a = std::exp(-d * d / 0.004f) * 0.9f +
                  0.25f * std::exp(-d * d / 0.03f) * (r < 0.82f ? 1.0f : 0.0f);
        return Hex(0xFFFFFF, Clamp01(a) * (1 - Smooth(0.95f, 1.0f, r)));
      },
      2);
  return img;
}

// Four-pointed twinkle for sparkles.
Image Twinkle() {
  Image img(64, 64);
  img.PaintCentered(
      [](V2 p, float px) {
        float d = SdStar(p, 0.95f, 4, 0.16f);
        float r = Len(p);
        Rgba c = Hex(0xFFFFFF, 0.5f * std::exp(-r * r / 0.06f));
        c = Over(c, Fill(d, px, Hex(0xFFFFFF, Clamp01(1.2f - r))));
        return c;
      },
      3);
  return img;
}

}  // namespace

void MakeEffects(AssetSet& set) {
  set.AddImage("Particles/Ember", Ember());
  set.AddImage("Particles/Ef_block", BlockShard());
  set.AddImage("Particles/Ef_ball", BallPuff());
  set.AddImage("Particles/Soft", SoftDot());
  set.AddImage("Particles/Ring", Shockwave());
  set.AddImage("Particles/Twinkle", Twinkle());
}

}  // namespace kubrelo::assetgen
