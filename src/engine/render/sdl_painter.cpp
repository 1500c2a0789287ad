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
    uint64_t id = 0;
  };
  std::unordered_map<std::string, TextEntry> texts;
  uint64_t nextTextId = uint64_t{1} << 62;  // apart from picture ids

  // The software renderer tints, scales and turns pixel by pixel at every blit, on slow paths;
  // a blend of an untinted, unscaled texture is its one fast path. So on a software renderer
  // every picture is prepared once for each size, tint and angle it is drawn at, and kept while
  // it is in use (within a memory budget).
  struct PreparedKey {
    uint64_t source;
    int sx, sy, sw, sh, w, h;
    uint32_t tint;
    int angle, flip;
    bool operator==(const PreparedKey&) const = default;
  };
  struct PreparedHash {
    size_t operator()(const PreparedKey& k) const {
      uint64_t h = k.source * 0x9e3779b97f4a7c15ull;
      for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h, static_cast<int>(k.tint), k.angle, k.flip})
        h = (h ^ static_cast<uint32_t>(v)) * 0x100000001b3ull;
      return static_cast<size_t>(h);
    }
  };
  struct Prepared {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    size_t bytes = 0;
    uint64_t lastUsed = 0;
  };
  bool prepare = false;
  std::unordered_map<PreparedKey, Prepared, PreparedHash> prepared;
  size_t preparedBytes = 0;
  uint64_t paintCount = 0;
  int textsRendered = 0;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  int height = 0;

  ~Impl() {
    for (auto& [key, p] : prepared) SDL_DestroyTexture(p.texture);
    for (auto& [id, t] : textures) SDL_DestroyTexture(t);
    for (auto& [key, e] : texts) SDL_DestroyTexture(e.texture);
    for (auto& [key, f] : fonts) TTF_CloseFont(f);
    if (ttfReady) TTF_Quit();
  }

  SDL_Texture* FromSurface(SDL_Surface* surface) {
    // ARGB8888 is the format SDL's software blitters have fast paths for (and the offscreen
    // surface's): pictures in any other layout would be converted pixel by pixel at every blit.
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, argb);
    if (argb != surface) SDL_FreeSurface(argb);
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
    entry.id = nextTextId++;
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
    if (!item.picture && plain && !prepare) {
      SDL_Color c = ToSdl(item.color);
      SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
      // An opaque fill needs no blending, which the software renderer does pixel by pixel.
      if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
      SDL_RenderFillRectF(renderer, &dst);
      if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      return;
    }
    SDL_Texture* texture = TextureOf(item.picture);
    if (!texture) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    SDL_Rect src{static_cast<int>(std::lround(item.u0 * tw)), static_cast<int>(std::lround(item.v0 * th)),
                 static_cast<int>(std::lround((item.u1 - item.u0) * tw)),
                 static_cast<int>(std::lround((item.v1 - item.v0) * th))};
    if (src.w <= 0 || src.h <= 0) return;
    int flip = (item.flipX ? SDL_FLIP_HORIZONTAL : 0) | (item.flipY ? SDL_FLIP_VERTICAL : 0);
    uint64_t id = (item.picture ? item.picture : Picture::White().get())->id();
    // A plain colour at full opacity covers what is under it: copied, not blended.
    SDL_BlendMode mode = item.additive ? SDL_BLENDMODE_ADD
                         : !item.picture && item.color.a >= 1 && item.rotation == 0 ? SDL_BLENDMODE_NONE
                                                                                  : SDL_BLENDMODE_BLEND;
    Blit(texture, id, src, tw, th, dst, item.rotation, flip, item.color, mode);
  }

  /// Draws (part of) a texture on dst (y down), turned counter-clockwise by degrees and tinted.
  void Blit(SDL_Texture* texture, uint64_t id, SDL_Rect src, int tw, int th, SDL_FRect dst, float degrees,
            int flip, Color tint, SDL_BlendMode mode = SDL_BLENDMODE_BLEND) {
    bool whole = src.x == 0 && src.y == 0 && src.w == tw && src.h == th;
    // The list turns counter-clockwise with y up; SDL turns clockwise with y down: the same sense
    // on screen, so only the sign changes.
    double angle = -degrees;
    if (!prepare) {
      Modulate(texture, tint);
      if (mode == SDL_BLENDMODE_ADD) SDL_SetTextureBlendMode(texture, mode);
      if (degrees == 0 && flip == 0) {
        SDL_RenderCopyF(renderer, texture, whole ? nullptr : &src, &dst);
      } else {
        SDL_RenderCopyExF(renderer, texture, whole ? nullptr : &src, &dst, angle, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
      }
      if (mode == SDL_BLENDMODE_ADD) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      return;
    }
    // Whole pixels from the rounded edges, so that pieces which share an edge (the slices of a
    // sliced image) neither overlap nor leave a gap.
    int x0 = static_cast<int>(std::lround(dst.x)), x1 = static_cast<int>(std::lround(dst.x + dst.w));
    int y0 = static_cast<int>(std::lround(dst.y)), y1 = static_cast<int>(std::lround(dst.y + dst.h));
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    int turn = static_cast<int>(std::lround(angle)) % 360;
    if (turn < 0) turn += 360;
    SDL_Color c = ToSdl(tint);
    PreparedKey key{id, src.x, src.y, src.w, src.h, w, h,
                    (uint32_t{c.r} << 24) | (uint32_t{c.g} << 16) | (uint32_t{c.b} << 8) | c.a, turn, flip};
    auto it = prepared.find(key);
    if (it == prepared.end()) it = prepared.emplace(key, Prepare(texture, whole ? nullptr : &src, w, h, tint, turn, flip)).first;
    Prepared& p = it->second;
    p.lastUsed = paintCount;
    if (!p.texture) return;
    SDL_Rect at{x0, y0, p.w, p.h};
    if (turn != 0) {
      at.x = static_cast<int>(std::lround(dst.x + dst.w * 0.5f - p.w * 0.5f));
      at.y = static_cast<int>(std::lround(dst.y + dst.h * 0.5f - p.h * 0.5f));
    }
    if (mode != SDL_BLENDMODE_BLEND) SDL_SetTextureBlendMode(p.texture, mode);
    SDL_RenderCopy(renderer, p.texture, nullptr, &at);
    if (mode != SDL_BLENDMODE_BLEND) SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
  }

  Prepared Prepare(SDL_Texture* texture, const SDL_Rect* src, int w, int h, Color tint, int turn, int flip) {
    Prepared p;
    double rad = turn * 3.14159265358979323846 / 180.0;
    p.w = turn == 0 ? w : static_cast<int>(std::ceil(std::abs(w * std::cos(rad)) + std::abs(h * std::sin(rad))));
    p.h = turn == 0 ? h : static_cast<int>(std::ceil(std::abs(w * std::sin(rad)) + std::abs(h * std::cos(rad))));
    p.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, p.w, p.h);
    if (!p.texture) return p;
    p.bytes = static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 4;
    preparedBytes += p.bytes;
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    // Drawn once into the prepared texture: tinted, scaled and turned, replacing its clear pixels.
    SDL_Rect clip;
    SDL_bool clipped = SDL_RenderIsClipEnabled(renderer);
    SDL_RenderGetClipRect(renderer, &clip);
    SDL_SetRenderTarget(renderer, p.texture);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    Modulate(texture, tint);
    SDL_Rect dst{(p.w - w) / 2, (p.h - h) / 2, w, h};
    if (turn == 0 && flip == 0) {
      SDL_RenderCopy(renderer, texture, src, &dst);
    } else {
      SDL_RenderCopyEx(renderer, texture, src, &dst, turn, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return p;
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
    SDL_FRect dst{std::round(x), std::round(height - top), static_cast<float>(e->width),
                  static_cast<float>(e->height)};
    Blit(e->texture, e->id, {0, 0, e->width, e->height}, e->width, e->height, dst, 0, 0, item.color);
  }

  void DrawMesh(const DrawItem& item) {
    if (item.indexCount == 0) return;
    SDL_Texture* texture = item.picture ? TextureOf(item.picture) : nullptr;
    if (texture) Modulate(texture, {1, 1, 1, 1});
    SDL_BlendMode mode = item.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (texture) {
      SDL_SetTextureBlendMode(texture, mode);
    } else {
      SDL_SetRenderDrawBlendMode(renderer, mode);
    }
    SDL_RenderGeometry(renderer, texture, vertices.data() + item.firstVertex, static_cast<int>(item.vertexCount),
                       indices.data() + item.firstIndex, static_cast<int>(item.indexCount));
    if (item.additive) {
      if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      } else {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      }
    }
  }

  void EvictPrepared() {
    constexpr size_t kPreparedBudget = size_t{96} << 20;
    if (preparedBytes <= kPreparedBudget) return;
    for (auto it = prepared.begin(); it != prepared.end();) {
      if (it->second.lastUsed != paintCount) {
        preparedBytes -= it->second.bytes;
        SDL_DestroyTexture(it->second.texture);
        it = prepared.erase(it);
      } else {
        ++it;
      }
    }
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
  SDL_RendererInfo info;
  impl_->prepare = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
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
  // The view, rounded to whole pixels; outside it the letterbox bars stay black.
  SDL_Rect view{static_cast<int>(std::lround(list.viewport.x)),
                static_cast<int>(std::lround(list.height - list.viewport.y - list.viewport.height)),
                static_cast<int>(std::lround(list.viewport.width)),
                static_cast<int>(std::lround(list.viewport.height))};
  if (view.x > 0 || view.y > 0 || view.w < list.width || view.h < list.height) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
  }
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
  d.EvictPrepared();
}

}  // namespace kubrelo
