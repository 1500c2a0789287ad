// Text to pixels with the game's font (SDL_ttf): white glyphs on clear pixels, laid out as a text
// item asks (pixel size, wrap width, alignment, bold). The painters colour them when they draw.
// One font is opened per pixel size and style and kept.
#pragma once

#include <memory>
#include <string>

#include "engine/render/draw_list.h"

struct SDL_Surface;

namespace kubrelo {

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
  /// The text item's glyphs as a new surface (the caller frees it); null when there is no font.
  SDL_Surface* Render(const DrawItem& item);

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

}  // namespace kubrelo
