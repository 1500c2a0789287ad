// Contact sheets: everything the generator makes, laid out for a person to look at. The first
// page is a mock of the game field (background, tinted blocks with their labels, special block,
// pickup, aim guide, ball), the others show each family, the palette as seen with normal vision,
// protanopia and deuteranopia, posed animation frames and the sounds' level envelopes.
#include <string>

#include "assetgen/assetgen.h"
#include "assetgen/color.h"

namespace kubrelo::assetgen {

namespace {

const Rgba kPage = Hex(0x14142A);

// A new Image starts fully transparent, so each pixel is set to the backdrop before anything is
// composited on it.
Image Page(int w, int h, Rgba bg = kPage) {
  Image img(w, h);
  for (Rgba& p : img.pixels()) p = bg;
  return img;
}

// (x, y) is where the source's top-left corner lands, and scale is destination pixels per source
// pixel. Callers that want a centred picture subtract half the scaled size themselves or use
// PutTurned.
void Put(Image& dst, const Image& src, float x, float y, float scale = 1, Tint tint = {},
         bool additive = false) {
  DrawTransformed(dst, src, Affine{scale, 0, x, 0, scale, y}, tint, additive);
}

// Centred at (cx, cy), turned `deg` counter-clockwise on screen.
void PutTurned(Image& dst, const Image& src, float cx, float cy, float scale, float deg,
               Tint tint = {}) {
  // The angle is negated because image rows run downwards, which would otherwise make a positive
  // turn clockwise.
  float r = -deg * kPi / 180, c = std::cos(r), s = std::sin(r);
  float hw = src.width() * 0.5f, hh = src.height() * 0.5f;
  Affine m{c * scale, -s * scale, 0, s * scale, c * scale, 0};
  // The matrix has no translation yet, so this is where the source's centre lands after turning
  // and scaling. The offset that moves it to (cx, cy) then makes the turn happen about the centre,
  // not the corner.
  V2 o = m.Apply({hw, hh});
  m.c = cx - o.x;
  m.f = cy - o.y;
  DrawTransformed(dst, src, m, tint, false);
}

// Skips the first character and reads the rest as hexadecimal; "#FF8000" gives (1, 0.502, 0).
// std::stoul throws when no hex digits follow, so a malformed palette entry stops the run.
Rgb FromHex(const std::string& hex) {
  uint32_t v = static_cast<uint32_t>(std::stoul(hex.substr(1), nullptr, 16));
  return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f};
}

// Seven-segment digits, enough to judge the hit-point labels' contrast.
float SdDigit(V2 p, int d) {
  // Bit s of an entry switches on stroke s of the table below, so the two tables must keep the
  // same stroke order. The index d must be 0..9.
  static const int kSegs[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const V2 a[7][2] = {{{-0.3f, 0.5f}, {0.3f, 0.5f}},   {{0.3f, 0.5f}, {0.3f, 0.0f}},
                      {{0.3f, 0.0f}, {0.3f, -0.5f}},   {{-0.3f, -0.5f}, {0.3f, -0.5f}},
                      {{-0.3f, -0.5f}, {-0.3f, 0.0f}}, {{-0.3f, 0.0f}, {-0.3f, 0.5f}},
                      {{-0.3f, 0.0f}, {0.3f, 0.0f}}};
  // Larger than any distance met inside the painted square, so the first lit stroke replaces it.
  // The minimum over the lit strokes is their union.
  float dist = 9;
  for (int s = 0; s < 7; ++s) {
    if (kSegs[d] & (1 << s)) dist = std::min(dist, SdSegment(p, a[s][0], a[s][1], 0.09f));
  }
  return dist;
}

// Draws a non-negative number centred on (cx, cy); a minus sign would give a digit index outside
// the table. Height is the pixels per shape unit: the strokes span 1.18 units, so a height of 30
// gives digits about 35 px tall.
void DrawNumber(Image& dst, int value, float cx, float cy, float height, Rgba color) {
  std::string s = std::to_string(value);
  float w = height * 0.85f;
  // Half of the digit gaps go to the left of cx. Three digits at height 30 are 25.5 px apart, so
  // their centres are cx - 25.5, cx and cx + 25.5.
  float x0 = cx - w * (s.size() - 1) * 0.5f;
  for (size_t i = 0; i < s.size(); ++i) {
    int d = s[i] - '0';
    // The extent of 0.7 limits painting to a small square per digit. It has to cover the strokes,
    // which reach 0.5 + 0.09 = 0.59 vertically, plus their soft edge.
    dst.Paint(
        x0 + i * w, cy, height, [&](V2 p, float px) { return Fill(SdDigit(p, d), px, color); }, 2,
        0.7f);
  }
}

Image GameMock(const AssetSet& set) {
  const float ppu = 120;  // 720 px for 6 world units
  // Works on a copy, so the background in the asset set stays unpainted.
  Image img = set.images.at("Field/Background");
  // World units to pixels, with the world origin at pixel (360, 640) and y flipped. World (-2.5,
  // 3) becomes (60, 280).
  auto toPx = [&](float x, float y) { return V2{360 + x * ppu, 640 - y * ppu}; };
  const auto& pal = set.data.at("Blocks/BlockPalette");
  const Image& block = set.images.at("Blocks/Block");
  const Image& shine = set.images.at("Blocks/Block_shine");
  // A field late in a game: upper lines have more hit points, some blocks damaged.
  const int rows[8][6] = {{0, 61, 0, 60, 58, 0}, {47, 0, 52, 0, 0, 55}, {0, 41, 44, 0, 35, 0},
                          {28, 0, 0, 33, 0, 30}, {0, 0, 19, 22, 0, 0},  {12, 0, 0, 0, 15, 0},
                          {0, 5, 0, 0, 0, 7},    {0, 0, 1, 0, 2, 0}};
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 6; ++c) {
      int hp = rows[r][c];
      // Zero marks an empty cell. It must be skipped before the lookups below, since the palette
      // index is hp - 1.
      if (hp == 0) continue;
      // Centre of the cell: columns are 1 unit apart and rows 0.75, with row 0 at y = 3 and column
      // 0 at x = -2.5.
      float wx = -2.5f + c, wy = 3.75f - 0.75f * (r + 1);
      V2 p = toPx(wx, wy);
      Rgb col = FromHex(pal["colors"][hp - 1]);
      // Block art has 256 px per world unit. The offsets 128 and 96 centre a 256 by 192 picture,
      // which at this scale is 120 by 90 px, exactly one cell.
      float s = ppu / 256.0f;
      Put(img, block, p.x - 128 * s, p.y - 96 * s, s, Tint{col.r, col.g, col.b, 1});
      // The shine is a separate, untinted layer so that the highlight does not take on the block's
      // colour; the label goes on last to stay readable.
      Put(img, shine, p.x - 128 * s, p.y - 96 * s, s);
      Rgb lab = FromHex(pal["labels"][hp - 1]);
      DrawNumber(img, hp, p.x, p.y, 30, Opaque(lab));
    }
  }
  // Special block, pickups with their ball.
  V2 sp = toPx(0, 0);
  PutTurned(img, set.images.at("Blocks/Block02"), sp.x, sp.y, ppu / 256.0f, 45);
  DrawNumber(img, 124, sp.x, sp.y, 26, Hex(0x0A2A4A));
  const Rig& rig = set.rigs[0];
  for (V2 w : {V2{1.5f, 3.0f - 0.75f * 1}, V2{-2.5f, 3.0f - 0.75f * 5}}) {
    V2 p = toPx(w.x, w.y);
    DrawRig(img, rig, set.images, rig.FindAnimation("Idle"), 0.4f, p.x, p.y, ppu);
    PutTurned(img, set.images.at("Pickup/BonusBall_spin"), p.x, p.y, ppu / 256.0f, 20);
    PutTurned(img, set.images.at("Pickup/BonusBall"), p.x, p.y, ppu / 256.0f, 0);
  }
  // Bottom limit, launch marker, aim guide and the ball.
  const Image& limit = set.images.at("Field/LimitLine");
  for (int x = 0; x < 720; x += 64) Put(img, limit, static_cast<float>(x), toPx(0, -4.25f).y - 8);
  V2 launch = toPx(0.6f, -4.65f);
  PutTurned(img, set.images.at("Field/LaunchMarker"), launch.x, launch.y, 0.45f, 0);
  const Image& dots = set.images.at("Field/AimDots");
  V2 dir{-0.45f, 0.89f};
  for (int i = 1; i < 12; ++i) {
    // dir is y-up, so its y is negated for pixel rows. It is almost unit length, which makes i *
    // 32 roughly the distance in pixels; starting at 1 leaves the launch point free for the ball.
    V2 p = launch + V2{dir.x, -dir.y} * (i * 32.0f);
    // PutTurned counts counter-clockwise on screen, so the angle uses the y-up direction as it is,
    // here about 117 degrees.
    PutTurned(img, dots, p.x, p.y, 0.5f, std::atan2(dir.y, dir.x) * 180 / kPi);
  }
  // rigs is zero-based while skins are numbered from 1, so index 9 is skin 10.
  DrawRig(img, set.rigs[9], set.images, set.rigs[9].FindAnimation("Idle"), 0.8f, launch.x, launch.y,
          ppu);
  // Flying balls of another skin, mid-volley.
  for (int i = 0; i < 5; ++i) {
    // Starts at 420 px, beyond the last guide piece at 352 px. The time i * 0.1 gives each ball a
    // different moment of the loop.
    V2 p = launch + V2{dir.x, -dir.y} * (420.0f + i * 38.0f);
    DrawRig(img, set.rigs[17], set.images, set.rigs[17].FindAnimation("loop"), i * 0.1f, p.x, p.y,
            ppu);
  }
  // Sparks and a burst where a block just broke.
  V2 burst = toPx(1.5f, 3.75f - 0.75f * 3);
  // The ring texture is 128 px wide, about 80 px at this scale, so an offset of 40 centres it on
  // the burst.
  Put(img, set.images.at("Particles/Ring"), burst.x - 40, burst.y - 40, 0.62f,
      Tint{1, 0.8f, 0.6f, 0.7f}, true);
  // A constant seed, so the shards do not move about from one run to the next.
  Rng rng(5);
  for (int i = 0; i < 10; ++i) {
    float a = rng.Range(0, 2 * kPi), d = rng.Range(20, 60);
    // The burst lies on row 2, column 4 of the table above, a block with 35 hit points; index 34
    // is that block's colour.
    Rgb col = FromHex(pal["colors"][34]);
    PutTurned(img, set.images.at("Particles/Ef_block"), burst.x + std::cos(a) * d,
              burst.y + std::sin(a) * d, rng.Range(0.2f, 0.35f), rng.Range(0, 90),
              Tint{col.r, col.g, col.b, 1});
  }
  // Half a row below the centre of row 3, which is the lower edge of its cells. The 64 px spark is
  // drawn 48 px wide, hence the offset of 24 below.
  V2 hit = toPx(-1.5f, 3.75f - 0.75f * 4 - 0.375f);
  Put(img, set.images.at("Particles/Ember"), hit.x - 24, hit.y - 24, 0.75f, Tint{}, true);
  return img;
}

