// The browser build's text: the game's font (packed into its data at build time) rasterised with
// stb_truetype, laid out the way the desktop's SDL_ttf lays it out: the font's em at the item's
// pixel size, lines one line skip apart, words wrapped at the wrap width, each line aligned left,
// centred or right within the widest, kerning on, bold drawn by thickening each stroke.
#include "engine/render/text_rasterizer.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>

namespace kubrelo {

namespace {

/// The code points of UTF-8 text; a broken sequence reads as U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& text) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<uint8_t>(text[i]);
    // The high bits of the lead byte tell how many bytes follow: 110xxxxx one, 1110xxxx two,
    // 11110xxx three. A continuation byte in this place, or any other pattern, gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the text is caught here too, so the loop below can read its
    // following bytes without checking the size.
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: E2 82 AC has two extra bytes, so E2 & 0F gives 2,
    // and adding six bits from each of the others gives 82 and then 20AC, the euro sign.
    uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (next & 0x3Fu);
    }
    out.push_back(ok ? cp : 0xFFFD);
    // After a broken sequence only its first byte is skipped, so a valid character that starts
    // right behind it is still read.
    i += ok ? static_cast<size_t>(extra) + 1 : 1;
  }
  return out;
}

}  // namespace

// The font file's bytes and the stb_truetype view of them. info points into bytes, so bytes must
// stay unchanged for as long as info is used.
struct TextRasterizer::Fonts {
  std::string file;
  bool loaded = false, failed = false;
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};

  // Loads the font at the first call and remembers the outcome either way, so a bad file is read
  // and reported once.
  bool Ready() {
    if (loaded) return true;
    if (failed || file.empty()) return false;
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bytes.empty() ||
        !stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
      std::cerr << "kubrelo: cannot open the font " << file << "\n";
      failed = true;
      return false;
    }
    loaded = true;
    return true;
  }
};

TextRasterizer::TextRasterizer(std::string fontFile) : fonts_(std::make_unique<Fonts>()) {
  fonts_->file = std::move(fontFile);
}

TextRasterizer::~TextRasterizer() = default;

bool TextRasterizer::hasFont() {
  return fonts_->Ready();
}

