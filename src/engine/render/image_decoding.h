// Pictures and text glyphs as the raster painter's images. The desktop decodes with SDL_image
// and takes SDL_ttf's glyph surfaces (image_decoding_sdl.cpp); the browser build decodes with
// stb_image and takes the glyph bitmaps of its stb_truetype text (image_decoding_stb.cpp).
#pragma once

#include <string>

#include "engine/core/result.h"
#include "engine/render/raster.h"
#include "engine/render/text_rasterizer.h"

namespace kubrelo {

/// The picture file as a premultiplied image, or why it cannot be read.
Result<raster::Image> DecodePictureFile(const std::string& file);

/// A text's glyphs as a premultiplied image.
raster::Image GlyphsToImage(GlyphSurface& glyphs);

}  // namespace kubrelo
