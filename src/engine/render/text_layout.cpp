/*
 * Layout arithmetic taken from the draw item alone, without a font: size, wrap width, cache key
 * and placement. The key holds the rounded size and width that rendering uses, so items that round
 * alike share one entry.
 */
#include "engine/render/text_rasterizer.h"

#include <algorithm>
#include <cmath>

namespace kubrelo {

namespace {
constexpr int kMaxFontPixels = 512;
}  // namespace

int TextPixelSize(const DrawItem& item) {
  return std::clamp(static_cast<int>(std::lround(item.fontPixels)), 1, kMaxFontPixels);
}

int TextWrapWidth(const DrawItem& item) {
  return item.wrap ? std::max(static_cast<int>(std::ceil(item.rect.width)), 1) : 0;
}

std::string TextRasterizer::Key(const DrawItem& item) {
  int column = static_cast<int>(item.anchor) % 3;
  std::string key = item.text;
  key += '\x1f';
  key += std::to_string(TextPixelSize(item)) + ':' + std::to_string(TextWrapWidth(item)) + ':' +
         std::to_string(column) + (item.bold ? "b" : "");
  return key;
}

// The anchor counts row by row from the top left: 5 gives column 2 and row 1, right and middle.
// With y up, a text 20 high in a rectangle at y 100, 40 high, then has its top at 130.
Vec2 TextTopLeft(const DrawItem& item, float width, float height) {
  int column = static_cast<int>(item.anchor) % 3, row = static_cast<int>(item.anchor) / 3;
  float x = column == 0   ? item.rect.x
            : column == 1 ? item.rect.x + (item.rect.width - width) * 0.5f
                          : item.rect.x + item.rect.width - width;
  float top = row == 0   ? item.rect.y + item.rect.height
              : row == 1 ? item.rect.y + (item.rect.height + height) * 0.5f
                         : item.rect.y + height;
  return {std::round(x), std::round(top)};
}

}  // namespace kubrelo
