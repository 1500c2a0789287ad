// RasterPainter: draws a draw list into 32-bit pixels in memory (0xAARRGGBB, rows top down) with
// the raster routines: the offscreen renderer's painter, and the window's when there is no
// graphics card. Every picture is scaled, tinted and turned once for each way it is drawn and
// kept while in use, so a frame is mostly plain blends of ready pixels; texts are kept the same
// way, so a frame of unchanged labels renders no glyphs. The frame is drawn in bands of rows
// that fit a core's cache, several at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/draw_list.h"
#include "engine/render/font.h"

namespace kubrelo {

class RasterPainter {
 public:
  /// Text needs the font file; without one, no text shows. The frame is drawn in bands of rows
  /// by that many threads (0: one a core, up to 8).
  explicit RasterPainter(std::string fontFile = FindFontFile(), int threads = 0);
  ~RasterPainter();
  RasterPainter(const RasterPainter&) = delete;
  RasterPainter& operator=(const RasterPainter&) = delete;

  /// Clears the pixels (width x height, pitch pixels from row to row) and draws the list, which
  /// was built for that size (what falls outside them is cut off).
  void Paint(const DrawList& list, uint32_t* pixels, int width, int height, int pitch);

  bool hasFont() const;
  /// Texts rendered into pixels so far (the rest came from the cache).
  int textsRendered() const;
  /// Stacks kept: pictures drawn over one another at nearly one place (a ball's parts), made
  /// into one picture after the first frame that shows them, and drawn as one from then on.
  size_t stacks() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kubrelo
