// PNG and 8-bit conversion. Every picture is written as 8-bit RGBA with straight (not
// premultiplied) alpha, non-interlaced, which SDL2_image (IMG_Load) reads as is. The encoder is
// our own (zlib for the deflate stream) so that the bytes depend on nothing but the pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assetgen/image.h"

namespace kubrelo::assetgen {

/// Straight-alpha RGBA8 pixels, rows top to bottom. Fully transparent pixels take the colour of
/// their nearest visible neighbours, so a filtered edge in the game shows no dark fringe.
/// `dither` adds a tiny fixed pattern before rounding, against banding in wide gradients.
std::vector<uint8_t> ToRgba8(const Image& img, bool dither = false);

/// A complete PNG file for RGBA8 pixels.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);

/// Writes `img` to `path` as PNG, creating parent folders. Throws std::runtime_error on failure.
void WritePng(const std::string& path, const Image& img, bool dither = false);

/// Writes raw bytes, creating parent folders. Throws std::runtime_error on failure.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteFile(const std::string& path, const std::string& text);

}  // namespace kubrelo::assetgen