Image BallsPage(const AssetSet& set) {
  Image img = Page(5 * 180 + 40, 5 * 180 + 40);
  for (int n = 0; n < 25; ++n) {
    // Cells are 180 px with a 20 px margin, so the first centre is 20 + 90 = 110 and the last is
    // 830 on a 940 px page. The set must hold at least 25 rigs.
    float cx = 110 + (n % 5) * 180.0f, cy = 110 + (n / 5) * 180.0f;
    const Rig& rig = set.rigs[n];
    DrawRig(img, rig, set.images, rig.FindAnimation("Idle"), 0.0f, cx, cy, 400);
  }
  return img;
}

Image IconsPage(const AssetSet& set) {
  Image img = Page(5 * 140 + 20, 5 * 140 + 20);
  for (int n = 1; n <= 25; ++n) {
    const Image& icon = set.images.at("Icon/C_icon_" + std::to_string(n));
    // Names count from 1 but the grid from 0, so both column and row use n - 1. Icon 6 opens the
    // second row at (20, 160).
    float x = 20 + ((n - 1) % 5) * 140.0f, y = 20 + ((n - 1) / 5) * 140.0f;
    Put(img, icon, x, y, 0.5f);
  }
  // The lock and the dark overlay over a slot, as a locked shop entry shows.
  return img;
}

