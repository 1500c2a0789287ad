/*
 * Turns a draw list into SDL calls. Paint flips the list's upward y to SDL's downward y, fills the
 * view, copies the shared mesh vertices and indices, then hands the items in list order to
 * DrawQuad, DrawText or DrawMesh. Textured quads and texts meet in Blit, and pictures become
 * textures in TextureOf on first use. Tint and blend mode stay set on a texture between draws, so
 * Blit and DrawMesh set the tint anew and leave plain blending behind them.
 */
#include "engine/render/sdl_painter.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <iostream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/regular_file.h"
#include "engine/render/picture.h"
#include "engine/render/text_rasterizer.h"

namespace kubrelo {

namespace {

constexpr size_t kTextCacheLimit = 2048;

// Adding half before the cast rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1 gives
// 255.5, cut to 255.
Uint8 Channel(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Color ToSdl(Color c) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

}  // namespace

// The SDL renderer has to outlive this, because the textures kept here belong to it.
struct SdlPainter::Impl {
  explicit Impl(std::string fontFile) : text(std::move(fontFile)) {}

  SDL_Renderer* renderer = nullptr;
  TextRasterizer text;
  // Keyed by picture id. Entries are not evicted, and a null one records that not even the white
  // square could be made.
  std::unordered_map<uint64_t, SDL_Texture*> textures;
  std::unordered_set<std::string> unreadable;
  struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };
  struct TextEntry {
    std::unique_ptr<SDL_Texture, TextureDeleter> texture;  // white glyphs
    int width = 0, height = 0;
  };
  TextCache<TextEntry> texts{kTextCacheLimit};
  uint64_t paintCount = 0;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  int height = 0;

  ~Impl() {
    for (auto& [id, t] : textures) SDL_DestroyTexture(t);
  }

  // The caller keeps the surface it passed; only the converted copy made here is freed. Null when
  // the conversion or the upload fails.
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

