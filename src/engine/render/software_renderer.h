// The offscreen software renderer: the same draw list as the window, drawn by the raster painter
// into a surface in memory. It needs no display and no video driver, so headless runs
// can take screenshots and tests can look at pixels.
#pragma once

#include <memory>
#include <string>

#include "engine/core/result.h"
#include "engine/render/draw_list.h"
#include "engine/render/font.h"

struct SDL_Surface;

namespace kubrelo {

class Scene;
class RasterPainter;

class SoftwareRenderer {
 public:
  /// Draws in bands on that many threads (0: one a core, up to 8).
  SoftwareRenderer(int width, int height, std::string fontFile = FindFontFile(), int threads = 0);
  ~SoftwareRenderer();
  SoftwareRenderer(const SoftwareRenderer&) = delete;
  SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

  /// False when the surface could not be made (error() says why).
  bool ok() const { return surface_ != nullptr; }
  const std::string& error() const { return error_; }
  int width() const { return width_; }
  int height() const { return height_; }

  /// Builds the scene's draw list for this surface and draws it.
  void Render(const Scene* scene);
  /// Draws a list that was built for this surface's size.
  void Render(const DrawList& list);
  /// The last list that Render(scene) built.
  const DrawList& drawList() const { return list_; }

  /// The colour at pixel (x, y), counted from the bottom left like screen positions.
  Color PixelAt(int x, int y) const;
  /// Writes the surface as a PNG file.
  Result<void> SavePng(const std::string& path) const;
  SDL_Surface* surface() const { return surface_; }
  RasterPainter& painter() { return *painter_; }

 private:
  int width_, height_;
  SDL_Surface* surface_ = nullptr;
  std::unique_ptr<RasterPainter> painter_;
  DrawList list_;
  std::string error_;
};

}  // namespace kubrelo