Image AnimPage(const AssetSet& set) {
  const int skins[] = {1, 10, 18, 25};
  const char* anims[] = {"Ball_off", "Idle", "Ball_on", "loop"};
  const int frames = 7;
  Image img = Page(4 * frames * 64 + 4 * 24 + 40, 4 * 90 + 30);
  for (int s = 0; s < 4; ++s) {
    const Rig& rig = set.rigs[skins[s] - 1];
    for (int a = 0; a < 4; ++a) {
      // The result is used without a null check, so the skins listed above must have all four
      // animations.
      const Animation* anim = rig.FindAnimation(anims[a]);
      for (int f = 0; f < frames; ++f) {
        // Dividing by frames - 1 puts the first pose at time 0 and the last exactly at the end of
        // the animation. A duration of 0.6 is sampled every 0.1.
        float t = anim->duration * f / (frames - 1);
        // Each animation takes 7 * 64 + 24 = 472 px across, so the second one starts at x = 512.
        // Each skin gets a row 90 px high.
        float cx = 40 + a * (frames * 64 + 24) + f * 64.0f, cy = 55 + s * 90.0f;
        DrawRig(img, rig, set.images, anim, t, cx, cy, 180);
      }
    }
  }
  return img;
}

Image BlocksPage(const AssetSet& set) {
  const auto& pal = set.data.at("Blocks/BlockPalette");
  const int hps[] = {1, 2, 3, 5, 8, 13, 20, 35, 50, 80, 110, 160, 220, 350, 500};
  // 15 * 136 + 40 = 2080 px, which also leaves room for the 2000 px palette strips with 20 px on
  // either side. They are written pixel by pixel without bounds checks, so the width must not
  // shrink below that.
  Image img = Page(15 * 136 + 40, 620);
  for (int i = 0; i < 15; ++i) {
    Rgb col = FromHex(pal["colors"][hps[i] - 1]);
    float x = 20 + i * 136.0f, y = 20;
    Put(img, set.images.at("Blocks/Block"), x, y, 0.5f, Tint{col.r, col.g, col.b, 1});
    Put(img, set.images.at("Blocks/Block_shine"), x, y, 0.5f);
    DrawNumber(img, hps[i], x + 64, y + 48, 30, Opaque(FromHex(pal["labels"][hps[i] - 1])));
  }
  // The palette 1..500 as seen with normal vision, protanopia, deuteranopia.
  const Vision visions[] = {Vision::kNormal, Vision::kProtanopia, Vision::kDeuteranopia};
  for (int v = 0; v < 3; ++v) {
    for (int x = 0; x < 2000; ++x) {
      // Four columns per hit point: x 0..3 shows 1 and x 1996..1999 shows 500, so the palette
      // needs at least 500 entries.
      int hp = 1 + x / 4;
      Rgb c = Simulate(FromHex(pal["colors"][hp - 1]), visions[v]);
      for (int y = 0; y < 40; ++y) img.at(20 + x, 150 + v * 50 + y) = Opaque(c);
    }
  }
  // Block rows as a protanope and a deuteranope see them.
  for (int v = 1; v < 3; ++v) {
    for (int i = 0; i < 15; ++i) {
      // Only the tint goes through Simulate; the block's own texture and the shine are drawn as
      // they are.
      Rgb col = Simulate(FromHex(pal["colors"][hps[i] - 1]), visions[v]);
      float x = 20 + i * 136.0f, y = 310 + (v - 1) * 100.0f;
      Put(img, set.images.at("Blocks/Block"), x, y, 0.5f, Tint{col.r, col.g, col.b, 1});
      Put(img, set.images.at("Blocks/Block_shine"), x, y, 0.5f);
    }
  }
  PutTurned(img, set.images.at("Blocks/Block02"), 100, 560, 0.5f, 45);
  PutTurned(img, set.images.at("Pickup/BonusBall_spin"), 260, 560, 0.5f, 0);
  PutTurned(img, set.images.at("Pickup/BonusBall"), 260, 560, 0.5f, 0);
  DrawRig(img, set.rigs[0], set.images, nullptr, 0, 260, 560, 128);
  float x = 360;
  for (const char* p : {"Particles/Ember", "Particles/Ef_block", "Particles/Ef_ball",
                        "Particles/Soft", "Particles/Ring", "Particles/Twinkle"}) {
    const Image& e = set.images.at(p);
    // Scales each texture to 96 px wide whatever its size, 1.5 for a 64 px one and 0.75 for a 128
    // px one, so they compare evenly at a pitch of 120.
    float s = 96.0f / e.width();
    Put(img, e, x, 512, s, Tint{}, true);
    x += 120;
  }
  return img;
}

