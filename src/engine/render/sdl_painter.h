// SdlPainter: draws a draw list with the desktop window's SDL renderer on the graphics card
// (without one, the window draws with the raster painter). It keeps what it made for earlier
// frames: one texture per picture, one font per pixel size, and the texture of every recently drawn
// text, so that a frame of unchanged labels renders no glyphs.
#pragma once

#include <memory>
#include <string>

#include "engine/render/draw_list.h"
#include "engine/render/font.h"

struct SDL_Renderer;

namespace kubrelo {

class SdlPainter {
 public:
  /// Draws with the renderer (not owned). Text needs the font file; without one, no text shows.
  explicit SdlPainter(SDL_Renderer* renderer, std::string fontFile = FindFontFile());
  ~SdlPainter();
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  /// Clears the target and draws the list; the caller presents (or reads) the result.
  void Paint(const DrawList& list);

  bool hasFont() const;
  /// Texts rendered into textures so far (the rest came from the cache).
  int textsRendered() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kubrelo
