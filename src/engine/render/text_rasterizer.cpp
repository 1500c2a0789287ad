/*
 * Renders a text item into a white surface through SDL_ttf. Render asks Fonts for the font of the
 * item's size and weight; the first request starts the library, and each new size or weight opens
 * the file once. Render then sets the alignment and draws.
 */
#include "engine/render/text_rasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <iostream>
#include <unordered_map>

#include "engine/core/regular_file.h"

namespace kubrelo {

struct TextRasterizer::Fonts {
  std::string file;
  bool ready = false, failed = false;
  std::unordered_map<int, TTF_Font*> open;  // by pixel size * 2 + bold

  // Fonts must be closed while SDL_ttf still runs, so TTF_Quit comes last, and only after a
  // TTF_Init that succeeded.
  ~Fonts() {
    for (auto& [key, font] : open) TTF_CloseFont(font);
    if (ready) TTF_Quit();
  }

  // A failure is final: it is reported once, and later calls return null without trying the file
  // again.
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
    // Size 16 gives 32 for regular and 33 for bold, so the two never share a TTF_Font and the
    // style needs setting only once, on opening.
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

bool TextRasterizer::hasFont() {
  return fonts_->Get(16, false) != nullptr;
}

Glyphs TextRasterizer::Render(const DrawItem& item) {
  TTF_Font* font = fonts_->Get(TextPixelSize(item), item.bold);
  if (!font) return nullptr;
  int column = static_cast<int>(item.anchor) % 3;
  // The alignment is state of the kept font, which the item before may have set differently, so it
  // is set before each render.
  TTF_SetFontWrappedAlign(font, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                              : TTF_WRAPPED_ALIGN_RIGHT);
  return Glyphs(TTF_RenderUTF8_Blended_Wrapped(font, item.text.c_str(), {255, 255, 255, 255},
                                               static_cast<Uint32>(TextWrapWidth(item))));
}

void SurfaceDeleter::operator()(SDL_Surface* surface) const {
  SDL_FreeSurface(surface);
}
}  // namespace kubrelo
