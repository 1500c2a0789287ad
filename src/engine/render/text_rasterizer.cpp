#include "engine/render/text_rasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <unordered_map>

#include "engine/core/regular_file.h"

namespace kubrelo {

namespace {
constexpr int kMaxFontPixels = 512;

int PixelsOf(const DrawItem& item) { return std::clamp(static_cast<int>(std::lround(item.fontPixels)), 1, kMaxFontPixels); }
int WrapOf(const DrawItem& item) { return item.wrap ? std::max(static_cast<int>(std::ceil(item.rect.width)), 1) : 0; }
}  // namespace

struct TextRasterizer::Fonts {
  std::string file;
  bool ready = false, failed = false;
  std::unordered_map<int, TTF_Font*> open;  // by pixel size * 2 + bold

  ~Fonts() {
    for (auto& [key, font] : open) TTF_CloseFont(font);
    if (ready) TTF_Quit();
  }

  TTF_Font* Get(int pixels, bool bold) {
    if (failed || file.empty()) return nullptr;
    if (!ready) {
      if (TTF_Init() != 0) {
        std::cerr << "kubrelo: cannot start the font renderer: " << TTF_GetError() << "\n";
        failed = true;
        return nullptr;
      }
      ready = true;
    }
    int key = pixels * 2 + (bold ? 1 : 0);
    auto it = open.find(key);
    if (it != open.end()) return it->second;
    TTF_Font* font = IsRegularFile(file) ? TTF_OpenFont(file.c_str(), pixels) : nullptr;
    if (!font) {
      std::cerr << "kubrelo: cannot open the font " << file << ": " << TTF_GetError() << "\n";
      failed = true;
      return nullptr;
    }
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    open[key] = font;
    return font;
  }
};

TextRasterizer::TextRasterizer(std::string fontFile) : fonts_(std::make_unique<Fonts>()) {
  fonts_->file = std::move(fontFile);
}

TextRasterizer::~TextRasterizer() = default;

bool TextRasterizer::hasFont() { return fonts_->Get(16, false) != nullptr; }

std::string TextRasterizer::Key(const DrawItem& item) {
  int column = static_cast<int>(item.anchor) % 3;
  std::string key = item.text;
  key += '\x1f';
  key += std::to_string(PixelsOf(item)) + ':' + std::to_string(WrapOf(item)) + ':' + std::to_string(column) +
         (item.bold ? "b" : "");
  return key;
}

Glyphs TextRasterizer::Render(const DrawItem& item) {
  TTF_Font* font = fonts_->Get(PixelsOf(item), item.bold);
  if (!font) return nullptr;
  int column = static_cast<int>(item.anchor) % 3;
  TTF_SetFontWrappedAlign(font, column == 0 ? TTF_WRAPPED_ALIGN_LEFT
                                : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                              : TTF_WRAPPED_ALIGN_RIGHT);
  return Glyphs(TTF_RenderUTF8_Blended_Wrapped(font, item.text.c_str(), {255, 255, 255, 255},
                                               static_cast<Uint32>(WrapOf(item))));
}

void SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

Vec2 TextTopLeft(const DrawItem& item, float width, float height) {
  int column = static_cast<int>(item.anchor) % 3, row = static_cast<int>(item.anchor) / 3;
  float x = column == 0 ? item.rect.x
            : column == 1 ? item.rect.x + (item.rect.width - width) * 0.5f
                          : item.rect.x + item.rect.width - width;
  float top = row == 0 ? item.rect.y + item.rect.height
              : row == 1 ? item.rect.y + (item.rect.height + height) * 0.5f
                         : item.rect.y + height;
  return {std::round(x), std::round(top)};
}

}  // namespace kubrelo