Image UiPage(const AssetSet& set) {
  Image img = Page(1400, 880, Hex(0x0E0E20));
  // Draws at once, so the order of the calls below is the stacking order: an icon must follow its
  // button, and the slider's fill and knob its track.
  auto at = [&](const char* path, float x, float y, float s = 1) {
    Put(img, set.images.at(path), x, y, s);
  };
  at("UI/Panel", 20, 20);
  at("UI/Button", 240, 20);
  at("UI/Button_Green", 440, 20);
  at("UI/Button_Orange", 640, 20);
  at("UI/Button_Grey", 840, 20);
  at("UI/Button_Round", 1040, 4);
  at("UI/Icon_play", 1056, 14);
  at("UI/Tab", 240, 130);
  at("UI/Tab_Off", 440, 130);
  at("UI/Slot", 640, 120);
  at("UI/Slot_Selected", 820, 120);
  // A locked shop entry: slot, skin icon, dark layer, lock.
  at("UI/Slot", 1000, 120);
  at("Icon/C_icon_20", 1020, 140, 0.47f);
  // Comes after the skin icon and before the lock, so it covers the icon but leaves the lock at
  // full strength.
  at("UI/Black_Layer", 1000, 120);
  at("UI/Icon_lock", 1048, 168, 0.5f);
  at("UI/Slot", 1180, 120);
  at("Icon/C_icon_7", 1200, 140, 0.47f);
  at("UI/Coin", 20, 240);
  at("UI/Gem", 160, 240);
  at("UI/Icon_lock", 300, 240);
  at("UI/CheckBox", 440, 250);
  at("UI/Icon_check", 424, 234, 1.0f);
  at("UI/Slider_Track", 540, 270);
  at("UI/Slider_Fill", 540, 270, 0.6f);
  at("UI/Slider_Knob", 590, 254);
  for (int i = 1; i <= 5; ++i)
    at(("UI/Item_" + std::to_string(i)).c_str(), 20 + (i - 1) * 180.0f, 400, 0.66f);
  const char* glyphs[] = {"UI/Icon_home",  "UI/Icon_restart", "UI/Icon_trophy", "UI/Icon_settings",
                          "UI/Icon_close", "UI/Icon_play",    "UI/Icon_skip",   "UI/Icon_music",
                          "UI/Icon_sound", "UI/Icon_check",   "UI/Icon_shop"};
  for (int i = 0; i < 11; ++i) at(glyphs[i], 20 + i * 110.0f, 600);
  // Ten copies set 64 px apart, the spacing the game mock uses for the limit line, show how the
  // pieces join.
  for (int x = 0; x < 640; x += 64) at("Field/AimDots", 20.0f + x, 720);
  for (int x = 0; x < 640; x += 64) at("Field/AimDash", 20.0f + x, 770);
  for (int x = 0; x < 640; x += 64) at("Field/LimitLine", 20.0f + x, 810);
  at("Field/LaunchMarker", 700, 720);
  at("UI/AppIcon", 1000, 250, 0.6f);
  return img;
}

