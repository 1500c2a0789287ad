/*
 * Turns SDL surfaces, whether loaded from a picture file or handed over as glyphs, into raster
 * images through one shared conversion.
 */
#include "engine/render/image_decoding.h"

#include <SDL.h>
#include <SDL_image.h>

namespace kubrelo {

namespace {

/// A surface of any layout as a premultiplied image.
raster::Image ImageOf(SDL_Surface* surface) {
  // RGBA32 means bytes in the order R, G, B, A on any machine, the layout FromRgba is given.
  SDL_Surface* rgba = surface->format->format == SDL_PIXELFORMAT_RGBA32
                          ? surface
                          : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return {};
  raster::Image image = raster::Image::FromRgba(static_cast<const uint8_t*>(rgba->pixels), rgba->w,
                                                rgba->h, rgba->pitch);
  // Only the converted copy is freed here; the surface passed in stays the caller's.
  if (rgba != surface) SDL_FreeSurface(rgba);
  return image;
}

}  // namespace

Result<raster::Image> DecodePictureFile(const std::string& file) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return Fail(IMG_GetError());
  raster::Image image = ImageOf(loaded);
  SDL_FreeSurface(loaded);
  return image;
}

raster::Image GlyphsToImage(GlyphSurface& glyphs) {
  return ImageOf(&glyphs);
}

}  // namespace kubrelo
