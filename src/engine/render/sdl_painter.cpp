#include "engine/render/sdl_painter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <iostream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/picture.h"

namespace kubrelo {

namespace {

constexpr size_t kTextCacheLimit = 2048;
constexpr int kMaxFontPixels = 512;

Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

}  // namespace

struct SdlPainter::Impl {
  SDL_Renderer* renderer;
  std::string fontFile;
  bool ttfReady = false;
  bool fontFailed = false;
  std::unordered_map<uint64_t, SDL_Texture*> textures;
  std::unordered_set<std::string> unreadable;
  std::unordered_map<int, TTF_Font*> fonts;  // by pixel size * 2 + bold
  struct TextEntry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
  };
  std::unordered_map<std::string, TextEntry> texts;
  uint64_t paintCount = 0;
  int textsRendered = 0;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  int height = 0;

  ~Impl() {
    for (auto& [id, t] : textures) SDL_DestroyTexture(t);
    for (auto& [key, e] : texts) SDL_DestroyTexture(e.texture);
    for (auto& [key, f] : fonts) TTF_CloseFont(f);
    if (ttfReady) TTF_Quit();
  }

  SDL_Texture* FromSurface(SDL_Surface* surface) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface);
    if (t) {
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
  }

  SDL_Texture* TextureOf(const Picture* picture) {
    if (!picture) picture = Picture::White().get();
    auto it = textures.find(picture->id());
    if (it != textures.end()) return it->second;
    SDL_Surface* surface = nullptr;
    if (!picture->file().empty()) {
      if (SDL_Surface* loaded = IMG_Load(picture->file().c_str())) {
        surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
      }
      if (!surface && unreadable.insert(picture->file()).second)
        std::cerr << "kubrelo: cannot read the picture " << picture->file() << ": " << IMG_GetError() << "\n";
    } else if (!picture->pixels().empty()) {
      surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture->pixels().data()),
                                                   picture->width(), picture->height(), 32,
                                                   picture->width() * 4, SDL_PIXELFORMAT_RGBA32);
    }
    SDL_Texture* texture = nullptr;
    if (surface) {
      texture = FromSurface(surface);
      SDL_FreeSurface(surface);
    }
    // An unreadable picture shows as the white square, like a missing one.
    if (!texture && picture != Picture::White().get()) texture = TextureOf(Picture::White().get());
    textures[picture->id()] = texture;
    return texture;
  }

  TTF_Font* FontOf(int pixels, bool bold) {
    if (fontFailed || fontFile.empty()) return nullptr;
    if (!ttfReady) {
      if (TTF_Init() != 0) {
        std::cerr << "kubrelo: cannot start the font renderer: " << TTF_GetError() << "\n";
        fontFailed = true;
        return nullptr;
      }
      ttfReady = true;
    }
    int key = pixels * 2 + (bold ? 1 : 0);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontFile.c_str(), pixels);
    if (!font) {
      std::cerr << "kubrelo: cannot open the font " << fontFile << ": " << TTF_GetError() << "\n";
      fontFailed = true;
      return nullptr;
    }
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    fonts[key] = font;
    return font;
  }

  const TextEntry* TextOf(const DrawItem& item) {
    int pixels = std::clamp(static_cast<int>(std::lround(item.fontPixels)), 1, kMaxFontPixels);
    int wrap = item.wrap ? std::max(static_cast<int>(std::ceil(item.rect.width)), 1) : 0;
    int column = static_cast<int>(item.anchor) % 3;
    std::string key = item.text;
    key += '\x1f';
    key += std::to_string(pixels) + ':' + std::to_string(wrap) + ':' + std::to_string(column) + (item.bold ? "b" : "");
    auto it = texts.find(key);
    if (it != texts.end()) {
      it->second.lastUsed = paintCount;
      return &it->second;
    }
    TTF_Font* font = FontOf(pixels, item.bold);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, column == 0 ? TTF_WRAPPED_ALIGN_LEFT
                                  : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                : TTF_WRAPPED_ALIGN_RIGHT);
    // White glyphs: the item's colour is applied as a colour and alpha modulation.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, item.text.c_str(), {255, 255, 255, 255},
                                                          static_cast<Uint32>(wrap));
    if (!surface) return nullptr;
    TextEntry entry;
    entry.texture = FromSurface(surface);
    entry.width = surface->w;
    entry.height = surface->h;
    entry.lastUsed = paintCount;
    SDL_FreeSurface(surface);
    if (!entry.texture) return nullptr;
    ++textsRendered;
    return &texts.emplace(std::move(key), entry).first->second;
  }

  void Modulate(SDL_Texture* t, Color c) {
    SDL_Color s = ToSdl(c);
    SDL_SetTextureColorMod(t, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(t, s.a);
  }

  void DrawQuad(const DrawItem& item) {
    float w = item.size.x, h = item.size.y;
    SDL_FRect dst{item.center.x - w * 0.5f, static_cast<float>(height) - (item.center.y + h * 0.5f), w, h};
    bool plain = item.rotation == 0 && !item.flipX && !item.flipY;
    if (!item.picture && plain) {
      SDL_Color c = ToSdl(item.color);
      SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(renderer, &dst);
      return;
    }
    SDL_Texture* texture = TextureOf(item.picture);
    if (!texture) return;
    Modulate(texture, item.color);
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    SDL_Rect src{static_cast<int>(std::lround(item.u0 * tw)), static_cast<int>(std::lround(item.v0 * th)),
                 static_cast<int>(std::lround((item.u1 - item.u0) * tw)),
                 static_cast<int>(std::lround((item.v1 - item.v0) * th))};
    if (src.w <= 0 || src.h <= 0) return;
    bool whole = src.x == 0 && src.y == 0 && src.w == tw && src.h == th;
    if (plain) {
      SDL_RenderCopyF(renderer, texture, whole ? nullptr : &src, &dst);
    } else {
      int flip = (item.flipX ? SDL_FLIP_HORIZONTAL : 0) | (item.flipY ? SDL_FLIP_VERTICAL : 0);
      // The list turns counter-clockwise with y up; SDL turns clockwise with y down: the same sense
      // on screen, so only the sign changes.
      SDL_RenderCopyExF(renderer, texture, whole ? nullptr : &src, &dst, -item.rotation, nullptr,
                        static_cast<SDL_RendererFlip>(flip));
    }
  }

  void DrawText(const DrawItem& item) {
    if (item.text.empty() || item.color.a <= 0 || item.fontPixels < 1) return;
    const TextEntry* e = TextOf(item);
    if (!e) return;
    int column = static_cast<int>(item.anchor) % 3, row = static_cast<int>(item.anchor) / 3;
    float x = column == 0 ? item.rect.x
              : column == 1 ? item.rect.x + (item.rect.width - e->width) * 0.5f
                            : item.rect.x + item.rect.width - e->width;
    float top = row == 0 ? item.rect.y + item.rect.height
                : row == 1 ? item.rect.y + (item.rect.height + e->height) * 0.5f
                           : item.rect.y + e->height;
    // Whole pixels keep the glyphs sharp.
    SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(height - top)), e->width, e->height};
    Modulate(e->texture, item.color);
    SDL_RenderCopy(renderer, e->texture, nullptr, &dst);
  }

  void DrawMesh(const DrawItem& item) {
    if (item.indexCount == 0) return;
    SDL_Texture* texture = item.picture ? TextureOf(item.picture) : nullptr;
    if (texture) Modulate(texture, {1, 1, 1, 1});
    SDL_RenderGeometry(renderer, texture, vertices.data() + item.firstVertex, static_cast<int>(item.vertexCount),
                       indices.data() + item.firstIndex, static_cast<int>(item.indexCount));
  }

  void EvictTexts() {
    if (texts.size() <= kTextCacheLimit) return;
    for (auto it = texts.begin(); it != texts.end();) {
      if (it->second.lastUsed != paintCount) {
        SDL_DestroyTexture(it->second.texture);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
  }
};

SdlPainter::SdlPainter(SDL_Renderer* renderer, std::string fontFile) : impl_(std::make_unique<Impl>()) {
  impl_->renderer = renderer;
  impl_->fontFile = std::move(fontFile);
}

SdlPainter::~SdlPainter() = default;

bool SdlPainter::hasFont() const { return impl_->FontOf(16, false) != nullptr; }

int SdlPainter::textsRendered() const { return impl_->textsRendered; }

void SdlPainter::Paint(const DrawList& list) {
  Impl& d = *impl_;
  ++d.paintCount;
  d.height = list.height;
  SDL_Renderer* r = d.renderer;
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  // The view, rounded to whole pixels; outside it the letterbox bars stay black.
  SDL_Rect view{static_cast<int>(std::lround(list.viewport.x)),
                static_cast<int>(std::lround(list.height - list.viewport.y - list.viewport.height)),
                static_cast<int>(std::lround(list.viewport.width)),
                static_cast<int>(std::lround(list.viewport.height))};
  SDL_Color bg = ToSdl(list.background);
  SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
  SDL_RenderFillRect(r, &view);
  SDL_RenderSetClipRect(r, &view);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);

  d.vertices.resize(list.vertices.size());
  for (size_t i = 0; i < list.vertices.size(); ++i) {
    const DrawVertex& v = list.vertices[i];
    // SDL refuses texture coordinates outside 0..1; rounding can leave them a hair beyond.
    d.vertices[i] = {{v.position.x, static_cast<float>(list.height) - v.position.y},
                     ToSdl(v.color),
                     {std::clamp(v.uv.x, 0.0f, 1.0f), std::clamp(v.uv.y, 0.0f, 1.0f)}};
  }
  d.indices.assign(list.indices.begin(), list.indices.end());

  for (const DrawItem& item : list.items) {
    switch (item.kind) {
      case DrawItem::Kind::Quad: d.DrawQuad(item); break;
      case DrawItem::Kind::Text: d.DrawText(item); break;
      case DrawItem::Kind::Mesh: d.DrawMesh(item); break;
    }
  }
  SDL_RenderSetClipRect(r, nullptr);
  d.EvictTexts();
}

}  // namespace kubrelo
