/*
 * Splits the work into two parts: the constructors do the slow preparation, and BareWorld::Frame
 * and the two Paint methods then do little beyond stepping or drawing. Both painters turn each
 * draw list into a flat sequence of ready operations, kept in the list's order, and Paint(i)
 * replays the sequence made from list i. Pictures, fonts and prepared images are cached in a store
 * owned by the painter, and the operations hold plain pointers into it, so the store has to
 * outlive them. World coordinates have y pointing up and the surface has y pointing down, so each
 * position is flipped against the height during preparation.
 */
#include "bare_frame.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <box2d/box2d.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/render/font.h"
#include "engine/render/picture.h"
#include "engine/render/raster.h"

namespace kubrelo::bench {

namespace {
constexpr double kStep = 0.02;
constexpr double kFrame = 1.0 / 60.0;

// Clamps before scaling, since a value outside 0 to 1 would not fit in a Uint8. Adding 0.5 makes
// the cast round to nearest: 0.5 gives 127.5 + 0.5 = 128.
Uint8 Channel(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

BareWorld::BareWorld(const std::vector<BoxShape>& boxes, float ballRadius, float bounciness,
                     float friction)
    : world_(std::make_unique<b2World>(b2Vec2(0, 0))),
      radius_(ballRadius),
      bounciness_(bounciness),
      friction_(friction) {
  for (const BoxShape& box : boxes) {
    // The body type is left at Box2D's default, static, so the boxes never move and their density
    // of 0 does no harm.
    b2BodyDef def;
    def.position.Set(box.center.x, box.center.y);
    def.angle = box.rotation * static_cast<float>(M_PI) / 180.0f;
    b2Body* body = world_->CreateBody(&def);
    b2PolygonShape shape;
    // SetAsBox takes half extents, so a box 2 wide and 1 high is passed as 1 and 0.5.
    shape.SetAsBox(box.size.x / 2, box.size.y / 2);
    body->CreateFixture(&shape, 0);
  }
}

// Defined here, where b2World is a complete type, because the unique_ptr has to delete it. The
// world frees its bodies itself, so the pointers in balls_ need no cleanup.
BareWorld::~BareWorld() = default;

// Can be called again to restart the balls: bodies are created only while there are too few, and
// the existing ones are just moved and given their new velocity. The clock in time_ and steps_
// runs on across a restart.
void BareWorld::Place(const std::vector<BallStart>& balls) {
  while (balls_.size() < balls.size()) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.bullet = true;
    def.fixedRotation = true;
    b2Body* body = world_->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = radius_;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1;
    fixture.restitution = bounciness_;
    // Box2D treats slow impacts as inelastic below this speed; zero lets the bounciness apply to
    // gentle contacts too.
    fixture.restitutionThreshold = 0;
    fixture.friction = friction_;
    // Fixtures sharing a negative group never collide. The boxes keep the default group 0, so
    // balls still hit them.
    fixture.filter.groupIndex = -1;  // balls pass through each other, as in the game
    body->CreateFixture(&fixture);
    balls_.push_back(body);
  }
  for (size_t i = 0; i < balls.size(); ++i) {
    balls_[i]->SetTransform(b2Vec2(balls[i].position.x, balls[i].position.y), 0);
    balls_[i]->SetLinearVelocity(b2Vec2(balls[i].velocity.x, balls[i].velocity.y));
    // Box2D does not simulate a sleeping body, and setting a zero velocity would not wake it.
    balls_[i]->SetAwake(true);
  }
}

void BareWorld::Frame() {
  time_ += kFrame;
  // Steps are counted against total time, so the remainder of a frame carries over. Frame 1 ends
  // at 0.0167 and runs no step, frame 2 ends at 0.0333 and runs the one due at 0.02, and by frame
  // 6, at 0.1, five steps have run. The 1e-9 keeps rounding in the summed time from pushing a step
  // that falls exactly on a frame's end into the next frame.
  while (static_cast<double>(steps_ + 1) * kStep <= time_ + 1e-9) {
    world_->Step(static_cast<float>(kStep), 8, 3);
    ++steps_;
  }
}

int BareWorld::bodyCount() const {
  return world_->GetBodyCount();
}

// One prepared draw call. With mesh set, the vertices and indices are drawn and `at` is ignored;
// otherwise the texture is copied to `at`. The texture is borrowed from Textures.
struct BarePainter::Blit {
  SDL_Texture* texture = nullptr;
  SDL_Rect at{};
  bool mesh = false;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
};

// Caches used while preparing, and the owner of what they hold. The textures in baked, texts and
// whole are also entered in `all`, through which the destructor frees each of them once.
struct BarePainter::Textures {
  std::unordered_map<uint64_t, SDL_Surface*> pictures;
  std::map<std::tuple<uint64_t, int, int, uint32_t, int, int, int, int, bool>, SDL_Texture*> baked;
  std::map<std::tuple<std::string, int, bool>, SDL_Texture*> texts;
  std::map<int, TTF_Font*> fonts;
  std::unordered_map<uint64_t, SDL_Texture*> whole;
  std::vector<SDL_Texture*> all;
};

BarePainter::BarePainter(const std::vector<DrawList>& lists, int width, int height)
    : textures_(std::make_unique<Textures>()) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  // The software renderer draws straight into surface_, so the surface must live as long as the
  // renderer.
  renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  if (!renderer_) throw std::runtime_error(SDL_GetError());
  if (!TTF_WasInit()) TTF_Init();
  std::string fontFile = FindFontFile();
  Textures& t = *textures_;

