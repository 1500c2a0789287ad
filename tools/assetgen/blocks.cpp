// The field's objects: the ordinary block (a white-to-grey base the game tints by hit points,
// plus an untinted gloss overlay), the hit-point palette, the special block (a gem that the
// field turns 45 degrees into a diamond) and the bonus-ball pickup (a ring with a plus).
#include <algorithm>
#include <cstdio>
#include <string>

#include "assetgen/assetgen.h"
#include "assetgen/color.h"

namespace kubrelo::assetgen {

namespace {

constexpr float kPxPerUnit = 256;  // block pictures: 256 px per world unit

// The ordinary block, 1.0 x 0.75 world units: greyscale so that the tint is its colour.
Image BlockBase() {
  Image img(256, 192);
  const V2 half{0.47f, 0.345f};
  const float radius = 0.11f;
  img.Paint(
      128, 96, kPxPerUnit,
      [&](V2 p, float px) {
        // Soft shadow under the block, inside the picture's margin.
        float ds = SdBox(p - V2{0, -0.012f}, half, radius);
        Rgba c = Hex(0x000000, 0.35f * (1 - Smooth(-0.01f, 0.025f, ds)));
        float d = SdBox(p, half, radius);
        float t = Clamp01((half.y - p.y) / (2 * half.y));  // 0 top .. 1 bottom
        float g = Mix(1.0f, 0.8f, t);
        // Darker lip along the lower edge gives the tile its depth.
        float lip = SdBox(p - V2{0, 0.035f}, half - V2{0.0f, 0.035f}, radius);
        if (lip > 0) g = Mix(g, 0.58f, Smooth(-0.004f, 0.004f, lip));
        // A recessed inner face: a faint groove, then a slightly brighter panel.
        float inner = SdBox(p - V2{0, 0.02f}, half - V2{0.06f, 0.075f}, radius * 0.6f);
        g = Mix(g, g * 0.86f, (1 - Smooth(0.0f, 0.012f, std::fabs(inner))) * 0.8f);
        if (inner < 0) g = std::min(1.0f, g * 1.03f);
        Rgba face{g, g, g, 1};
        c = Over(c, Fill(d, px, face));
        // Bright rim along the top edge.
        float rim = std::fabs(d + 0.01f) - 0.006f;
        c = Over(c, Fill(rim, px, Hex(0xFFFFFF, 0.8f * Smooth(-0.1f, 0.3f, p.y))));
        return c;
      },
      3);
  return img;
}

// Untinted gloss drawn over the tinted block: the game's colour stays, the shine stays white.
Image BlockShine() {
  Image img(256, 192);
  const V2 half{0.47f, 0.345f};
  img.Paint(
      128, 96, kPxPerUnit,
      [&](V2 p, float px) {
        float d = SdBox(p, half, 0.11f);
        float cov = Cover(d + 0.012f, px);
        // A glossy band over the upper half with a curved lower edge.
        float curve = p.y - (0.03f + 0.12f * p.x * p.x - 0.05f * p.x);
        float band = Smooth(-0.02f, 0.03f, curve) * Smooth(0.36f, 0.2f, p.y);
        Rgba c = Hex(0xFFFFFF, 0.22f * band * cov);
        c = Over(c, Fill(SdCircle(p - V2{-0.36f, 0.24f}, 0.035f), px * 4, Hex(0xFFFFFF, 0.35f)));
        return c;
      },
      3);
  return img;
}

// The special block, drawn square (1 x 1 world units of picture); the field turns it 45 degrees,
// so the picture's top edge faces the upper left on screen and gets the most light.
Image SpecialBlock() {
  Image img(256, 256);
  const float h = 0.35f;  // half side: the turned diagonal is just under a cell
  const float table = 0.17f;
  img.Paint(
      128, 128, kPxPerUnit,
      [&](V2 p, float px) {
        float glow = SdBox(p, V2{h, h}, 0.05f);
        Rgba c = Hex(0x5AF0FF,
                     0.55f * std::exp(-std::max(0.0f, glow) / 0.05f) * (glow > 0 ? 1.0f : 0.0f));
        float d = SdBox(p, V2{h, h}, 0.04f);
        // Facets: which side of the table, by the diagonals.
        Rgba facet;
        float ax = std::fabs(p.x), ay = std::fabs(p.y);
        if (ax < table && ay < table) {
          float g = Clamp01(0.5f + p.y * 1.5f - p.x * 0.5f);
          facet = Lerp(Hex(0x7FF3FF), Hex(0xE6FFFF), g);
        } else if (ay >= ax) {
          facet = p.y > 0 ? Hex(0xC8FCFF) : Hex(0x1676B8);
        } else {
          facet = p.x < 0 ? Hex(0x58D8F5) : Hex(0x2A9FD8);
        }
        // Gentle gradient within each facet so the gem is not flat.
        facet = Lerp(facet, Hex(0x0A3A78), 0.18f * Clamp01(-p.y * 1.2f + 0.2f));
        c = Over(c, Fill(d, px, facet));
        // Facet edges: the table's outline and the four bevel lines to the corners.
        float tableEdge = std::fabs(SdBox(p, V2{table, table}, 0)) - 0.004f;
        float diag = 9;
        for (int sx = -1; sx <= 1; sx += 2) {
          for (int sy = -1; sy <= 1; sy += 2) {
            diag = std::min(diag, SdSegment(p, V2{sx * table, sy * table},
                                            V2{sx * (h - 0.02f), sy * (h - 0.02f)}, 0.003f));
          }
        }
        Rgba edge = Hex(0xFFFFFF, 0.75f);
        c = Over(c, Fill(std::max(std::min(tableEdge, diag), d + 0.01f), px, edge));
        c = Over(c, Fill(std::fabs(d + 0.008f) - 0.007f, px, Hex(0xFFFFFF, 0.85f)));
        c = Over(c, Fill(std::fabs(d) - 0.004f, px, Hex(0x06285A, 0.6f)));
        // Sparkle on the lit facet.
        V2 s = p - V2{-0.12f, 0.26f};
        c = Over(c, Fill(SdStar(s, 0.07f, 4, 0.18f), px, Hex(0xFFFFFF)));
        c = Over(c, Hex(0xFFFFFF, 0.5f * std::exp(-Dot(s, s) / 0.0012f)));
        return c;
      },
      3);
  return img;
}

// The bonus-ball pickup: a glowing ring around the ball it carries, with a "+" badge.
Image BonusBall() {
  Image img(256, 256);
  const uint32_t ringColor = 0x8CFF9E;
  img.Paint(
      128, 128, kPxPerUnit,
      [&](V2 p, float px) {
        float r = Len(p);
        float ringD = std::fabs(r - 0.3f);
        Rgba c = Hex(ringColor, 0.5f * std::exp(-ringD * ringD / 0.0016f));
        c = Over(c, Fill(ringD - 0.018f, px, Hex(0xE8FFEC)));
        // The badge at the upper right, over the ring.
        V2 b = p - V2{0.24f, 0.24f};
        float bd = SdCircle(b, 0.11f);
        c = Over(c, Fill(bd - 0.014f, px, Hex(0x0C3A1E, 0.9f)));
        c = Over(c, Fill(bd, px, Lerp(Hex(0x9CFF8A), Hex(0x2DBE5A), Clamp01(0.5f - b.y * 4))));
        float plus =
            Union(SdBox(b, V2{0.065f, 0.017f}, 0.01f), SdBox(b, V2{0.017f, 0.065f}, 0.01f));
        c = Over(c, Fill(plus, px, Hex(0xFFFFFF)));
        return c;
      },
      3);
  return img;
}

// An outer dashed ring for the pickup, meant to turn slowly.
Image BonusSpin() {
  Image img(256, 256);
  img.Paint(
      128, 128, kPxPerUnit,
      [&](V2 p, float px) {
        float r = Len(p);
        float a = std::atan2(p.y, p.x);
        float dash = std::fabs(std::fmod(a / (2 * kPi) * 16 + 16.25f, 1.0f) - 0.5f) - 0.22f;
        float d = Intersect(std::fabs(r - 0.38f) - 0.012f, dash * 0.15f);
        return Fill(d, px, Hex(0xB8FFC4, 0.8f));
      },
      3);
  return img;
}

// ---- hit-point palette ----

// Lightness falls and the blue-yellow axis runs from yellow to blue as hit points grow: both
// survive protanopia and deuteranopia, so the order reads for every player. The red-green swing
// in between (orange, coral, magenta, purple) adds colour for everyone else. The stops follow
// the shape of perceptually ordered "plasma"-type ramps, ending on a blue bright enough to
// stand off the dark field.
const uint32_t kStops[] = {0xF6FA5A, 0xFDCA26, 0xFB9F3A, 0xED7953, 0xD8576B,
                           0xBD3786, 0x9C179E, 0x7A10C0, 0x5020C8, 0x3036C8};
constexpr int kPaletteSize = 500;
constexpr int kPathSamples = 4096;

// Point u (0..1) of the path through the stops, straight in OKLab between them.
Lab PathAt(float u) {
  const int n = static_cast<int>(std::size(kStops));
  float x = Clamp01(u) * (n - 1);
  int i = std::min(static_cast<int>(x), n - 2);
  float f = x - i;
  auto lab = [](uint32_t v) {
    return ToOklab(Rgb{((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f});
  };
  Lab a = lab(kStops[i]), b = lab(kStops[i + 1]);
  return {Mix(a.L, b.L, f), Mix(a.a, b.a, f), Mix(a.b, b.b, f)};
}

// The step between two path points as the least discerning of the three visions sees it.
float HardestStep(Rgb x, Rgb y) {
  return std::min({DeltaE(x, y),
                   DeltaE(Simulate(x, Vision::kProtanopia), Simulate(y, Vision::kProtanopia)),
                   DeltaE(Simulate(x, Vision::kDeuteranopia), Simulate(y, Vision::kDeuteranopia))});
}

// The palette: hit points on a log scale, spaced along the path so that every doubling of hit
// points is an equal step for the least discerning vision.
std::vector<Rgb> PaletteTable() {
  std::vector<float> arc(kPathSamples + 1, 0.0f);
  Rgb prev = FromOklab(PathAt(0));
  for (int i = 1; i <= kPathSamples; ++i) {
    Rgb c = FromOklab(PathAt(static_cast<float>(i) / kPathSamples));
    arc[i] = arc[i - 1] + HardestStep(prev, c);
    prev = c;
  }
  std::vector<Rgb> table;
  const float logMax = std::log(static_cast<float>(kPaletteSize));
  for (int hp = 1; hp <= kPaletteSize; ++hp) {
    float target = arc.back() * std::log(static_cast<float>(hp)) / logMax;
    int k = static_cast<int>(std::lower_bound(arc.begin(), arc.end(), target) - arc.begin());
    k = std::clamp(k, 1, kPathSamples);
    float f = (target - arc[k - 1]) / std::max(1e-6f, arc[k] - arc[k - 1]);
    table.push_back(FromOklab(PathAt((k - 1 + Clamp01(f)) / kPathSamples)));
  }
  return table;
}

std::string HexString(Rgb c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<int>(std::lround(Clamp01(c.r) * 255)),
                static_cast<int>(std::lround(Clamp01(c.g) * 255)),
                static_cast<int>(std::lround(Clamp01(c.b) * 255)));
  return buf;
}

Rgb Quantised(Rgb c) {
  return {std::lround(Clamp01(c.r) * 255) / 255.0f, std::lround(Clamp01(c.g) * 255) / 255.0f,
          std::lround(Clamp01(c.b) * 255) / 255.0f};
}

const Rgb kLabelLight{1, 1, 1};
const Rgb kLabelDark{0.11f, 0.08f, 0.19f};
const Rgb kFieldBackground{0.075f, 0.075f, 0.15f};

double R2(float v) {
  return std::round(static_cast<double>(v) * 100.0) / 100.0;
}

nlohmann::ordered_json Palette(Image& strip) {
  nlohmann::ordered_json j;
  j["format"] = "kubrelo-palette";
  j["version"] = 1;
  j["use"] =
      "colors[clamp(hp, 1, 500) - 1] tints Blocks/Block; labels[...] is the hit-point text colour";
  j["mapping"] =
      "ln(hp) / ln(500) along a path in OKLab (yellow, gold, orange, coral, magenta, purple, "
      "violet, blue), spaced so each doubling of hp is an equal step for the least discerning of "
      "normal vision, protanopia and deuteranopia";
  std::vector<Rgb> exact = PaletteTable();
  auto stops = nlohmann::ordered_json::array();
  for (int hp : {1, 2, 5, 10, 20, 50, 100, 200, 500})
    stops.push_back({{"hp", hp}, {"color", HexString(exact[hp - 1])}});
  j["landmarks"] = stops;
  auto colors = nlohmann::ordered_json::array();
  auto labels = nlohmann::ordered_json::array();
  std::vector<Rgb> table;
  for (int hp = 1; hp <= kPaletteSize; ++hp) {
    Rgb c = Quantised(exact[hp - 1]);
    table.push_back(c);
    colors.push_back(HexString(c));
    labels.push_back(Contrast(c, kLabelLight) >= Contrast(c, kLabelDark) ? "#FFFFFF" : "#1C1430");
    strip.at(hp - 1, 0) = Opaque(c);
  }
  j["colors"] = colors;
  j["labels"] = labels;

  // The colour-vision check, recorded with the palette: for every hit-point value h, the
  // colour of h against the colour of 2h (a block with twice the hit points) as seen with
  // normal vision, protanopia and deuteranopia; lightness order; contrast with the field and
  // the label.
  nlohmann::ordered_json check;
  // Never lighter than any colour for fewer hit points (allowing one 8-bit step of rounding).
  bool monotonic = true;
  float darkest = 2;
  for (const Rgb& c : table) {
    float L = ToOklab(c).L;
    if (L > darkest + 0.004f) monotonic = false;
    darkest = std::min(darkest, L);
  }
  check["lightnessFallsWithHp"] = monotonic;
  const std::pair<const char*, Vision> visions[] = {{"normal", Vision::kNormal},
                                                    {"protanopia", Vision::kProtanopia},
                                                    {"deuteranopia", Vision::kDeuteranopia}};
  for (const auto& [name, v] : visions) {
    float minDouble = 1e9f, minStops = 1e9f, minField = 1e9f;
    for (int hp = 1; hp * 2 <= kPaletteSize; ++hp) {
      minDouble =
          std::min(minDouble, DeltaE(Simulate(table[hp - 1], v), Simulate(table[hp * 2 - 1], v)));
    }
    // Blocks a few hit points apart at the start of a game: 1, 2, 3, 4, 5.
    for (int hp = 1; hp < 5; ++hp) {
      minStops = std::min(minStops, DeltaE(Simulate(table[hp - 1], v), Simulate(table[hp], v)));
    }
    for (const Rgb& c : table)
      minField = std::min(minField, DeltaE(Simulate(c, v), Simulate(kFieldBackground, v)));
    check[name] = {{"minDeltaE_hp_vs_2hp", R2(minDouble)},
                   {"minDeltaE_hp1to5_steps", R2(minStops)},
                   {"minDeltaE_vsField", R2(minField)}};
  }
  float minLabel = 99;
  for (const Rgb& c : table)
    minLabel = std::min(minLabel, std::max(Contrast(c, kLabelLight), Contrast(c, kLabelDark)));
  check["minLabelContrast"] = R2(minLabel);
  check["method"] =
      "OKLab distance x100 (about 1 = just noticeable); dichromacy simulated with the Machado, "
      "Oliveira and Fernandes (2009) matrices at severity 1 in linear RGB";
  j["check"] = check;
  return j;
}

}  // namespace

void MakeBlocks(AssetSet& set) {
  set.AddImage("Blocks/Block", BlockBase());
  set.AddImage("Blocks/Block_shine", BlockShine());
  set.AddImage("Blocks/Block02", SpecialBlock());
  set.AddImage("Pickup/BonusBall", BonusBall());
  set.AddImage("Pickup/BonusBall_spin", BonusSpin());
  Image strip(kPaletteSize, 1);
  set.data["Blocks/BlockPalette"] = Palette(strip);
  set.AddImage("Blocks/BlockPalette", std::move(strip));
}

}  // namespace kubrelo::assetgen
