// Text to pixels with the game's font (SDL_ttf on the desktop, stb_truetype in the browser, where
// text_rasterizer_stb.cpp stands for text_rasterizer.cpp): white glyphs on clear pixels, laid out
// as a text item asks (pixel size, wrap width, alignment, bold). The painters colour them when
// they draw. One font is opened per pixel size and style and kept.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.h"

#ifndef KUBRELO_STB_TEXT
struct SDL_Surface;
#endif

namespace kubrelo {

#ifdef KUBRELO_STB_TEXT
/// The browser build's glyphs (stb_truetype): straight-alpha RGBA rows, width * 4 bytes each.
struct GlyphBitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};
using GlyphSurface = GlyphBitmap;
#else
using GlyphSurface = ::SDL_Surface;
#endif

struct SurfaceDeleter {
  void operator()(GlyphSurface* surface) const;
};
/// A text's glyphs: white on clear pixels, 32 bits a pixel.
using Glyphs = std::unique_ptr<GlyphSurface, SurfaceDeleter>;

class TextRasterizer {
 public:
  explicit TextRasterizer(std::string fontFile);
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  /// Whether text can be drawn (the font opens).
  bool hasFont();
  /// What makes two text items look the same: their text and layout, not their colour.
  static std::string Key(const DrawItem& item);
  /// The text item's glyphs; null when there is no font.
  Glyphs Render(const DrawItem& item);

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

/// The text item's font size in whole pixels (1 to 512).
int TextPixelSize(const DrawItem& item);
/// The width its lines wrap at, in pixels; 0 when it does not wrap.
int TextWrapWidth(const DrawItem& item);

/// Where a text of that size in pixels sits in its item's rectangle, by the item's anchor: its
/// left edge and its top (screen pixels, y up), whole pixels so that the glyphs stay sharp.
Vec2 TextTopLeft(const DrawItem& item, float width, float height);

/// The texts of recent frames, by their look, each with what a painter made of its glyphs (a
/// texture, ready pixels). Past `limit` texts, those not drawn in the current frame are dropped.
template <class Entry>
class TextCache {
 public:
  explicit TextCache(size_t limit = 2048) : limit_(limit) {}

  /// The entry for the item's look, kept or made now by make(GlyphSurface& glyphs), which returns
  /// std::optional<Entry> (none: nothing can be drawn). Null when there is nothing to draw.
  template <class Make>
  const Entry* Get(TextRasterizer& rasterizer, const DrawItem& item, uint64_t frame, Make&& make) {
    std::string key = TextRasterizer::Key(item);
    auto it = slots_.find(key);
    if (it == slots_.end()) {
      Glyphs glyphs = rasterizer.Render(item);
      if (!glyphs) return nullptr;
      std::optional<Entry> made = make(*glyphs);
      if (!made) return nullptr;
      ++rendered_;
      it = slots_.emplace(std::move(key), Slot{std::move(*made), frame}).first;
    }
    it->second.lastUsed = frame;
    return &it->second.entry;
  }

  /// Drops the texts not drawn in this frame once there are more than the limit.
  void Evict(uint64_t frame) {
    if (slots_.size() > limit_)
      std::erase_if(slots_, [&](const auto& s) { return s.second.lastUsed != frame; });
  }

  /// Texts rendered into glyphs so far (the rest came from the cache).
  int rendered() const { return rendered_; }

 private:
  struct Slot {
    Entry entry;
    uint64_t lastUsed;
  };
  std::unordered_map<std::string, Slot> slots_;
  size_t limit_;
  int rendered_ = 0;
};

}  // namespace kubrelo
