/*
 * Owns a 32-bit surface in memory and has the raster painter fill it from a draw list, either one
 * built here from a scene or one handed in. A failed construction leaves the surface and painter
 * empty and the reason in error_. Drawing then does nothing, and SavePng returns that reason.
 */
#include "engine/render/software_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/render/raster_painter.h"

namespace kubrelo {

SoftwareRenderer::SoftwareRenderer(int width, int height, std::string fontFile, int threads)
    : width_(width), height_(height) {
  if (width <= 0 || height <= 0) {
    error_ = "the picture size must be positive";
    return;
  }
  // ARGB8888: the raster painter's own layout.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    error_ = std::string("cannot make a ") + std::to_string(width) + " x " +
             std::to_string(height) + " surface: " + SDL_GetError();
    return;
  }
  painter_ = std::make_unique<RasterPainter>(std::move(fontFile), threads);
}

SoftwareRenderer::~SoftwareRenderer() {
  if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareRenderer::Render(const Scene* scene) {
  BuildDrawList(scene, width_, height_, &list_);
  Render(list_);
}

void SoftwareRenderer::Render(const DrawList& list) {
  if (!ok()) return;
  // The pitch counts bytes and a pixel takes four, so this passes the row length in pixels.
  painter_->Paint(list, static_cast<uint32_t*>(surface_->pixels), width_, height_,
                  surface_->pitch / 4);
}

Color SoftwareRenderer::PixelAt(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  // Surface rows run from the top, so y 0 of a picture 100 high reads row 99.
  const auto* row =
      static_cast<const uint8_t*>(surface_->pixels) + (height_ - 1 - y) * surface_->pitch;
  uint32_t pixel;
  std::memcpy(&pixel, row + x * 4, 4);
  Uint8 r, g, b, a;
  SDL_GetRGBA(pixel, surface_->format, &r, &g, &b, &a);
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

Result<void> SoftwareRenderer::SavePng(const std::string& path) const {
  if (!ok()) return Fail(error_);
  if (IMG_SavePNG(surface_, path.c_str()) != 0)
    return Fail("cannot write " + path + ": " + IMG_GetError());
  return Ok();
}

}  // namespace kubrelo