Glyphs TextRasterizer::Render(const DrawItem& item) {
  if (!fonts_->Ready()) return nullptr;
  const stbtt_fontinfo& font = fonts_->info;
  int pixels = TextPixelSize(item), wrap = TextWrapWidth(item);
  float scale = stbtt_ScaleForMappingEmToPixels(&font, static_cast<float>(pixels));
  int ascentUnits = 0, descentUnits = 0, gapUnits = 0;
  stbtt_GetFontVMetrics(&font, &ascentUnits, &descentUnits, &gapUnits);
  // Ascent is rounded up and the descent, negative below the baseline, down, so the line's box
  // holds both: 14.2 and -3.6 become 15 and -4, a line height of 19.
  int ascent = static_cast<int>(std::ceil(static_cast<float>(ascentUnits) * scale));
  int descent = static_cast<int>(std::floor(static_cast<float>(descentUnits) * scale));
  int lineHeight = ascent - descent;
  // The font's line gap may widen the step from line to line, but the step never falls below the
  // line height, even with a negative gap.
  int lineSkip =
      std::max(lineHeight, static_cast<int>(std::lround(
                               static_cast<float>(ascentUnits - descentUnits + gapUnits) * scale)));
  // One extra pixel up to size 27, two from 28, three from 42.
  int boldExtra = item.bold ? std::max(1, pixels / 14) : 0;

  // The pen's step from one character to the next, kerning included. A next of 0 marks the end of
  // the line, where there is no pair to kern. Measuring and drawing both use it, so the widths
  // match what is drawn.
  auto advance = [&](uint32_t cp, uint32_t next) {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&font, static_cast<int>(cp), &adv, &lsb);
    float a = static_cast<float>(adv);
    if (next)
      a += static_cast<float>(
          stbtt_GetCodepointKernAdvance(&font, static_cast<int>(cp), static_cast<int>(next)));
    return a * scale;
  };
  auto widthOf = [&](const std::vector<uint32_t>& line) {
    float w = 0;
    for (size_t i = 0; i < line.size(); ++i)
      w += advance(line[i], i + 1 < line.size() ? line[i + 1] : 0);
    return w;
  };

  // Lines: hard breaks at '\n'; with a wrap width, words move to a new line once they would pass
  // it (a word wider than the whole width is broken between letters).
  std::vector<std::vector<uint32_t>> lines(1);
  std::vector<uint32_t> text = DecodeUtf8(item.text);
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\n') {
      lines.emplace_back();
      ++i;
      continue;
    }
    // The word runs up to the next space or line break. It is empty when two spaces follow each
    // other; the space itself is then still added below.
    size_t end = i;
    while (end < text.size() && text[end] != '\n' && text[end] != ' ') ++end;
    std::vector<uint32_t> word(text.begin() + static_cast<std::ptrdiff_t>(i),
                               text.begin() + static_cast<std::ptrdiff_t>(end));
    bool space = end < text.size() && text[end] == ' ';
    std::vector<uint32_t>& line = lines.back();
    std::vector<uint32_t> joined = line;
    joined.insert(joined.end(), word.begin(), word.end());
    // The joined line is measured as a whole, so the kerning between the line's end and the word
    // counts. An empty line never wraps here, which leaves a word that is too wide to the loop
    // over its letters.
    if (wrap > 0 && !line.empty() && widthOf(joined) > static_cast<float>(wrap)) {
      while (!lines.back().empty() && lines.back().back() == ' ') lines.back().pop_back();
      // This can move the stored lines and leave the reference `line` dangling, so the code from
      // here on asks for lines.back() again.
      lines.emplace_back();
    }
    // A letter that would pass the width starts a new line, but an empty line takes its first
    // letter whatever its width. So even a wrap width of 1 moves forward, with one letter a line.
    for (uint32_t cp : word) {
      std::vector<uint32_t>& current = lines.back();
      if (wrap > 0 && !current.empty()) {
        std::vector<uint32_t> with = current;
        with.push_back(cp);
        if (widthOf(with) > static_cast<float>(wrap)) lines.emplace_back();
      }
      lines.back().push_back(cp);
    }
    if (space) lines.back().push_back(' ');
    // A space is consumed with its word; a line break is left for the next round, which opens the
    // new line.
    i = space ? end + 1 : end;
  }

  std::vector<float> widths;
  float widest = 0;
  for (const auto& line : lines) {
    widths.push_back(widthOf(line));
    widest = std::max(widest, widths.back());
  }
  // Bold strokes reach boldExtra pixels further right and down, so the bitmap grows by that much
  // both ways.
  int width = std::max(1, static_cast<int>(std::ceil(widest)) + boldExtra);
  int height = lineHeight + lineSkip * static_cast<int>(lines.size() - 1) + boldExtra;
  // Empty text has no glyphs, and the cache then returns null and stores nothing. A text of only
  // line breaks has more than one line and still gives a clear bitmap.
  if (lines.size() == 1 && lines[0].empty()) return nullptr;

  // One byte of coverage a pixel, rows from the top down; it becomes the alpha at the end.
  std::vector<uint8_t> coverage(
      static_cast<size_t>(width) * static_cast<size_t>(std::max(height, 1)), 0);
  int column = static_cast<int>(item.anchor) % 3;
  for (size_t l = 0; l < lines.size(); ++l) {
    const auto& line = lines[l];
    float x = column == 0 ? 0 : column == 1 ? (widest - widths[l]) * 0.5f : widest - widths[l];
    int baseline = ascent + lineSkip * static_cast<int>(l);
    for (size_t i = 0; i < line.size(); ++i) {
      int cp = static_cast<int>(line[i]);
      // The fraction of the pen's place goes into the rasteriser and the whole part into left: at
      // x 10.25 the glyph is drawn with a shift of 0.25 and placed from pixel 10.
      float shift = x - std::floor(x);
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      stbtt_GetCodepointBitmapBoxSubpixel(&font, cp, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
      int gw = x1 - x0, gh = y1 - y0;
      // A space has an empty box: nothing is drawn, but the pen still advances below.
      if (gw > 0 && gh > 0) {
        std::vector<uint8_t> glyph(static_cast<size_t>(gw) * static_cast<size_t>(gh));
        stbtt_MakeCodepointBitmapSubpixel(&font, glyph.data(), gw, gh, gw, scale, scale, shift, 0,
                                          cp);
        // The box is relative to the pen and the baseline with y down, so y0 is negative for the
        // part above the baseline.
        int left = static_cast<int>(std::floor(x)) + x0, top = baseline + y0;
        for (int gy = 0; gy < gh; ++gy) {
          int py = top + gy;
          if (py < 0 || py >= height) continue;
          for (int gx = 0; gx < gw; ++gx) {
            uint8_t v = glyph[static_cast<size_t>(gy * gw + gx)];
            if (!v) continue;
            // Bold widens every stroke by boldExtra pixels to the right and downwards, as the
            // desktop's emboldened outlines do (the advances stay those of the regular face).
            for (int by = 0; by <= boldExtra; ++by) {
              int qy = py + by;
              if (qy >= height) continue;
              for (int bx = 0; bx <= boldExtra; ++bx) {
                int px = left + gx + bx;
                if (px < 0 || px >= width) continue;
                uint8_t& dst = coverage[static_cast<size_t>(qy * width + px)];
                // The larger value wins where glyphs or thickened strokes overlap: adding them
                // could overflow the byte, and overwriting would cut into the neighbour's edge.
                dst = std::max(dst, v);
              }
            }
          }
        }
      }
      x += advance(line[i], i + 1 < line.size() ? line[i + 1] : 0);
    }
  }

  auto glyphs = std::make_unique<GlyphBitmap>();
  glyphs->width = width;
  glyphs->height = height;
  glyphs->rgba.resize(coverage.size() * 4);
  for (size_t i = 0; i < coverage.size(); ++i) {
    // Clear pixels are white too: with straight alpha, only the alpha carries the shape.
    glyphs->rgba[i * 4 + 0] = glyphs->rgba[i * 4 + 1] = glyphs->rgba[i * 4 + 2] = 255;
    glyphs->rgba[i * 4 + 3] = coverage[i];
  }
  return Glyphs(glyphs.release());
}

// Frees what Render released from its make_unique, so plain delete is the match.
void SurfaceDeleter::operator()(GlyphSurface* surface) const {
  delete surface;
}

}  // namespace kubrelo
