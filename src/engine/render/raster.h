// Drawing into 32-bit pixels in memory with no library in the way: the painter of the offscreen
// renderer and of a window without a graphics card. Pixels are 0xAARRGGBB words, rows top down.
// Pictures are kept with their colour premultiplied by alpha, so that blending over is one
// multiply a channel and adding light is a saturating add, four pixels at a time where the
// processor has SSE2 (every x86-64 one). Each row of a picture knows its first and last visible
// pixel, so the clear corners of round sprites and glows cost nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace kubrelo::raster {

enum class Blend : uint8_t {
  Copy,  // replaces what is there
  Over,  // blends over it by the source's alpha
  Add,   // adds its light (glows)
};

/// Pixels [x0, x1) x [y0, y1), y down.
struct Rect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  // Inline: the painter cuts every item by every band of rows it reaches.
  Rect Intersect(const Rect& o) const {
    return {x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1,
            y1 < o.y1 ? y1 : o.y1};
  }
};

/// A premultiplied picture.
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  /// Per row, the visible pixels [first, last).
  std::vector<std::pair<int, int>> spans;

  /// Straight-alpha RGBA bytes (rows of pitch bytes) as a premultiplied picture.
  static Image FromRgba(const uint8_t* rgba, int width, int height, int pitch);
  /// Finds each row's visible pixels again after the pixels were written.
  void ComputeSpans();
  size_t bytes() const { return pixels.size() * 4; }
};

/// The pixels drawn into, and the part of them that may change.
struct Canvas {
  uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  int pitch = 0;  // pixels from one row to the next
  Rect clip;
};

/// A colour as a premultiplied pixel.
uint32_t Premultiply(Color c);

/// Whether pictures' rows and shaded shapes are blended eight pixels at a time (AVX2, where the
/// processor has it) rather than four: the same pixels either way. SetWideRows(false) turns it
/// off (to compare the two); it returns false when the processor cannot do what is asked.
bool WideRows();
bool SetWideRows(bool wide);

void Fill(Canvas& canvas, Rect rect, uint32_t premultiplied, Blend blend);

/// Draws the image with its top left corner at (x, y).
void Draw(Canvas& canvas, const Image& image, int x, int y, Blend blend);

/// The part of source scaled to w x h (bilinear), tinted, flipped, then turned counter-clockwise
/// on screen by degrees about its centre into the smallest box that holds it.
Image Transform(const Image& source, Rect part, int w, int h, Color tint, float degrees, bool flipX,
                bool flipY);

/// A triangle corner: position in pixels (y down), premultiplied colour (0..255 a channel) and
/// texture position (0..1 from the top left).
struct Vertex {
  float x, y;
  float r, g, b, a;
  float u, v;
};

/// A triangle or convex quadrilateral made ready to fill: its box, the edges that bound its rows
/// and the planes of its colour (and texture position), worked out once. A painter that draws
/// the frame a band of rows at a time fills the same shape into every band it reaches.
struct Shape {
  Rect box;  // the pixels it may touch
  // The bounds of a row at pixel centre height py: x = slope * py + offset, three on the left
  // (the largest wins) and three on the right (the smallest wins).
  float slope[6], offset[6];
  // Horizontal edges: a row is outside when slope * py + offset is below zero (or zero with a
  // negative slope).
  float flatSlope[2], flatOffset[2];
  int flatCount = 0;
  // Each attribute (B, G, R, A, u, v) at pixel centre (px, py) is base + dx * px + dy * py.
  float base[6], dx[6], dy[6];
  int32_t step[4];         // the colour's change a pixel along a row, 16.16 fixed point
  uint32_t flatColor = 0;  // the one colour of a shape that has it at every corner and no texture
  bool flat = false;
  bool textured = false;
};

/// Prepares the triangle a b c (as DrawTriangle fills it); false when there is nothing to fill.
bool PrepareTriangle(Shape& shape, const Vertex& a, const Vertex& b, const Vertex& c,
                     const Image* texture, Blend blend);

/// Prepares the quadrilateral a b c d (as DrawQuad fills it) as one shape, or as its two
/// triangles when it is not convex: how many of the two were written.
int PrepareQuad(Shape shapes[2], const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d,
                const Image* texture, Blend blend);

/// Fills a prepared shape within the canvas's clip; texture is the one it was prepared with.
void FillShape(Canvas& canvas, const Shape& shape, const Image* texture, Blend blend);

/// Fills a triangle, its colour interpolated between the corners (times the texture's, when it
/// has one, sampled at the nearest texel). Triangles that share an edge cover each of its
/// pixels once, so a strip of them blends without seams.
void DrawTriangle(Canvas& canvas, const Vertex& a, const Vertex& b, const Vertex& c,
                  const Image* texture, Blend blend);

/// Fills the quadrilateral a b c d in one pass when it is convex, its colour (and texture
/// position) on the plane through a, b and c: exact for parallelograms and for the straight
/// pieces of a ribbon, whose ends each have one colour. Any other shape is drawn as the
/// triangles a b c and a c d.
void DrawQuad(Canvas& canvas, const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d,
              const Image* texture, Blend blend);

}  // namespace kubrelo::raster