Image SoundPage(const AssetSet& set) {
  std::vector<std::string> names;
  // The order of the names matters: the colour choice further down relies on 0..6 being numbered
  // tracks, 7 the menu track and the rest effects.
  for (int i = 1; i <= 7; ++i) names.push_back("Sounds/BGM/" + std::to_string(i));
  names.push_back("Sounds/BGM/Menu");
  for (const char* fx :
       {"Sounds/FX/Shoot", "Sounds/FX/Hit2", "Sounds/FX/Break", "Sounds/FX/Pickup"})
    names.push_back(fx);
  const int w = 1600, rowH = 70;
  Image img = Page(w + 40, static_cast<int>(names.size()) * (rowH + 10) + 20);
  for (size_t k = 0; k < names.size(); ++k) {
    const Sound& s = set.sounds.at(names[k]);
    size_t frames = s.frames();
    float y0 = 20 + k * (rowH + 10.0f), mid = y0 + rowH * 0.5f;
    for (int x = 0; x < w; ++x) img.at(20 + x, static_cast<int>(mid)) = Hex(0x303050);
    for (int x = 0; x < w; ++x) {
      // Column x covers frames a up to b. The max gives a short sound at least one frame per
      // column: with 800 frames, columns 0 and 1 both show frame 0. An empty sound skips the loop
      // and keeps a peak of 0.
      size_t a = frames * x / w, b = std::max(a + 1, frames * (x + 1) / w);
      float peak = 0;
      for (size_t i = a; i < b && i < frames; ++i) {
        // Samples are interleaved in pairs, two per frame, and the louder channel counts.
        peak = std::max({peak, std::fabs(s.samples[i * 2]), std::fabs(s.samples[i * 2 + 1])});
      }
      // A peak of 1 gives 35 px each way, the full height of the row. Samples should stay within
      // -1..1, as the pixel writes below are not bounds-checked.
      int h = static_cast<int>(peak * rowH * 0.5f);
      Rgba c = k < 7 ? Hex(0x6C9CFF) : (k == 7 ? Hex(0x9CFFB0) : Hex(0xFFB86C));
      for (int y = -h; y <= h; ++y) img.at(20 + x, static_cast<int>(mid) + y) = c;
    }
    // -12 dBFS and full-scale marks.
    for (int x = 0; x < w; x += 8) {
      // -12 dB is 10^(-12/20), about 0.251 of full scale, so this mark sits roughly 9 px above the
      // middle. Both marks are drawn after the envelope to stay visible over it.
      img.at(20 + x, static_cast<int>(mid - rowH * 0.5f * 0.251f)) = Hex(0xFF5050);
      img.at(20 + x, static_cast<int>(y0)) = Hex(0x606080);
    }
  }
  return img;
}

