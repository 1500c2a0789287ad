// Interface art: panels, buttons, tabs, shop slots, the lock and dark overlay, currencies,
// item icons, small glyphs, the field's background and lines, the launch marker and the app
// icon. Stretchable pictures are listed with their 9-slice borders in UI/slices.json.
#include <string>

#include "assetgen/assetgen.h"
#include "assetgen/color.h"

namespace kubrelo::assetgen {

namespace {

// A rounded rectangle filling a w x h picture, in pixel units (shape space = pixels, y up).
void PaintBox(Image& img, const std::function<Rgba(V2 p, V2 half, float px)>& f) {
  // The origin is the picture's centre, so `f` sees x from -half.x to half.x and can give insets
  // and radii directly in pixels.
  V2 half{img.width() * 0.5f, img.height() * 0.5f};
  img.Paint(
      half.x, half.y, 1.0f, [&](V2 p, float px) { return f(p, half, px); }, 2);
}

// Glossy game button: face gradient, darker lip below, light rim, soft shadow.
Image Button(int w, int h, uint32_t top, uint32_t bottom, uint32_t lip, float radius) {
  Image img(w, h);
  PaintBox(img, [&](V2 p, V2 half, float px) {
    // The margin leaves room for the lip and shadow, which are shifted down. For a 192 x 96 button
    // the body is 92 x 42 in half sizes, and the lip ends at y = -44 in a picture that ends at
    // -48.
    V2 body{half.x - 4, half.y - 6};
    float shadow = SdBox(p - V2{0, -3}, body, radius);
    // The shadow is strongest from 2 px inside its outline and gone 4 px outside it.
    Rgba c = Hex(0x000000, 0.35f * (1 - Smooth(-2.0f, 4.0f, shadow)));
    float lipD = SdBox(p - V2{0, -2}, body, radius);
    c = Over(c, Fill(lipD, px, Hex(lip)));
    // The face is 4 px less in half height and sits 4 px above the lip's centre, so their top
    // edges meet while the lip shows below. At 96 px height both tops are at 40, the face ends at
    // -36 and the lip at -44, which leaves 8 px of lip.
    V2 faceHalf{body.x, body.y - 4};
    float face = SdBox(p - V2{0, 2}, faceHalf, radius);
    // Runs from 0 at the face's top edge to 1 at its bottom; the 2 is the face's shift.
    float t = Clamp01((faceHalf.y + 2 - p.y) / (2 * faceHalf.y));
    c = Over(c, Fill(face, px, Lerp(Hex(top), Hex(bottom), t)));
    // Gloss over the upper half and a bright inner rim.
    float gloss = SdBox(p - V2{0, faceHalf.y * 0.5f + 2}, V2{faceHalf.x - 6, faceHalf.y * 0.45f},
                        radius * 0.7f);
    c = Over(c, Fill(gloss, px * 6, Hex(0xFFFFFF, 0.08f)));
    // Taking the absolute value of a shifted distance turns a filled shape into a line along its
    // edge. This one lies 0.8 to 3.2 px inside the face and fades out towards the lower half.
    c = Over(c, Fill(std::fabs(face + 2.0f) - 1.2f, px,
                     Hex(0xFFFFFF, 0.35f * Smooth(-10.0f, 10.0f, p.y))));
    return c;
  });
  return img;
}

// The corner radius of 40 plus the 6 px inset ends 46 px from the picture's side, within the 48 px
// border given in MakeUiArt. Raising either number means raising that border too, or stretching
// would distort the corners.
Image Panel() {
  Image img(192, 192);
  PaintBox(img, [](V2 p, V2 half, float px) {
    float r = 40;
    V2 b{half.x - 6, half.y - 6};
    float d = SdBox(p, b, r);
    Rgba c = Hex(0x000000, 0.4f * (1 - Smooth(-4.0f, 6.0f, SdBox(p - V2{0, -3}, b, r))));
    float t = Clamp01((b.y - p.y) / (2 * b.y));
    c = Over(c, Fill(d, px, Lerp(Hex(0x2E2A6B), Hex(0x1A1840), t)));
    // Two lines follow the edge: a violet one 0.8 to 5.2 px inside it and a faint white one 6 to 8
    // px inside it.
    c = Over(c, Fill(std::fabs(d + 3) - 2.2f, px, Hex(0x8C86FF, 0.75f)));
    c = Over(c, Fill(std::fabs(d + 7) - 1.0f, px, Hex(0xFFFFFF, 0.12f)));
    return c;
  });
  return img;
}

Image Tab(bool on) {
  Image img(192, 80);
  PaintBox(img, [on](V2 p, V2 half, float px) {
    // Rounded at the top only: a taller box whose lower corners fall outside the picture.
    V2 b{half.x - 4, half.y + 20};
    // With a half height of 40 the box is 60 and moved down 22, so its top is at 38 and its
    // rounded lower corners end at -82, well below the picture.
    float d = SdBox(p - V2{0, -22}, b, 26);
    // The maximum of two distances is the overlap of the shapes. As `d` is now also 0 along the
    // bottom edge, the outline drawn below runs across the bottom as well.
    d = std::max(d, -half.y - p.y);  // cut at the picture's bottom
    float t = Clamp01((half.y - p.y) / (2 * half.y));
    Rgba face = on ? Lerp(Hex(0x6C63FF), Hex(0x4338CA), t) : Lerp(Hex(0x2B2860), Hex(0x1E1B45), t);
    Rgba c = Fill(d, px, face);
    c = Over(c, Fill(std::fabs(d + 2) - 1.5f, px, Hex(on ? 0xC7C2FF : 0x5A55A0, 0.8f)));
    return c;
  });
  return img;
}

Image Slot(bool selected) {
  Image img(160, 160);
  PaintBox(img, [selected](V2 p, V2 half, float px) {
    // The 8 px margin is where a selected slot's glow goes. Plain and selected slots share it, so
    // swapping the pictures does not shift the outline.
    V2 b{half.x - 8, half.y - 8};
    float d = SdBox(p, b, 28);
    Rgba c{};
    if (selected) {
      float g = std::max(0.0f, d);
      // The glow exists outside the outline alone and falls with distance: at the picture's side,
      // 8 px out, 0.6 has dropped to about 0.08.
      c = Hex(0xFFD54A, 0.6f * std::exp(-g / 4.0f) * (d > 0 ? 1.0f : 0.0f));
    }
    float t = Clamp01((b.y - p.y) / (2 * b.y));
    c = Over(c, Fill(d, px, Lerp(Hex(0x35317A), Hex(0x221F52), t)));
    c = Over(c, Fill(std::fabs(d + 2) - (selected ? 3.0f : 1.5f), px,
                     selected ? Hex(0xFFE27A) : Hex(0x6A64C8, 0.8f)));
    return c;
  });
  return img;
}

// Dark overlay laid over a locked shop slot: same outline as the slot.
Image BlackLayer() {
  Image img(160, 160);
  PaintBox(img, [](V2 p, V2 half, float px) {
    // Inset and radius must stay equal to those in Slot, or the overlay would leave a rim of the
    // slot uncovered or spill past it.
    return Fill(SdBox(p, V2{half.x - 8, half.y - 8}, 28), px, Hex(0x05040F, 0.62f));
  });
  return img;
}

// Drawn back to front: a dark halo around the joined shape, the shackle, the body over the
// shackle's ends, then the keyhole. The legs reach down to -0.05 while the body's top is at 0.12,
// so no gap can show between them.
Image Lock() {
  Image img(128, 128);
  img.PaintCentered(
      [](V2 p, float px) {
        Rgba c{};
        float shackle = SdArc(p - V2{0, 0.12f}, 0.34f, 0.0f, kPi, 0.09f);
        shackle = Union(shackle, SdSegment(p, V2{-0.34f, 0.12f}, V2{-0.34f, -0.05f}, 0.09f));
        shackle = Union(shackle, SdSegment(p, V2{0.34f, 0.12f}, V2{0.34f, -0.05f}, 0.09f));
        float body = SdBox(p - V2{0, -0.3f}, V2{0.6f, 0.42f}, 0.14f);
        float all = Union(shackle, body);
        // Subtracting from a distance grows the shape, so this outlines shackle and body together
        // by 0.06.
        c = Over(c, Fill(all - 0.06f, px, Hex(0x000000, 0.45f)));
        c = Over(c, Fill(shackle, px, Lerp(Hex(0xE8ECF5), Hex(0x8A93AD), Clamp01(0.5f - p.x))));
        float t = Clamp01(0.5f - (p.y + 0.3f) * 1.1f);
        c = Over(c, Fill(body, px, Lerp(Hex(0xFFD862), Hex(0xD98A14), t)));
        c = Over(c, Fill(std::fabs(body + 0.03f) - 0.015f, px,
                         Hex(0xFFF3C0, 0.7f * Smooth(-0.6f, 0.0f, p.y))));
        // The round part reaches down to -0.32 and the slot starts at -0.26, so the two overlap
        // into one keyhole.
        float hole = Union(SdCircle(p - V2{0, -0.22f}, 0.1f),
                           SdBox(p - V2{0, -0.38f}, V2{0.04f, 0.12f}, 0.02f));
        c = Over(c, Fill(hole, px, Hex(0x5A3300)));
        return c;
      },
      3);
  return img;
}

Image Coin() {
  Image img(128, 128);
  img.PaintCentered(
      [](V2 p, float px) {
        Rgba c = Fill(SdCircle(p - V2{0, -0.06f}, 0.9f), px, Hex(0x000000, 0.3f));
        float d = SdCircle(p, 0.88f);
        c = Over(c, Fill(d, px, Lerp(Hex(0xFFE07A), Hex(0xD9820F), Clamp01(0.5f - p.y * 0.6f))));
        // The inner disc's gradient runs the other way, darker at the top and lighter below, which
        // makes it look sunk into the rim.
        c = Over(c, Fill(SdCircle(p, 0.68f), px,
                         Lerp(Hex(0xF7B52C), Hex(0xFFE9A0), Clamp01(0.5f - p.y * 0.6f))));
        c = Over(c, Fill(SdRing(p, 0.68f, 0.025f), px, Hex(0xB86A08)));
        float star = SdStar(p - V2{0, -0.02f}, 0.42f, 5, 0.45f);
        c = Over(c, Fill(star, px, Hex(0xFFF6D0)));
        c = Over(c, Fill(std::fabs(star) - 0.02f, px, Hex(0xC07A0C, 0.7f)));
        c = Over(c,
                 Fill(SdRing(p, 0.86f, 0.02f), px, Hex(0xFFF3C0, 0.6f * Smooth(-0.3f, 0.6f, p.y))));
        // A round highlight at the upper left; the squared distance over 0.02 brings it to about a
        // third at 0.14 from its centre.
        c = Over(c,
                 Hex(0xFFFFFF,
                     0.5f * std::exp(-Dot(p - V2{-0.35f, 0.45f}, p - V2{-0.35f, 0.45f}) / 0.02f)));
        return c;
      },
      3);
  return img;
}

Image Gem() {
  Image img(128, 128);
  img.PaintCentered(
      [](V2 p, float px) {
        // A brilliant seen from the side: flat crown on top, pointed pavilion below.
        std::vector<V2> outline = {
            {-0.85f, 0.25f}, {-0.5f, 0.7f}, {0.5f, 0.7f}, {0.85f, 0.25f}, {0.0f, -0.85f}};
        // The outline above is listed clockwise, while the other polygons given to SdConvex here,
        // such as the one in ArrowUp, run counter-clockwise; hence the reversal.
        std::vector<V2> ccw(outline.rbegin(), outline.rend());
        float d = SdConvex(p, ccw);
        Rgba c = Fill(SdConvex(p - V2{0, -0.06f}, ccw) - 0.02f, px, Hex(0x000000, 0.3f));
        Rgba face;
        if (p.y > 0.25f) {
          face = std::fabs(p.x) < 0.28f ? Hex(0xFF9AD0) : (p.x < 0 ? Hex(0xFF6FB8) : Hex(0xE0408F));
        } else {
          // The position across the lower part as a fraction of its half width at this height,
          // which shrinks from 0.85 at y = 0.25 to 0 at the tip. Colour borders at a fixed `k`
          // therefore converge on the tip, and the minimum of 0.05 avoids dividing by zero there.
          float k = p.x / std::max(0.05f, (p.y + 0.85f) / 1.1f * 0.85f);
          face = k < -0.35f ? Hex(0xE8479A) : (k < 0.35f ? Hex(0xFF5CAD) : Hex(0xB8206E));
        }
        c = Over(c, Fill(d, px, face));
        float lines = std::fabs(p.y - 0.25f) - 0.012f;
        lines = Union(lines, SdSegment(p, V2{-0.28f, 0.7f}, V2{-0.45f, 0.25f}, 0.012f));
        lines = Union(lines, SdSegment(p, V2{0.28f, 0.7f}, V2{0.45f, 0.25f}, 0.012f));
        lines = Union(lines, SdSegment(p, V2{-0.45f, 0.25f}, V2{0.0f, -0.85f}, 0.012f));
        lines = Union(lines, SdSegment(p, V2{0.45f, 0.25f}, V2{0.0f, -0.85f}, 0.012f));
        // Intersecting with the outline trims the facet lines where their thickness would stick
        // out of the gem.
        c = Over(c, Fill(Intersect(lines, d), px, Hex(0xFFFFFF, 0.55f)));
        c = Over(c, Fill(std::fabs(d) - 0.02f, px, Hex(0x7A0F45, 0.6f)));
        c = Over(c, Fill(SdStar(p - V2{-0.3f, 0.48f}, 0.16f, 4, 0.2f), px, Hex(0xFFFFFF)));
        return c;
      },
      3);
  return img;
}

// A round coloured badge with a drawn glyph (white, with a soft shadow).
Image ItemIcon(uint32_t top, uint32_t bottom, const std::function<float(V2)>& glyph) {
  // `glyph` must return a signed distance, negative inside, in the badge's units, where the disc
  // has radius 0.9. It is evaluated twice per sample, once moved down by 0.04 for the shadow, so
  // it must depend on nothing but its point.
  Image img(256, 256);
  img.PaintCentered(
      [&](V2 p, float px) {
        Rgba c = Fill(SdCircle(p - V2{0, -0.04f}, 0.93f), px * 4, Hex(0x000000, 0.35f));
        float d = SdCircle(p, 0.9f);
        c = Over(c, Fill(d, px, Lerp(Hex(top), Hex(bottom), Clamp01(0.5f - p.y * 0.55f))));
        c = Over(c, Fill(SdRing(p, 0.86f, 0.025f), px, Hex(0xFFFFFF, 0.35f)));
        // A multiple of `px` widens the edge: 20 here blurs the box into a sheen, against 3 or 4
        // for the shadows.
        c = Over(
            c, Fill(SdBox(p - V2{0, 0.45f}, V2{0.6f, 0.32f}, 0.3f), px * 20, Hex(0xFFFFFF, 0.12f)));
        float g = glyph(p);
        c = Over(c, Fill(glyph(p - V2{0.0f, -0.04f}), px * 3, Hex(0x000000, 0.35f)));
        c = Over(c, Fill(g, px, Hex(0xFFFFFF)));
        return c;
      },
      2);
  return img;
}

float ArrowUp(V2 p, V2 at, float s) {
  // Works in the arrow's own units, then multiplies the distance by `s` again. Without that, edge
  // softness and unions with other shapes would be off by the scale. At s = 0.75 the tip lies
  // about 0.44 above `at`.
  V2 q = (p - at) * (1 / s);
  float head = SdConvex(q, {V2{-0.5f, 0.0f}, V2{0.5f, 0.0f}, V2{0.0f, 0.55f}}) - 0.04f;
  float shaft = SdBox(q - V2{0, -0.3f}, V2{0.17f, 0.32f}, 0.05f);
  return Union(head, shaft) * s;
}

// Glyph "x2" built from strokes.
float TimesTwo(V2 p) {
  float w = 0.075f;
  V2 x = p - V2{-0.3f, -0.1f};
  float cross = Union(SdSegment(x, V2{-0.17f, -0.17f}, V2{0.17f, 0.17f}, w),
                      SdSegment(x, V2{-0.17f, 0.17f}, V2{0.17f, -0.17f}, w));
  V2 t = p - V2{0.28f, 0.02f};
  // The hook of the 2 ends at angle -0.6, which is (0.165, 0.057) relative to `t`; the diagonal
  // starts at (0.165, 0.06), so the strokes join. Changing the arc's radius or angle means moving
  // that point too.
  float top = SdArc(t - V2{0, 0.17f}, 0.2f, -0.6f, kPi, w);
  float diag = SdSegment(t, V2{0.165f, 0.06f}, V2{-0.2f, -0.33f}, w);
  float base = SdSegment(t, V2{-0.2f, -0.33f}, V2{0.22f, -0.33f}, w);
  return Union(cross, Union(top, Union(diag, base)));
}

float Gear(V2 p, float s) {
  V2 q = p * (1 / s);
  float a = std::atan2(q.y, q.x);
  float r = Len(q);
  // cos(8a) gives eight teeth, between radius 0.72 and 0.88. The narrow Smooth range flattens tops
  // and valleys and leaves short flanks.
  float teeth = 0.72f + 0.16f * Smooth(-0.3f, 0.3f, std::cos(a * 8));
  // The radial gap overstates the real distance beside the steep flanks; the factor reduces that
  // error.
  float d = (r - teeth) * 0.8f;
  d = Subtract(d, SdCircle(q, 0.3f));
  return d * s;
}

// ---- small glyphs (white on transparent, tintable) ----

Image Glyph(const std::function<float(V2)>& sd) {
  Image img(96, 96);
  img.PaintCentered(
      [&](V2 p, float px) {
        // The glyph is sampled slightly higher to place its shadow lower. Since the shadow is
        // black, a tint multiplied onto the picture colours the glyph and leaves the shadow dark.
        Rgba c = Fill(sd(p - V2{0, -0.05f}), px * 3, Hex(0x000000, 0.3f));
        return Over(c, Fill(sd(p), px, Hex(0xFFFFFF)));
      },
      2);
  return img;
}

float GlyphHome(V2 p) {
  float roof = SdConvex(p, {V2{-0.78f, 0.05f}, V2{0.78f, 0.05f}, V2{0.0f, 0.75f}}) - 0.03f;
  float body = SdBox(p - V2{0, -0.35f}, V2{0.52f, 0.42f}, 0.06f);
  // The door reaches down to -0.78, just past the body's bottom at -0.77, so the cut is open below
  // instead of leaving a thin sill.
  float door = SdBox(p - V2{0, -0.5f}, V2{0.14f, 0.28f}, 0.05f);
  return Subtract(Union(roof, body), door);
}
float GlyphRestart(V2 p) {
  // The arc covers 1.6 pi and leaves 0.4 pi, or 72 degrees, open. The gap lies clockwise of angle
  // 0.9, where `tip` sits on the arc's start.
  float arc = SdArc(p, 0.55f, 0.9f, 0.9f + kPi * 1.6f, 0.11f);
  V2 tip{0.55f * std::cos(0.9f), 0.55f * std::sin(0.9f)};
  V2 dir = Rot(V2{1, 0}, 0.9f - kPi / 2);
  V2 side = Rot(dir, kPi / 2);
  float head =
      SdConvex(p, {tip + side * -0.28f, tip + dir * 0.32f + side * 0.0f, tip + side * 0.28f});
  std::vector<V2> tri = {tip + side * 0.28f, tip + dir * 0.32f, tip + side * -0.28f};
  head = SdConvex(p, tri);
  return Union(arc, head);
}
float GlyphTrophy(V2 p) {
  // Bowl: the lower half of a circle under a straight rim.
  float bowl = Intersect(SdCircle(p - V2{0, 0.5f}, 0.46f), p.y - 0.5f);
  float rim = SdBox(p - V2{0, 0.6f}, V2{0.46f, 0.11f}, 0.03f);
  float handles = Union(SdArc(p - V2{-0.46f, 0.42f}, 0.19f, kPi * 0.5f, kPi * 1.45f, 0.065f),
                        SdArc(p - V2{0.46f, 0.42f}, 0.19f, -kPi * 0.45f, kPi * 0.5f, 0.065f));
  float stem = SdBox(p - V2{0, -0.12f}, V2{0.08f, 0.16f}, 0);
  float plinth = SdBox(p - V2{0, -0.36f}, V2{0.22f, 0.08f}, 0.03f);
  float base = SdBox(p - V2{0, -0.6f}, V2{0.38f, 0.12f}, 0.04f);
  return Union(Union(Union(bowl, rim), handles), Union(stem, Union(plinth, base)));
}
float GlyphClose(V2 p) {
  return Union(SdSegment(p, V2{-0.5f, -0.5f}, V2{0.5f, 0.5f}, 0.13f),
               SdSegment(p, V2{-0.5f, 0.5f}, V2{0.5f, -0.5f}, 0.13f));
}
float GlyphPlay(V2 p) {
  return SdConvex(p, {V2{-0.4f, -0.62f}, V2{0.62f, 0.0f}, V2{-0.4f, 0.62f}}) - 0.05f;
}
// The second triangle starts left of the first one's tip, so the two merge into one shape.
float GlyphSkip(V2 p) {
  float a = SdConvex(p, {V2{-0.75f, -0.5f}, V2{0.0f, 0.0f}, V2{-0.75f, 0.5f}}) - 0.04f;
  float b = SdConvex(p, {V2{-0.05f, -0.5f}, V2{0.7f, 0.0f}, V2{-0.05f, 0.5f}}) - 0.04f;
  return Union(a, b);
}
float GlyphMusic(V2 p) {
  V2 h1 = Rot(p - V2{-0.38f, -0.5f}, 0.4f), h2 = Rot(p - V2{0.42f, -0.36f}, 0.4f);
  // An ellipse measured as a unit circle in stretched space; scaling by the smaller radius brings
  // the result back to an approximate distance. The 0.4 radian turn tilts the note heads.
  float heads = Union((Len(V2{h1.x / 0.22f, h1.y / 0.16f}) - 1) * 0.16f,
                      (Len(V2{h2.x / 0.22f, h2.y / 0.16f}) - 1) * 0.16f);
  float stems = Union(SdSegment(p, V2{-0.2f, -0.48f}, V2{-0.2f, 0.55f}, 0.06f),
                      SdSegment(p, V2{0.6f, -0.34f}, V2{0.6f, 0.69f}, 0.06f));
  float beam =
      SdConvex(p, {V2{-0.26f, 0.42f}, V2{0.66f, 0.56f}, V2{0.66f, 0.76f}, V2{-0.26f, 0.62f}});
  return Union(heads, Union(stems, beam));
}
float GlyphSound(V2 p) {
  float box = SdBox(p - V2{-0.52f, 0}, V2{0.16f, 0.22f}, 0.04f);
  float cone =
      SdConvex(p, {V2{-0.45f, -0.22f}, V2{-0.05f, -0.6f}, V2{-0.05f, 0.6f}, V2{-0.45f, 0.22f}});
  float w1 = SdArc(p - V2{-0.05f, 0}, 0.3f, -0.8f, 0.8f, 0.07f);
  float w2 = SdArc(p - V2{-0.05f, 0}, 0.58f, -0.85f, 0.85f, 0.07f);
  return Union(Union(box, cone), Union(w1, w2));
}
float GlyphSettings(V2 p) {
  return Gear(p, 1.0f);
}
float GlyphCheck(V2 p) {
  return Union(SdSegment(p, V2{-0.55f, 0.0f}, V2{-0.15f, -0.42f}, 0.13f),
               SdSegment(p, V2{-0.15f, -0.42f}, V2{0.6f, 0.5f}, 0.13f));
}
float GlyphShop(V2 p) {
  float bag = SdBox(p - V2{0, -0.22f}, V2{0.56f, 0.46f}, 0.1f);
  float handle = SdArc(p - V2{0, 0.24f}, 0.28f, 0.0f, kPi, 0.075f);
  // Subtracted, so the clasp is a hole that shows whatever lies behind the icon.
  float clasp = SdCircle(p - V2{0, -0.05f}, 0.09f);
  return Subtract(Union(bag, handle), clasp);
}

Image CheckBox() {
  Image img(64, 64);
  PaintBox(img, [](V2 p, V2 half, float px) {
    float d = SdBox(p, V2{half.x - 4, half.y - 4}, 12);
    Rgba c = Fill(d, px, Hex(0x1A1840));
    return Over(c, Fill(std::fabs(d + 2) - 2.0f, px, Hex(0x8C86FF)));
  });
  return img;
}

Image SliderTrack(uint32_t top, uint32_t bottom) {
  Image img(128, 32);
  PaintBox(img, [top, bottom](V2 p, V2 half, float px) {
    // The radius equals the half height of 10, which makes a pill. Its round ends finish 12 px
    // from the side, within the 16 px border listed for the slider pictures.
    float d = SdBox(p, V2{half.x - 2, half.y - 6}, half.y - 6);
    return Fill(d, px, Lerp(Hex(top), Hex(bottom), Clamp01((half.y - p.y) / (2 * half.y))));
  });
  return img;
}

Image SliderKnob() {
  Image img(64, 64);
  img.PaintCentered(
      [](V2 p, float px) {
        Rgba c = Fill(SdCircle(p - V2{0, -0.08f}, 0.82f), px * 4, Hex(0x000000, 0.35f));
        c = Over(c, Fill(SdCircle(p, 0.78f), px,
                         Lerp(Hex(0xFFFFFF), Hex(0xC9C5FF), Clamp01(0.5f - p.y * 0.6f))));
        return Over(c, Fill(SdRing(p, 0.76f, 0.04f), px, Hex(0x6C63FF)));
      },
      3);
  return img;
}

// ---- the field ----

Image Background() {
  // One unit is 360 px, so x runs from -1 to 1 and y from about -1.78 to 1.78. Noise and hashes
  // use fixed seeds, so the picture comes out the same on every run.
  Image img(720, 1280);
  img.Paint(
      360, 640, 360,
      [](V2 p, float) {
        // The factor 0.28 fits the tall picture: 0.5 - 1.78 * 0.28 is about 0 at the top, and the
        // bottom reaches about 1.
        float t = Clamp01(0.5f - p.y * 0.28f);
        Rgba c = Lerp(Hex(0x211C52), Hex(0x0B0A1E), t);
        // Nebulae: faint colour clouds.
        float n1 = Fbm(p * 1.1f + V2{2, 3}, 901, 4);
        float n2 = Fbm(p * 0.9f + V2{7, 1}, 902, 4);
        c = Over(c, Hex(0x6A3FD0, 0.18f * Smooth(0.5f, 0.8f, n1)));
        c = Over(c, Hex(0x1FA0C8, 0.12f * Smooth(0.55f, 0.85f, n2)));
        // A very faint diamond lattice.
        V2 g = Rot(p, kPi / 4) * 6.0f;
        // The distance to the nearest whole number is the distance to the nearest grid line, in
        // cells. A cell is 1/6 unit or 60 px, so a line fades out 0.03 cells, about 2 px, from its
        // centre.
        float lx = std::fabs(g.x - std::round(g.x)), ly = std::fabs(g.y - std::round(g.y));
        float line = std::min(lx, ly);
        c = Over(c, Hex(0x9C93FF, 0.045f * (1 - Smooth(0.0f, 0.03f, line))));
        // Stars.
        V2 s = p * 18.0f;
        int sx = static_cast<int>(std::floor(s.x)), sy = static_cast<int>(std::floor(s.y));
        // Space is cut into 20 px cells and each gets one hash. Cells above 0.86 hold a star,
        // whose brightness grows with the excess; two more seeds place it within its cell, so the
        // stars do not line up in a grid.
        float h = Hash01(sx, sy, 903);
        if (h > 0.86f) {
          V2 sp{sx + Hash01(sx, sy, 904), sy + Hash01(sx, sy, 905)};
          float d = Len(s - sp);
          c = Over(c, Hex(0xDAD6FF, (h - 0.86f) * 4.0f * std::exp(-d * d / 0.004f)));
        }
        // Vignette.
        float v = Len(V2{p.x * 0.9f, p.y * 0.55f});
        // Nothing is darkened near the centre. At a corner v is about 1.33, past the upper limit,
        // so the full 0.45 applies.
        c = Over(c, Hex(0x000000, 0.45f * Smooth(0.5f, 1.2f, v)));
        return c;
      },
      1);
  return img;
}

// The aim guide: one dot per 64 px, tiles horizontally into a dotted line.
Image AimDots() {
  Image img(64, 32);
  img.Paint(
      32, 16, 1,
      [](V2 p, float px) {
        float d = SdCircle(p, 7.0f);
        // The glow must be practically gone at the left and right sides for the tiling to show no
        // seam: 25 px from the dot's edge, exp(-25 / 3) is about 0.0002.
        Rgba c = Hex(0xFFFFFF, 0.35f * std::exp(-std::max(0.0f, d) / 3.0f));
        return Over(c, Fill(d, px, Hex(0xFFFFFF)));
      },
      3);
  return img;
}

// The drag line: dashes that tile horizontally.
Image AimDash() {
  Image img(64, 16);
  img.Paint(
      32, 8, 1,
      [](V2 p, float px) {
        // A dash of 36 px centred in 64 leaves 14 px free on each side, so repeated tiles show
        // even gaps of 28 px.
        float d = SdBox(p, V2{18, 3.5f}, 3.5f);
        Rgba c = Hex(0xFFFFFF, 0.3f * std::exp(-std::max(0.0f, d) / 2.5f));
        return Over(c, Fill(d, px, Hex(0xFFFFFF, 0.9f)));
      },
      3);
  return img;
}

// The bottom limit: a red dashed line, tiles horizontally.
Image LimitLine() {
  Image img(64, 16);
  img.Paint(
      32, 8, 1,
      [](V2 p, float px) {
        // Dashes of 40 px with 24 px between them once tiled.
        float d = SdBox(p, V2{20, 2}, 2);
        Rgba c = Hex(0xFF4060, 0.35f * std::exp(-std::max(0.0f, d) / 3.0f));
        return Over(c, Fill(d, px, Hex(0xFF6A80, 0.85f)));
      },
      3);
  return img;
}

Image LaunchMarker() {
  Image img(128, 128);
  img.PaintCentered(
      [](V2 p, float px) {
        float r = Len(p);
        Rgba c = Hex(0x8FE3FF, 0.3f * std::exp(-std::pow((r - 0.7f) / 0.15f, 2.0f)));
        float a = std::atan2(p.y, p.x);
        // Splits the circle into 12 segments and keeps the middle 0.6 of each, where `dash` is
        // negative. The angle term runs from -6 to 6, so adding 12.25 keeps fmod's argument
        // positive; a negative one would give negative remainders and break the pattern on one
        // side.
        float dash = std::fabs(std::fmod(a / (2 * kPi) * 12 + 12.25f, 1.0f) - 0.5f) - 0.3f;
        c = Over(
            c, Fill(Intersect(std::fabs(r - 0.7f) - 0.045f, dash * 0.6f), px, Hex(0xDFF7FF, 0.9f)));
        // A flattened ellipse, 0.75 wide and 0.22 high in half sizes, that reads as a patch of
        // light on the ground.
        float ground = Len(V2{p.x / 0.75f, (p.y + 0.05f) / 0.22f});
        c = Over(c, Hex(0x8FE3FF, 0.25f * (1 - Smooth(0.3f, 1.0f, ground))));
        return c;
      },
      3);
  return img;
}

// Reads the palette, the block pictures and the first rig from `set`, so those must be in place
// beforehand; `at` throws if a named entry is missing.
Image AppIcon(const AssetSet& set) {
  Image img(512, 512);
  img.Paint(
      256, 256, 256,
      [](V2 p, float) {
        float t = Clamp01(0.5f - p.y * 0.5f);
        Rgba c = Lerp(Hex(0x2E2878), Hex(0x0D0B24), t);
        float n = Fbm(p * 1.2f, 990, 4);
        return Over(c, Hex(0x7A4FE0, 0.2f * Smooth(0.5f, 0.8f, n)));
      },
      1);
  // Blocks in palette colours, drawn from the game's own block pictures.
  const auto& pal = set.data.at("Blocks/BlockPalette")["colors"];
  const Image& block = set.images.at("Blocks/Block");
  const Image& shine = set.images.at("Blocks/Block_shine");
  struct Cell {
    float x, y;
    int hp;
  };
  const Cell cells[] = {{30, 36, 120}, {186, 36, 40}, {342, 36, 9}, {108, 158, 3}, {264, 158, 20}};
  for (const Cell& c : cells) {
    // Hit points count from 1 and the palette from 0. The cell with 120 reads entry 119, so the
    // palette needs at least 120 colours.
    std::string hex = pal[c.hp - 1];
    // Drops the first character of the colour string and parses the rest as hexadecimal.
    Rgba tc = Hex(static_cast<uint32_t>(std::stoul(hex.substr(1), nullptr, 16)));
    // Scales the picture to 0.55 and puts its top-left corner at the cell's position, in icon
    // pixels with y down.
    Affine m{0.55f, 0, c.x, 0, 0.55f, c.y};
    DrawTransformed(img, block, m, Tint{tc.r, tc.g, tc.b, 1}, false);
    // Drawn after its block and with a neutral tint, so the shine keeps its own colour on every
    // block.
    DrawTransformed(img, shine, m, Tint{}, false);
  }
  // The aim guide from the ball up between the blocks, then the ball, charged.
  V2 ball{310, 372};
  for (int i = 1; i <= 5; ++i) {
    // Destination pixels run downwards, so a negative y leads up. The dots go from about (288,
    // 298) at i = 1 to (247, 162) at i = 5 while shrinking from radius 8.1 to 4.5 and fading.
    V2 q = ball + V2{-0.3f, -1.0f} * (i * 34.0f + 40);
    img.Paint(
        q.x, q.y, 1,
        [i](V2 p, float px) {
          return Fill(SdCircle(p, 9.0f - i * 0.9f), px, Hex(0xFFFFFF, 0.95f - i * 0.1f));
        },
        2, 12);
  }
  const Rig& rig = set.rigs.front();
  // Drawn last so that the ball lies over blocks and guide. A null animation would give the setup
  // pose.
  DrawRig(img, rig, set.images, rig.FindAnimation("Ball_on"), 0.32f, ball.x, ball.y, 520);
  return img;
}

}  // namespace

// Must run after the blocks, the palette and the rigs have been added to `set`, because AppIcon
// draws from them.
void MakeUiArt(AssetSet& set) {
  set.AddImage("UI/Panel", Panel());
  // Blue and grey carry white words, green and orange dark ones: each face is deep or bright
  // enough for its words to read at 4.5:1 or more, gloss included.
  set.AddImage("UI/Button", Button(192, 96, 0x3A5BE0, 0x2C46C4, 0x1C2A80, 30));
  set.AddImage("UI/Button_Green", Button(192, 96, 0x5EE07A, 0x23A84A, 0x146B2C, 30));
  set.AddImage("UI/Button_Orange", Button(192, 96, 0xFFC24A, 0xF08A1C, 0xA85208, 30));
  set.AddImage("UI/Button_Grey", Button(192, 96, 0x5E6480, 0x474C66, 0x2E3142, 30));
  set.AddImage("UI/Button_Round", Button(128, 128, 0x3A5BE0, 0x2C46C4, 0x1C2A80, 58));
  set.AddImage("UI/Tab", Tab(true));
  set.AddImage("UI/Tab_Off", Tab(false));
  set.AddImage("UI/Slot", Slot(false));
  set.AddImage("UI/Slot_Selected", Slot(true));
  set.AddImage("UI/Black_Layer", BlackLayer());
  set.AddImage("UI/Icon_lock", Lock());
  Image white(8, 8);
  // Plain opaque white, so a tint multiplied onto it gives exactly that tint.
  for (Rgba& p : white.pixels()) p = Hex(0xFFFFFF);
  set.AddImage("UI/White", std::move(white));
  set.AddImage("UI/Coin", Coin());
  set.AddImage("UI/Gem", Gem());
  set.AddImage("UI/CheckBox", CheckBox());
  set.AddImage("UI/Slider_Track", SliderTrack(0x15133A, 0x24215A));
  set.AddImage("UI/Slider_Fill", SliderTrack(0x8C86FF, 0x5B50E8));
  set.AddImage("UI/Slider_Knob", SliderKnob());

  // The five power-ups: move-up, pierce, double, big ball, re-aim.
  set.AddImage("UI/Item_1", ItemIcon(0x4FA8FF, 0x2450C8, [](V2 p) {
                 float blocks = Union(SdBox(p - V2{0, -0.38f}, V2{0.42f, 0.13f}, 0.05f),
                                      SdBox(p - V2{0, -0.1f}, V2{0.42f, 0.1f}, 0.05f) + 1.0f);
                 return Union(blocks, ArrowUp(p, V2{0, 0.12f}, 0.75f));
               }));
  set.AddImage(
      "UI/Item_2", ItemIcon(0xFF8A5C, 0xD3342A, [](V2 p) {
        // A block's outline with an arrow driven straight through it.
        V2 a{-0.62f, -0.62f}, tip{0.62f, 0.62f};
        float outline = std::fabs(SdBox(p, V2{0.34f, 0.26f}, 0.07f)) - 0.055f;
        // Cuts a channel of half width 0.14 for a shaft of 0.06, which leaves a clear gap of 0.08
        // on both sides where the arrow crosses the outline.
        outline = Subtract(outline, SdSegment(p, a, tip, 0.14f));
        // The shaft stops 0.17 short of the tip, inside the head of length 0.32, so its round end
        // does not blunt the point.
        float shaft = SdSegment(p, a, tip - V2{0.12f, 0.12f}, 0.06f);
        V2 d{0.7071f, 0.7071f}, n{-0.7071f, 0.7071f};
        float head = SdConvex(p, {tip, tip - d * 0.32f + n * 0.18f, tip - d * 0.32f - n * 0.18f});
        float fletch = Union(SdSegment(p, a + d * 0.12f, a + d * 0.12f + (n - d) * 0.16f, 0.045f),
                             SdSegment(p, a + d * 0.12f, a + d * 0.12f - (n + d) * 0.16f, 0.045f));
        return Union(outline, Union(Union(shaft, head), fletch));
      }));
  set.AddImage("UI/Item_3",
               ItemIcon(0xC77DFF, 0x6A2BD0, [](V2 p) { return TimesTwo(p * 0.8f) / 0.8f; }));
  set.AddImage("UI/Item_4", ItemIcon(0x6BE38A, 0x1F9A52, [](V2 p) {
                 // A big ball with a shine, the small ball it grew from, and a growth arrow
                 // between.
                 V2 c{0.14f, -0.12f};
                 // The shine is cut out of the white ball, so the badge's colour shows through.
                 float big = Subtract(SdCircle(p - c, 0.46f),
                                      SdArc(p - c, 0.31f, kPi * 0.58f, kPi * 0.9f, 0.05f));
                 float small = SdCircle(p - V2{-0.52f, 0.5f}, 0.12f);
                 V2 a0{-0.38f, 0.36f}, a1{-0.24f, 0.22f};
                 float arrow = Union(SdSegment(p, a0, a1, 0.035f),
                                     Union(SdSegment(p, a1, a1 + V2{-0.11f, 0.0f}, 0.035f),
                                           SdSegment(p, a1, a1 + V2{0.0f, 0.11f}, 0.035f)));
                 return Union(Union(big, small), arrow);
               }));
  set.AddImage("UI/Item_5", ItemIcon(0x4FE0E0, 0x1488A8, [](V2 p) {
                 float ring = SdRing(p, 0.4f, 0.06f);
                 // Starts as a distance larger than the icon, so the first Union simply takes the
                 // first tick. The four ticks run from 0.25 to 0.62 and cross the ring at 0.4.
                 float ticks = 9;
                 for (int k = 0; k < 4; ++k) {
                   V2 d = Rot(V2{1, 0}, k * kPi / 2);
                   ticks = Union(ticks, SdSegment(p, d * 0.25f, d * 0.62f, 0.055f));
                 }
                 float dot = SdCircle(p, 0.08f);
                 float arc = SdArc(p, 0.66f, kPi * 0.15f, kPi * 0.85f, 0.055f);
                 V2 tip{0.66f * std::cos(kPi * 0.15f), 0.66f * std::sin(kPi * 0.15f)};
                 float head = SdConvex(
                     p, {tip + V2{-0.15f, -0.02f}, tip + V2{0.1f, -0.2f}, tip + V2{0.14f, 0.12f}});
                 return Union(Union(ring, ticks), Union(dot, Union(arc, head)));
               }));

  set.AddImage("UI/Icon_home", Glyph(GlyphHome));
  set.AddImage("UI/Icon_restart", Glyph(GlyphRestart));
  set.AddImage("UI/Icon_trophy", Glyph(GlyphTrophy));
  set.AddImage("UI/Icon_settings", Glyph(GlyphSettings));
  set.AddImage("UI/Icon_close", Glyph(GlyphClose));
  set.AddImage("UI/Icon_play", Glyph(GlyphPlay));
  set.AddImage("UI/Icon_skip", Glyph(GlyphSkip));
  set.AddImage("UI/Icon_music", Glyph(GlyphMusic));
  set.AddImage("UI/Icon_sound", Glyph(GlyphSound));
  set.AddImage("UI/Icon_check", Glyph(GlyphCheck));
  set.AddImage("UI/Icon_shop", Glyph(GlyphShop));

  set.AddImage("Field/Background", Background(), true);
  set.AddImage("Field/AimDots", AimDots());
  set.AddImage("Field/AimDash", AimDash());
  set.AddImage("Field/LimitLine", LimitLine());
  set.AddImage("Field/LaunchMarker", LaunchMarker());
  set.AddImage("UI/AppIcon", AppIcon(set));

  // 9-slice borders in pixels: left, top, right, bottom.
  nlohmann::ordered_json slices;
  slices["format"] = "kubrelo-slices";
  slices["version"] = 1;
  nlohmann::ordered_json s;
  s["UI/Panel"] = {48, 48, 48, 48};
  for (const char* b : {"UI/Button", "UI/Button_Green", "UI/Button_Orange", "UI/Button_Grey"}) {
    // The bottom border is the largest because the lip and shadow lie there: the face ends 12 px
    // above the picture's bottom, and its radius of 30 brings the corner to 42, within 44.
    s[b] = {40, 36, 40, 44};
  }
  // The small bottom border suffices because the tab is square there; it still holds the outline,
  // which ends 3.5 px in.
  s["UI/Tab"] = {32, 32, 32, 8};
  s["UI/Tab_Off"] = {32, 32, 32, 8};
  // The slot pictures and the overlay share these borders, so they stretch alike and stay aligned.
  // Inset 8 plus radius 28 ends at 36, within 40.
  s["UI/Slot"] = {40, 40, 40, 40};
  s["UI/Slot_Selected"] = {40, 40, 40, 40};
  s["UI/Black_Layer"] = {40, 40, 40, 40};
  s["UI/CheckBox"] = {20, 20, 20, 20};
  s["UI/Slider_Track"] = {16, 8, 16, 8};
  s["UI/Slider_Fill"] = {16, 8, 16, 8};
  slices["slices"] = s;
  set.data["UI/slices"] = slices;
}

}  // namespace kubrelo::assetgen
