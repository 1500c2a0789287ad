/*
 * Makes raster images from PNG files and from glyph bitmaps, both as RGBA rows without padding.
 */
#include "engine/render/image_decoding.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_FALLBACK
#include <stb/stb_image.h>

namespace kubrelo {

Result<raster::Image> DecodePictureFile(const std::string& file) {
  int width = 0, height = 0, channels = 0;
  // The final 4 has stb expand any picture to four channels, so a row is width * 4 bytes whatever
  // the file holds.
  stbi_uc* rgba = stbi_load(file.c_str(), &width, &height, &channels, 4);
  if (!rgba) return Fail(stbi_failure_reason() ? stbi_failure_reason() : "not a readable PNG");
  raster::Image image = raster::Image::FromRgba(rgba, width, height, width * 4);
  stbi_image_free(rgba);
  return image;
}

raster::Image GlyphsToImage(GlyphSurface& glyphs) {
  return raster::Image::FromRgba(glyphs.rgba.data(), glyphs.width, glyphs.height, glyphs.width * 4);
}

}  // namespace kubrelo