  // A file wins over pixels when a picture has both. The call to itself goes one level deep at
  // most, as the white picture does not fall back to itself.
  SDL_Texture* TextureOf(const Picture* picture) {
    if (!picture) picture = Picture::White().get();
    auto it = textures.find(picture->id());
    if (it != textures.end()) return it->second;
    SDL_Surface* surface = nullptr;
    if (!picture->file().empty()) {
      if (SDL_Surface* loaded =
              IsRegularFile(picture->file()) ? IMG_Load(picture->file().c_str()) : nullptr) {
        surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
      }
      if (!surface && unreadable.insert(picture->file()).second)
        std::cerr << "kubrelo: cannot read the picture " << picture->file() << ": "
                  << IMG_GetError() << "\n";
    } else if (!picture->pixels().empty()) {
      // This surface borrows the picture's pixels instead of copying them, and freeing it leaves
      // them alone. They are only read, despite the const_cast.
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
    // Stored on failure too, so that a bad picture is not loaded again at every frame.
    textures[picture->id()] = texture;
    return texture;
  }

  void Modulate(SDL_Texture* t, Color c) {
    SDL_Color s = ToSdl(c);
    SDL_SetTextureColorMod(t, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(t, s.a);
  }

  // The item's centre counts y from the bottom, SDL's rectangle from the top: with height 600,
  // centre 100 and h 40 the top edge lands at 600 - 120 = 480.
  void DrawQuad(const DrawItem& item) {
    float w = item.size.x, h = item.size.y;
    SDL_FRect dst{item.center.x - w * 0.5f, static_cast<float>(height) - (item.center.y + h * 0.5f),
                  w, h};
    bool plain = item.rotation == 0 && !item.flipX && !item.flipY;
    // An upright rectangle without a picture needs no texture. It relies on the renderer's own
    // blend mode being plain blending, which Paint sets and DrawMesh restores; any other quad
    // without a picture goes on with the white texture.
    if (!item.picture && plain && !item.additive) {
      SDL_Color c = ToSdl(item.color);
      SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(renderer, &dst);
      return;
    }
    SDL_Texture* texture = TextureOf(item.picture);
    if (!texture) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // The picture coordinates become whole texels: on a texture 64 wide, u 0.25 to 0.75 gives x 16
    // and width 32. A part that rounds to no texels, or runs backwards, is dropped below.
    SDL_Rect src{static_cast<int>(std::lround(item.u0 * tw)),
                 static_cast<int>(std::lround(item.v0 * th)),
                 static_cast<int>(std::lround((item.u1 - item.u0) * tw)),
                 static_cast<int>(std::lround((item.v1 - item.v0) * th))};
    if (src.w <= 0 || src.h <= 0) return;
    int flip = (item.flipX ? SDL_FLIP_HORIZONTAL : 0) | (item.flipY ? SDL_FLIP_VERTICAL : 0);
    Blit(texture, src, tw, th, dst, item.rotation, flip, item.color,
         item.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  }

  /// Draws (part of) a texture on dst (y down), turned counter-clockwise by degrees and tinted.
  void Blit(SDL_Texture* texture, SDL_Rect src, int tw, int th, SDL_FRect dst, float degrees,
            int flip, Color tint, SDL_BlendMode mode = SDL_BLENDMODE_BLEND) {
    bool whole = src.x == 0 && src.y == 0 && src.w == tw && src.h == th;
    Modulate(texture, tint);
    // Additive blending is set for this one copy and undone at the end, since the same texture may
    // serve a plain item next.
    if (mode == SDL_BLENDMODE_ADD) SDL_SetTextureBlendMode(texture, mode);
    if (degrees == 0 && flip == 0) {
      SDL_RenderCopyF(renderer, texture, whole ? nullptr : &src, &dst);
    } else {
      // The list turns counter-clockwise with y up; SDL turns clockwise with y down: the same
      // sense on screen, so only the sign changes.
      SDL_RenderCopyExF(renderer, texture, whole ? nullptr : &src, &dst, -degrees, nullptr,
                        static_cast<SDL_RendererFlip>(flip));
    }
    if (mode == SDL_BLENDMODE_ADD) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }

  void DrawText(const DrawItem& item) {
    if (item.text.empty() || item.color.a <= 0 || item.fontPixels < 1) return;
    // The lambda hands the glyph texture to the entry, which destroys it when the entry goes; an
    // empty result stands for a texture that could not be made.
    const TextEntry* e =
        texts.Get(text, item, paintCount, [&](SDL_Surface& glyphs) -> std::optional<TextEntry> {
          SDL_Texture* texture = FromSurface(&glyphs);
          if (!texture) return std::nullopt;
          return TextEntry{std::unique_ptr<SDL_Texture, TextureDeleter>(texture), glyphs.w,
                           glyphs.h};
        });
    if (!e) return;
    Vec2 at = TextTopLeft(item, static_cast<float>(e->width), static_cast<float>(e->height));
    SDL_FRect dst{at.x, height - at.y, static_cast<float>(e->width), static_cast<float>(e->height)};
    Blit(e->texture.get(), {0, 0, e->width, e->height}, e->width, e->height, dst, 0, 0, item.color);
  }

  void DrawMesh(const DrawItem& item) {
    if (item.indexCount == 0) return;
    SDL_Texture* texture = item.picture ? TextureOf(item.picture) : nullptr;
    // Mesh vertices carry their own colours, so a tint left by an earlier quad of the same picture
    // must be reset to white.
    if (texture) Modulate(texture, {1, 1, 1, 1});
    SDL_BlendMode mode = item.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (texture) {
      SDL_SetTextureBlendMode(texture, mode);
    } else {
      SDL_SetRenderDrawBlendMode(renderer, mode);
    }
    // Indices count from the item's first vertex, because the vertex pointer is already moved
    // there: with firstVertex 40, index 2 means vertex 42.
    SDL_RenderGeometry(renderer, texture, vertices.data() + item.firstVertex,
                       static_cast<int>(item.vertexCount), indices.data() + item.firstIndex,
                       static_cast<int>(item.indexCount));
    if (item.additive) {
      if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      } else {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      }
    }
  }
};

SdlPainter::SdlPainter(SDL_Renderer* renderer, std::string fontFile)
    : impl_(std::make_unique<Impl>(std::move(fontFile))) {
  impl_->renderer = renderer;
}

SdlPainter::~SdlPainter() = default;

bool SdlPainter::hasFont() const {
  return impl_->text.hasFont();
}

int SdlPainter::textsRendered() const {
  return impl_->texts.rendered();
}

void SdlPainter::Paint(const DrawList& list) {
  Impl& d = *impl_;
  ++d.paintCount;
  d.height = list.height;
  SDL_Renderer* r = d.renderer;
  SDL_RenderSetClipRect(r, nullptr);
  // Blending is off for the background so that it replaces the last frame instead of mixing with
  // it.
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
      case DrawItem::Kind::Quad:
        d.DrawQuad(item);
        break;
      case DrawItem::Kind::Text:
        d.DrawText(item);
        break;
      case DrawItem::Kind::Mesh:
        d.DrawMesh(item);
        break;
    }
  }
  SDL_RenderSetClipRect(r, nullptr);
  // Comes after the last item, so no entry is dropped between its lookup and its drawing.
  d.texts.Evict(d.paintCount);
}

}  // namespace kubrelo