// Places the pages below one another, left-aligned, with a 20 px strip after each. The canvas is
// as wide as the widest page, and the darker backdrop shows beside narrower ones.
Image Stack(const std::vector<std::pair<std::string, Image>>& pages) {
  int w = 0, h = 0;
  for (const auto& [n, p] : pages) {
    w = std::max(w, p.width());
    h += p.height() + 20;
  }
  Image all = Page(w, h, Hex(0x08080F));
  int y = 0;
  for (const auto& [n, p] : pages) {
    Put(all, p, 0, static_cast<float>(y));
    y += p.height() + 20;
  }
  return all;
}

}  // namespace

std::vector<std::pair<std::string, Image>> ContactSheets(const AssetSet& set) {
  std::vector<std::pair<std::string, Image>> pages;
  pages.emplace_back("sheet_game", GameMock(set));
  pages.emplace_back("sheet_balls", BallsPage(set));
  pages.emplace_back("sheet_icons", IconsPage(set));
  pages.emplace_back("sheet_anim", AnimPage(set));
  pages.emplace_back("sheet_blocks", BlocksPage(set));
  pages.emplace_back("sheet_ui", UiPage(set));
  pages.emplace_back("sheet_sound", SoundPage(set));
  // Has to run before the combined sheet is added to the list, so that it contains the seven
  // single pages and not itself.
  Image all = Stack(pages);
  pages.emplace_back("contact_sheet", std::move(all));
  return pages;
}

}  // namespace kubrelo::assetgen