  auto pictureSurface = [&](const Picture* picture) -> SDL_Surface* {
    if (!picture) picture = Picture::White().get();
    auto it = t.pictures.find(picture->id());
    if (it != t.pictures.end()) return it->second;
    SDL_Surface* s = nullptr;
    if (!picture->file().empty()) {
      if (SDL_Surface* loaded = IMG_Load(picture->file().c_str())) {
        s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
      }
    }
    if (!s && !picture->pixels().empty()) {
      // This surface only wraps the picture's own memory, which is why the const_cast is needed.
      // The conversion makes a separate copy, and freeing the view leaves the picture's pixels
      // alone.
      SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<uint8_t*>(picture->pixels().data()), picture->width(), picture->height(), 32,
          picture->width() * 4, SDL_PIXELFORMAT_RGBA32);
      s = SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(view);
    }
    if (!s) {  // a picture we cannot read here: a white one of its size stands in
      s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, picture->width()),
                                         std::max(1, picture->height()), 32,
                                         SDL_PIXELFORMAT_ARGB8888);
      SDL_FillRect(s, nullptr, 0xffffffff);
    }
    t.pictures[picture->id()] = s;
    return s;
  };

  for (const DrawList& list : lists) {
    backgrounds_.push_back(list.background);
    std::vector<Blit>& blits = frames_.emplace_back();
    for (const DrawItem& item : list.items) {
      Blit blit;
      if (item.kind == DrawItem::Kind::Quad) {
        // At least one pixel each way, so that a very small item still has a surface to be baked
        // into.
        int w = std::max(1, static_cast<int>(std::lround(item.size.x)));
        int h = std::max(1, static_cast<int>(std::lround(item.size.y)));
        float rad = item.rotation * static_cast<float>(M_PI) / 180.0f;
        // A turned item needs the box that encloses it: 40 x 20 at 45 degrees gives 28.3 + 14.1 =
        // 42.4 both ways, rounded up to 43 x 43. Without a turn the size is used as it is, which
        // avoids rounding up.
        int bw = item.rotation == 0 ? w
                                    : static_cast<int>(std::ceil(std::abs(w * std::cos(rad)) +
                                                                 std::abs(h * std::sin(rad))));
        int bh = item.rotation == 0 ? h
                                    : static_cast<int>(std::ceil(std::abs(w * std::sin(rad)) +
                                                                 std::abs(h * std::cos(rad))));
        uint32_t tint = (Channel(item.color.r) << 24) | (Channel(item.color.g) << 16) |
                        (Channel(item.color.b) << 8) | Channel(item.color.a);
        uint64_t pid = item.picture ? item.picture->id() : 0;
        // The turn is rounded to whole degrees, so otherwise equal items at 30.2 and 30.4 share
        // one texture. The flips sit in bits 20 and 21, far above u1 * 4096, which is 4096 at u1 =
        // 1. The blend mode is set on the texture itself, so additive items need an entry of their
        // own.
        auto key =
            std::make_tuple(pid, w, h, tint, static_cast<int>(std::lround(item.rotation)),
                            static_cast<int>(item.u0 * 4096), static_cast<int>(item.v0 * 4096),
                            static_cast<int>(item.u1 * 4096) + (item.flipX ? 1 << 20 : 0) +
                                (item.flipY ? 1 << 21 : 0),
                            item.additive);
        // A reference into the map: a new key starts as null, and assigning to `baked` below fills
        // the cache entry.
        SDL_Texture*& baked = t.baked[key];
        if (!baked) {
          SDL_Surface* src = pictureSurface(item.picture);
          SDL_Surface* out =
              SDL_CreateRGBSurfaceWithFormat(0, bw, bh, 32, SDL_PIXELFORMAT_ARGB8888);
          // Starts fully transparent, so the corners around a turned item add nothing when the
          // texture is drawn.
          SDL_FillRect(out, nullptr, 0);
          SDL_Renderer* r = SDL_CreateSoftwareRenderer(out);
          SDL_Texture* tex = SDL_CreateTextureFromSurface(r, src);
          SDL_SetTextureColorMod(tex, Channel(item.color.r), Channel(item.color.g),
                                 Channel(item.color.b));
          SDL_SetTextureAlphaMod(tex, Channel(item.color.a));
          // Copies colour and alpha unblended. Blending onto the transparent surface would
          // multiply the colour by alpha here and again in Paint, darkening half-transparent
          // items.
          SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
          // The part of the source in pixels, as position and size: u from 0.25 to 0.75 of a
          // picture 64 wide gives x = 16 and width 32.
          SDL_Rect sr{static_cast<int>(item.u0 * src->w), static_cast<int>(item.v0 * src->h),
                      std::max(1, static_cast<int>((item.u1 - item.u0) * src->w)),
                      std::max(1, static_cast<int>((item.v1 - item.v0) * src->h))};
          SDL_Rect dr{(bw - w) / 2, (bh - h) / 2, w, h};
          int flip = (item.flipX ? SDL_FLIP_HORIZONTAL : 0) | (item.flipY ? SDL_FLIP_VERTICAL : 0);
          // SDL turns clockwise for positive angles, hence the minus sign. The null centre means
          // the middle of dr, which is also the middle of the enclosing box.
          SDL_RenderCopyEx(r, tex, &sr, &dr, -item.rotation, nullptr,
                           static_cast<SDL_RendererFlip>(flip));
          SDL_DestroyTexture(tex);
          SDL_DestroyRenderer(r);
          // A texture belongs to the renderer that made it, so the result is uploaded again for
          // renderer_ after the temporary renderer is gone.
          baked = SDL_CreateTextureFromSurface(renderer_, out);
          SDL_SetTextureBlendMode(baked, item.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
          SDL_FreeSurface(out);
          t.all.push_back(baked);
        }
        blit.texture = baked;
        // From the centre with y up to the top left corner with y down: on a surface 1920 high, a
        // centre at y = 1820 and a height of 40 give 1920 - 1820 - 20 = 80.
        blit.at = {static_cast<int>(std::lround(item.center.x - bw / 2.0f)),
                   static_cast<int>(std::lround(height - item.center.y - bh / 2.0f)), bw, bh};
      } else if (item.kind == DrawItem::Kind::Text) {
        if (item.text.empty()) continue;
        int px = std::clamp(static_cast<int>(std::lround(item.fontPixels)), 1, 512);
        SDL_Texture*& tex = t.texts[{item.text, px, item.bold}];
        if (!tex) {
          // Size and weight share one key: 24 pixels is 48 in regular and 49 in bold. Each weight
          // has its own handle because the style is set on the handle.
          TTF_Font*& font = t.fonts[px * 2 + item.bold];
          if (!font) font = TTF_OpenFont(fontFile.c_str(), px);
          // An item whose font or text cannot be made is left out of the frame. The cache entry
          // stays null, so a later item with the same key tries again.
          if (!font) continue;
          TTF_SetFontStyle(font, item.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
          // Rendered in white because the colour mod multiplies: white times the tint is the tint
          // itself.
          SDL_Surface* s =
              TTF_RenderUTF8_Blended(font, item.text.c_str(), SDL_Color{255, 255, 255, 255});
          if (!s) continue;
          tex = SDL_CreateTextureFromSurface(renderer_, s);
          SDL_FreeSurface(s);
          SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
          SDL_SetTextureColorMod(tex, Channel(item.color.r), Channel(item.color.g),
                                 Channel(item.color.b));
          SDL_SetTextureAlphaMod(tex, Channel(item.color.a));
          t.all.push_back(tex);
        }
        int w = 0, h = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
        blit.texture = tex;
        // The text keeps its rendered size and is centred in the item's rectangle, not stretched
        // to it.
        float cx = item.rect.x + item.rect.width / 2, cy = item.rect.y + item.rect.height / 2;
        blit.at = {static_cast<int>(cx - w / 2.0f), static_cast<int>(height - cy - h / 2.0f), w, h};
      } else {
        // Meshes use the whole picture, untinted; their colours come from the vertices.
        SDL_Texture*& tex = t.whole[item.picture ? item.picture->id() : 0];
        if (!tex) {
          tex = SDL_CreateTextureFromSurface(renderer_, pictureSurface(item.picture));
          SDL_SetTextureBlendMode(tex, item.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
          t.all.push_back(tex);
        }
        blit.texture = tex;
        blit.mesh = true;
        // The item's vertices are copied to start at 0. Its indices already count from
        // firstVertex, so they are taken over unchanged.
        for (uint32_t i = 0; i < item.vertexCount; ++i) {
          const DrawVertex& v = list.vertices[item.firstVertex + i];
          blit.vertices.push_back(
              {{v.position.x, height - v.position.y},
               {Channel(v.color.r), Channel(v.color.g), Channel(v.color.b), Channel(v.color.a)},
               {v.uv.x, v.uv.y}});
        }
        for (uint32_t i = 0; i < item.indexCount; ++i)
          blit.indices.push_back(static_cast<int>(list.indices[item.firstIndex + i]));
      }
      blits.push_back(std::move(blit));
    }
  }
}

// The order matters: destroying a renderer also frees its textures, so they go first, and the
// surface goes last because the renderer draws into it.
BarePainter::~BarePainter() {
  for (SDL_Texture* tex : textures_->all) SDL_DestroyTexture(tex);
  for (auto& [id, s] : textures_->pictures) SDL_FreeSurface(s);
  for (auto& [k, f] : textures_->fonts) TTF_CloseFont(f);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

// The index i must be that of a list given to the constructor. The background is painted opaque
// whatever its own alpha.
void BarePainter::Paint(size_t i) {
  const Color& background = backgrounds_[i];
  SDL_SetRenderDrawColor(renderer_, Channel(background.r), Channel(background.g),
                         Channel(background.b), 255);
  SDL_RenderClear(renderer_);
  for (const Blit& b : frames_[i]) {
    if (b.mesh) {
      SDL_RenderGeometry(renderer_, b.texture, b.vertices.data(),
                         static_cast<int>(b.vertices.size()), b.indices.data(),
                         static_cast<int>(b.indices.size()));
    } else {
      SDL_RenderCopy(renderer_, b.texture, nullptr, &b.at);
    }
  }
}

// The operations of one list with the corners its shapes use. Op::image is borrowed from Store and
// is null for a mesh without a picture.
struct BareRasterPainter::Frame {
  struct Op {
    enum class Kind { Fill, Image, Quad, Triangle } kind = Kind::Fill;
    raster::Blend blend = raster::Blend::Over;
    raster::Rect rect;  // Fill
    uint32_t color = 0;
    const raster::Image* image = nullptr;  // Image; a mesh's texture
    int x = 0, y = 0;
    // An index and not a pointer, because `corners` can reallocate while the frame is being built.
    // A Quad takes four corners from here, a Triangle three.
    size_t firstCorner = 0;  // Quad and Triangle
  };
  uint32_t background = 0;
  std::vector<Op> ops;
  std::vector<raster::Vertex> corners;
};

// Operations keep pointers to these images, so their addresses must not change. Elements of an
// unordered_map stay put when it grows, and `prepared` holds each image through its own
// unique_ptr; a plain vector of images would leave the pointers dangling as it grew.
struct BareRasterPainter::Store {
  std::unordered_map<uint64_t, raster::Image> pictures;
  std::vector<std::unique_ptr<raster::Image>> prepared;
  std::map<int, TTF_Font*> fonts;
};

BareRasterPainter::BareRasterPainter(const std::vector<DrawList>& lists, int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height)),
      store_(std::make_unique<Store>()) {
  if (!TTF_WasInit()) TTF_Init();
  std::string fontFile = FindFontFile();
  Store& st = *store_;
  // Converts to the RGBA byte order that FromRgba is given here, and passes the pitch because
  // surface rows may be padded. The caller still owns and frees `s`.
  auto fromSurface = [](SDL_Surface* s) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    raster::Image image = raster::Image::FromRgba(static_cast<const uint8_t*>(rgba->pixels),
                                                  rgba->w, rgba->h, rgba->pitch);
    SDL_FreeSurface(rgba);
    return image;
  };
  // Looks pictures up by id and makes each one once. The returned reference stays valid while the
  // store lives, so mesh operations can point straight at it.
  auto pictureImage = [&](const Picture* picture) -> const raster::Image& {
    if (!picture) picture = Picture::White().get();
    auto it = st.pictures.find(picture->id());
    if (it != st.pictures.end()) return it->second;
    raster::Image image;
    if (!picture->file().empty()) {
      if (SDL_Surface* loaded = IMG_Load(picture->file().c_str())) {
        image = fromSurface(loaded);
        SDL_FreeSurface(loaded);
      }
    } else if (!picture->pixels().empty()) {
      image = raster::Image::FromRgba(picture->pixels().data(), picture->width(), picture->height(),
                                      picture->width() * 4);
    }
    if (image.pixels.empty()) {  // a picture we cannot read here: a white one of its size
      std::vector<uint8_t> white(
          static_cast<size_t>(std::max(1, picture->width()) * std::max(1, picture->height())) * 4,
          255);
      image = raster::Image::FromRgba(white.data(), std::max(1, picture->width()),
                                      std::max(1, picture->height()),
                                      std::max(1, picture->width()) * 4);
    }
    return st.pictures[picture->id()] = std::move(image);
  };
  auto keep = [&](raster::Image image) {
    st.prepared.push_back(std::make_unique<raster::Image>(std::move(image)));
    return st.prepared.back().get();
  };

  for (const DrawList& list : lists) {
    Frame& frame = frames_.emplace_back();
    Color bg = list.background;
    // Forces an opaque background, so that no pixel of the previous frame can matter.
    bg.a = 1;
    frame.background = raster::Premultiply(bg);
    std::vector<raster::Vertex> vertices;
    for (const DrawVertex& v : list.vertices) {
      // Colours are premultiplied on a scale of 0 to 255: red 0.5 with alpha 0.5 gives a = 127.5
      // and red 63.75. The list's vertices are converted once, before its items, which then refer
      // to them by offset.
      float a = std::clamp(v.color.a, 0.0f, 1.0f) * 255;
      vertices.push_back({v.position.x, height - v.position.y, v.color.r * a, v.color.g * a,
                          v.color.b * a, a, std::clamp(v.uv.x, 0.0f, 1.0f),
                          std::clamp(v.uv.y, 0.0f, 1.0f)});
    }
    for (const DrawItem& item : list.items) {
      Frame::Op op;
      op.blend = item.additive ? raster::Blend::Add : raster::Blend::Over;
      if (item.kind == DrawItem::Kind::Quad) {
        float left = item.center.x - item.size.x / 2,
              top = height - (item.center.y + item.size.y / 2);
        // A plain upright rectangle needs no image and becomes a fill. It pushes its own
        // operation, hence the `continue`.
        if (!item.picture && item.rotation == 0 && !item.additive) {
          op.kind = Frame::Op::Kind::Fill;
          // Rounds the edges, not the size, so rectangles that touch still touch: left 10.4 and
          // width 5.2 give 10 to 16, and a neighbour starting at 15.6 begins at 16.
          op.rect = {static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                     static_cast<int>(std::lround(left + item.size.x)),
                     static_cast<int>(std::lround(top + item.size.y))};
          op.color = raster::Premultiply(item.color);
          frame.ops.push_back(op);
          continue;
        }
        const raster::Image& source = pictureImage(item.picture);
        int w = std::max(1, static_cast<int>(std::lround(item.size.x)));
        int h = std::max(1, static_cast<int>(std::lround(item.size.y)));
        // The part is given by its edges, unlike an SDL_Rect: u from 0.25 to 0.75 of a picture 64
        // wide gives 16 and 48.
        raster::Rect part{
            static_cast<int>(item.u0 * source.width), static_cast<int>(item.v0 * source.height),
            static_cast<int>(item.u1 * source.width), static_cast<int>(item.v1 * source.height)};
        op.kind = Frame::Op::Kind::Image;
        op.image = keep(raster::Transform(source, part, w, h, item.color, item.rotation, item.flipX,
                                          item.flipY));
        // Uses the prepared image's own size, not w and h, so the item stays centred even if
        // turning it has changed the size.
        op.x = static_cast<int>(std::lround(item.center.x - op.image->width / 2.0f));
        op.y = static_cast<int>(std::lround(height - item.center.y - op.image->height / 2.0f));
      } else if (item.kind == DrawItem::Kind::Text) {
        if (item.text.empty()) continue;
        int px = std::clamp(static_cast<int>(std::lround(item.fontPixels)), 1, 512);
        TTF_Font*& font = st.fonts[px * 2 + item.bold];
        if (!font) font = TTF_OpenFont(fontFile.c_str(), px);
        if (!font) continue;
        TTF_SetFontStyle(font, item.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        SDL_Surface* s =
            TTF_RenderUTF8_Blended(font, item.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) continue;
        raster::Image glyphs = fromSurface(s);
        SDL_FreeSurface(s);
        op.kind = Frame::Op::Kind::Image;
        // The glyphs are rendered white and get the item's colour here, at their own size and
        // without a turn.
        op.image = keep(raster::Transform(glyphs, {0, 0, glyphs.width, glyphs.height}, glyphs.width,
                                          glyphs.height, item.color, 0, false, false));
        float cx = item.rect.x + item.rect.width / 2, cy = item.rect.y + item.rect.height / 2;
        op.x = static_cast<int>(cx - op.image->width / 2.0f);
        op.y = static_cast<int>(height - cy - op.image->height / 2.0f);
      } else {
        op.image = item.picture ? &pictureImage(item.picture) : nullptr;
        const uint32_t* index = list.indices.data() + item.firstIndex;
        const raster::Vertex* v = vertices.data() + item.firstVertex;
        for (uint32_t i = 0; i + 2 < item.indexCount;) {
          const uint32_t* t = index + i;
          // Recognises two triangles that share a diagonal: indices 0 1 2 0 2 3 become one quad
          // with corners 0, 1, 2, 3 and use up six indices. Anything else is taken as a single
          // triangle of three. The test i + 5 < indexCount comes first so that t[3] to t[5] are
          // never read past the item's end.
          bool quad = i + 5 < item.indexCount && t[3] == t[0] && t[4] == t[2];
          Frame::Op shape = op;
          shape.kind = quad ? Frame::Op::Kind::Quad : Frame::Op::Kind::Triangle;
          shape.firstCorner = frame.corners.size();
          for (uint32_t k : {t[0], t[1], t[2]}) frame.corners.push_back(v[k]);
          if (quad) frame.corners.push_back(v[t[5]]);
          frame.ops.push_back(shape);
          i += quad ? 6 : 3;
        }
        // The shapes have been pushed one by one above; `op` was only their template and must not
        // be pushed as well.
        continue;
      }
      frame.ops.push_back(op);
    }
  }
}

// The fonts are raw SDL_ttf handles and need closing by hand; the images free themselves with the
// store.
BareRasterPainter::~BareRasterPainter() {
  for (auto& [k, f] : store_->fonts) TTF_CloseFont(f);
}

// Draws straight into pixels_ with a clip covering the whole picture. Operations run in stored
// order, since later ones go over earlier ones.
void BareRasterPainter::Paint(size_t i) {
  const Frame& frame = frames_[i];
  raster::Canvas canvas{pixels_.data(), width_, height_, width_, {0, 0, width_, height_}};
  raster::Fill(canvas, canvas.clip, frame.background, raster::Blend::Copy);
  for (const Frame::Op& op : frame.ops) {
    // Meaningful for Quad and Triangle only; the other kinds leave firstCorner at 0 and do not
    // read `c`.
    const raster::Vertex* c = frame.corners.data() + op.firstCorner;
    switch (op.kind) {
      case Frame::Op::Kind::Fill:
        raster::Fill(canvas, op.rect, op.color, op.blend);
        break;
      case Frame::Op::Kind::Image:
        raster::Draw(canvas, *op.image, op.x, op.y, op.blend);
        break;
      case Frame::Op::Kind::Quad:
        raster::DrawQuad(canvas, c[0], c[1], c[2], c[3], op.image, op.blend);
        break;
      case Frame::Op::Kind::Triangle:
        raster::DrawTriangle(canvas, c[0], c[1], c[2], op.image, op.blend);
        break;
    }
  }
}

}  // namespace kubrelo::bench
