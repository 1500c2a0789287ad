// The application icon as the desktop wants it: the generated 512 x 512 picture scaled down to
// each of the hicolor theme's sizes, and a scalable SVG of the same picture.
#pragma once

#include <string>
#include <vector>

#include "assetgen/assetgen.h"
#include "assetgen/image.h"

namespace kubrelo::assetgen {

/// The square sizes of the hicolor icon theme the game ships an icon in.
const std::vector<int>& AppIconSizes();

/// `img` scaled down to size x size by averaging the pixels each output pixel covers.
Image ScaleDown(const Image& img, int size);

/// The icon drawn as SVG: the background, five blocks in palette colours, the aim guide and the
/// ball with its glow, laid out as in the picture.
std::string AppIconSvg(const AssetSet& set);

/// Writes DIR/hicolor/NxN/apps/kubrelo.png for every size and
/// DIR/hicolor/scalable/apps/kubrelo.svg.
void WriteAppIcons(const AssetSet& set, const std::string& dir);

}  // namespace kubrelo::assetgen
