// Pictures and text glyphs as the raster painter's images. The desktop decodes with SDL_image
// and takes SDL_ttf's glyph surfaces (image_decoding_sdl.cpp); the browser build decodes with
// stb_image and takes the glyph bitmaps of its stb_truetype text (image_decoding_stb.cpp).
#pragma once

#include <string>

#include "engine/render/raster.h"
#include "engine/render/text_rasterizer.h"

namespace kubrelo {

/// The picture file as a premultiplied image; empty, with the reason in *error, when it cannot
/// be read.
raster::Image DecodePictureFile(const std::string& file, std::string* error);

/// A text's glyphs as a premultiplied image.
raster::Image GlyphsToImage(GlyphSurface& glyphs);

}  // namespace kubrelo
