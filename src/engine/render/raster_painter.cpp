#include "engine/render/raster_painter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iostream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/regular_file.h"
#include "engine/render/image_decoding.h"
#include "engine/render/picture.h"
#include "engine/render/raster.h"
#include "engine/render/text_rasterizer.h"
#include "engine/render/worker_threads.h"

namespace kubrelo {

namespace {

constexpr size_t kTextCacheLimit = 2048;
constexpr size_t kPreparedBudget = size_t{96} << 20;

uint32_t Channel(float v) {
  return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

/// A mesh corner for the raster routines: y down, colour premultiplied in 0..255.
raster::Vertex ToRaster(const DrawVertex& v, float height) {
  float a = std::clamp(v.color.a, 0.0f, 1.0f) * 255.0f;
  return {v.position.x,
          height - v.position.y,
          std::clamp(v.color.r, 0.0f, 1.0f) * a,
          std::clamp(v.color.g, 0.0f, 1.0f) * a,
          std::clamp(v.color.b, 0.0f, 1.0f) * a,
          a,
          std::clamp(v.uv.x, 0.0f, 1.0f),
          std::clamp(v.uv.y, 0.0f, 1.0f)};
}

/// A rectangle that can be drawn: finite and within a million pixels (a larger one would ask for
/// a picture of more memory than there is, or overflow the whole-pixel rounding).
bool Drawable(float x, float y, float w, float h) {
  constexpr float kLimit = 1e6f;
  return std::abs(x) < kLimit && std::abs(y) < kLimit && std::abs(w) < kLimit &&
         std::abs(h) < kLimit;
}

/// std::lround, without the library's call, for values within a few million (the places and
/// sizes that Drawable lets through): the part below a whole number is exact there.
int RoundToInt(float v) {
  int whole = static_cast<int>(v);
  float rest = v - static_cast<float>(whole);
  return whole + (rest >= 0.5f) - (rest <= -0.5f);
}

/// What a frame draws, resolved to ready pixels: filled rectangles, prepared images and meshes
/// (triangles and quads), each with the pixels it may touch.
struct Op {
  enum class Kind : uint8_t { Fill, Image, Mesh };
  Kind kind = Kind::Fill;
  raster::Blend blend = raster::Blend::Over;
  raster::Rect bounds;
  uint32_t color = 0;                       // Fill
  const raster::Image* image = nullptr;     // Image; the texture of a Mesh (may be null)
  int x = 0, y = 0;                         // Image
  uint64_t look = 0;                        // Image: the number of its prepared look (0: none)
  uint32_t firstShape = 0, shapeCount = 0;  // Mesh: its prepared triangles and quads
};

// Rows a band: a band of the frame fits in a core's cache while every item is drawn into it.
constexpr int kBandRows = 64;
// Draw items made into ops by one job of the workers.
constexpr size_t kItemsAJob = 256;
// Pictures blended over one another at nearly the same place (a ball's body, pattern and shade)
// are drawn as one picture made of them: at most this many of them.
constexpr int kStackMost = 4;
constexpr int kStackLargest = 512;  // pixels a side: sprites, not whole screens
constexpr size_t kStackBudget = size_t{16} << 20;

/// How an item is made into its op. The caches of pictures, looks and texts change only on the
/// painting thread: the workers find what is there (Find), note the looks missing and leave
/// those items; the painting thread sets out the missing looks, the workers prepare them side
/// by side and find the items again, and the painting thread makes what is left (Add: texts,
/// pictures not read yet).
enum class Making : uint8_t { Find, Add };

int HelperThreads(int threads) {
  if (threads <= 0) threads = std::min(8, UsableCores());
  return threads - 1;
}

}  // namespace

struct RasterPainter::Impl {
  Impl(std::string fontFile, int threads)
      : text(std::move(fontFile)), workers(HelperThreads(threads)) {}

  TextRasterizer text;
  std::unordered_map<uint64_t, raster::Image> pictures;
  std::unordered_set<std::string> unreadable;

  struct TextEntry {
    raster::Image image;  // white glyphs
    uint64_t id = 0;      // for the prepared copies, apart from picture ids
  };
  TextCache<TextEntry> texts{kTextCacheLimit};
  uint64_t nextTextId = uint64_t{1} << 62;

  // A picture (or text) as drawn: its part, size, tint, whole-degree turn and flips.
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
    raster::Image image;
    uint64_t lastUsed = 0;
    uint64_t id = 0;  // a number of its own, never given again (stacks are known by it)
  };
  /// A look to prepare on the workers, into its place in `prepared`.
  struct PlannedLook {
    PreparedKey key;
    const raster::Image* source;
    raster::Rect part;
    int w, h;
    Color tint;
    int turn, flip;
    Prepared* into = nullptr;
  };
  std::vector<PlannedLook> planned;
  std::vector<std::vector<PlannedLook>> missing;  // per job, the looks its items did not find
  std::unordered_map<PreparedKey, Prepared, PreparedHash> prepared;
  size_t preparedBytes = 0;
  uint64_t paintCount = 0;
  uint64_t nextLookId = 1;

  // A stack: looks drawn over one another, each at its place from the stack's top left corner.
  // The pixels come out as the looks drawn one by one give them wherever the stack is solid
  // (the middle of a ball), and within a step of rounding at its soft edge.
  struct StackKey {
    uint64_t look[kStackMost] = {};
    int16_t x[kStackMost] = {}, y[kStackMost] = {};
    bool operator==(const StackKey&) const = default;
  };
  struct StackHash {
    size_t operator()(const StackKey& k) const {
      uint64_t h = 0xcbf29ce484222325ull;
      for (int i = 0; i < kStackMost; ++i)
        h = (h ^ k.look[i] ^ (static_cast<uint64_t>(static_cast<uint16_t>(k.x[i])) << 40) ^
             (static_cast<uint64_t>(static_cast<uint16_t>(k.y[i])) << 56)) *
            0x100000001b3ull;
      return static_cast<size_t>(h);
    }
  };
  struct Stack {
    raster::Image image;
    uint64_t lastUsed = 0;
  };
  /// A stack a frame showed that is not made yet: made after the frame, for the next ones.
  struct PlannedStack {
    StackKey key;
    const raster::Image* layer[kStackMost] = {};
    int width = 0, height = 0;
    Stack* into = nullptr;
  };
  std::unordered_map<StackKey, Stack, StackHash> stacks;
  std::vector<std::vector<PlannedStack>> missingStacks;  // per job
  std::vector<PlannedStack> plannedStacks;
  size_t stackBytes = 0;

  int height = 0;
  raster::Rect view;
  std::vector<raster::Shape> shapes;  // the meshes' triangles and quads, prepared to fill
  std::vector<Op> ops;  // the background, then one for every item (empty bounds: nothing)
  std::vector<uint32_t> meshShape;              // per item, where a mesh's shapes go
  std::vector<std::vector<uint32_t>> leftOver;  // per job, the items left to the painting thread
  std::vector<std::vector<uint32_t>> bandOps;   // per band of rows, the ops that reach it
  WorkerThreads workers;  // share the bands of a frame with the painting thread

  /// Notes that a cached picture (a look, a stack) is drawn this frame. Many items of a frame may
  /// show the same one, from several threads: relaxed atomics (the compiler's own, as the browser
  /// build's C++ library has no std::atomic_ref), and a store only by the first of them, so the
  /// threads do not pass the line between them at every ball.
  void MarkDrawn(uint64_t& lastUsed) const {
    if (__atomic_load_n(&lastUsed, __ATOMIC_RELAXED) != paintCount)
      __atomic_store_n(&lastUsed, paintCount, __ATOMIC_RELAXED);
  }

  /// The picture's pixels, read the first time it is drawn. Off the painting thread (mayAdd
  /// false) the pictures are only looked up: null when it has not been read yet.
  const raster::Image* FindPicture(const Picture* picture, bool mayAdd) {
    if (!picture) picture = Picture::White().get();
    auto it = pictures.find(picture->id());
    if (it != pictures.end()) return &it->second;
    if (!mayAdd) return nullptr;
    return &PictureImage(picture);
  }

  const raster::Image& PictureImage(const Picture* picture) {
    if (!picture) picture = Picture::White().get();
    auto it = pictures.find(picture->id());
    if (it != pictures.end()) return it->second;
    raster::Image image;
    if (!picture->file().empty()) {
      std::string why = "not a regular file";
      if (IsRegularFile(picture->file())) {
        Result<raster::Image> decoded = DecodePictureFile(picture->file());
        if (decoded)
          image = std::move(*decoded);
        else
          why = decoded.error();
      }
      if (image.pixels.empty() && unreadable.insert(picture->file()).second)
        std::cerr << "kubrelo: cannot read the picture " << picture->file() << ": " << why << "\n";
    } else if (!picture->pixels().empty()) {
      image = raster::Image::FromRgba(picture->pixels().data(), picture->width(), picture->height(),
                                      picture->width() * 4);
    }
    // An unreadable picture shows as the white square, like a missing one.
    if (image.pixels.empty() && picture != Picture::White().get())
      image = PictureImage(Picture::White().get());
    return pictures[picture->id()] = std::move(image);
  }

  /// Draws the part of an image on dst (pixels, y down), turned counter-clockwise by degrees,
  /// flipped and tinted, from the prepared copy for that look, as the op `out`. A look not
  /// prepared yet is noted in `misses` when finding (returns false), prepared at once when adding.
  bool Blit(const raster::Image& source, uint64_t id, raster::Rect part, float dx, float dy,
            float dw, float dh, float degrees, int flip, Color tint, raster::Blend blend, Op& out,
            Making making, std::vector<PlannedLook>* misses) {
    if (!Drawable(dx, dy, dw, dh)) return true;
    // Whole pixels from the rounded edges, so that pieces which share an edge (the slices of a
    // sliced image) neither overlap nor leave a gap.
    int x0 = RoundToInt(dx), x1 = RoundToInt(dx + dw);
    int y0 = RoundToInt(dy), y1 = RoundToInt(dy + dh);
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0 || part.empty()) return true;
    int turn = static_cast<int>(std::lround(degrees)) % 360;
    if (turn < 0) turn += 360;
    uint32_t packed = (Channel(tint.r) << 24) | (Channel(tint.g) << 16) | (Channel(tint.b) << 8) |
                      Channel(tint.a);
    PreparedKey key{id,     part.x0, part.y0, part.x1 - part.x0, part.y1 - part.y0, w, h,
                    packed, turn,    flip};
    auto it = prepared.find(key);
    if (it == prepared.end()) {
      Color exact{Channel(tint.r) / 255.0f, Channel(tint.g) / 255.0f, Channel(tint.b) / 255.0f,
                  Channel(tint.a) / 255.0f};
      if (making == Making::Find) {
        // The items of a frame often share a look that is new (a size the balls grow to).
        if (misses && (misses->empty() || !(misses->back().key == key)))
          misses->push_back({key, &source, part, w, h, exact, turn, flip});
        return false;
      }
      Prepared p{raster::Transform(source, part, w, h, exact, static_cast<float>(turn), flip & 1,
                                   flip & 2),
                 0, nextLookId++};
      preparedBytes += p.image.bytes();
      it = prepared.emplace(key, std::move(p)).first;
    }
    Prepared& p = it->second;
    MarkDrawn(p.lastUsed);
    if (p.image.pixels.empty()) return true;
    Op op;
    op.kind = Op::Kind::Image;
    op.blend = blend;
    op.image = &p.image;
    op.look = p.id;
    op.x = x0;
    op.y = y0;
    if (turn != 0) {
      op.x = RoundToInt(dx + dw * 0.5f - p.image.width * 0.5f);
      op.y = RoundToInt(dy + dh * 0.5f - p.image.height * 0.5f);
    }
    op.bounds =
        raster::Rect{op.x, op.y, op.x + p.image.width, op.y + p.image.height}.Intersect(view);
    if (!op.bounds.empty()) out = op;
    return true;
  }

  bool DrawQuad(const DrawItem& item, Op& out, Making making, std::vector<PlannedLook>* misses) {
    float w = item.size.x, h = item.size.y;
    float left = item.center.x - w * 0.5f,
          top = static_cast<float>(height) - (item.center.y + h * 0.5f);
    bool plain = item.rotation == 0 && !item.flipX && !item.flipY;
    if (!Drawable(left, top, w, h)) return true;
    if (!item.picture && plain && !item.additive) {
      raster::Rect r{RoundToInt(left), RoundToInt(top), RoundToInt(left + w), RoundToInt(top + h)};
      Op op;
      op.kind = Op::Kind::Fill;
      op.color = raster::Premultiply(item.color);
      op.bounds = r.Intersect(view);
      if (op.color != 0 && !op.bounds.empty()) out = op;
      return true;
    }
    const raster::Image* found = FindPicture(item.picture, making != Making::Find);
    if (!found) return false;
    const raster::Image& image = *found;
    if (image.pixels.empty()) return true;
    raster::Rect part{static_cast<int>(std::lround(item.u0 * image.width)),
                      static_cast<int>(std::lround(item.v0 * image.height)),
                      static_cast<int>(std::lround(item.u1 * image.width)),
                      static_cast<int>(std::lround(item.v1 * image.height))};
    int flip = (item.flipX ? 1 : 0) | (item.flipY ? 2 : 0);
    uint64_t id = (item.picture ? item.picture : Picture::White().get())->id();
    return Blit(image, id, part, left, top, w, h, item.rotation, flip, item.color,
                item.additive ? raster::Blend::Add : raster::Blend::Over, out, making, misses);
  }

  /// Texts are cached as they are drawn: on the painting thread only.
  void DrawText(const DrawItem& item, Op& out) {
    if (item.text.empty() || item.color.a <= 0 || item.fontPixels < 1) return;
    const TextEntry* e = texts.Get(text, item, paintCount, [&](GlyphSurface& glyphs) {
      return std::optional<TextEntry>(TextEntry{GlyphsToImage(glyphs), nextTextId++});
    });
    if (!e || e->image.pixels.empty()) return;
    float width = static_cast<float>(e->image.width),
          textHeight = static_cast<float>(e->image.height);
    Vec2 at = TextTopLeft(item, width, textHeight);
    Blit(e->image, e->id, {0, 0, e->image.width, e->image.height}, at.x, height - at.y, width,
         textHeight, 0, 0, item.color, raster::Blend::Over, out, Making::Add, nullptr);
  }

  /// The mesh as an op, its shapes prepared from firstShape on (room for a shape for every three
  /// indices): each band of rows it reaches then fills them without working them out again.
  bool DrawMesh(const DrawItem& item, const DrawList& list, uint32_t firstShape, Op& out,
                Making making) {
    if (item.indexCount == 0) return true;
    const raster::Image* texture = nullptr;
    if (item.picture) {
      texture = FindPicture(item.picture, making != Making::Find);
      if (!texture) return false;
    }
    if (texture && texture->pixels.empty()) return true;
    Op op;
    op.kind = Op::Kind::Mesh;
    op.blend = item.additive ? raster::Blend::Add : raster::Blend::Over;
    op.image = texture;
    op.firstShape = firstShape;
    raster::Shape* shape = shapes.data() + firstShape;
    const DrawVertex* v = list.vertices.data() + item.firstVertex;
    auto add = [&](std::initializer_list<uint32_t> index) {
      raster::Vertex c[4];
      int count = 0;
      for (uint32_t i : index) c[count++] = ToRaster(v[i], static_cast<float>(height));
      if (count == 4)
        shape += raster::PrepareQuad(shape, c[0], c[1], c[2], c[3], texture, op.blend);
      else if (raster::PrepareTriangle(*shape, c[0], c[1], c[2], texture, op.blend))
        ++shape;
    };
    const uint32_t* index = list.indices.data() + item.firstIndex;
    for (uint32_t i = 0; i + 2 < item.indexCount;) {
      const uint32_t* t = index + i;
      if (t[0] >= item.vertexCount || t[1] >= item.vertexCount || t[2] >= item.vertexCount) {
        i += 3;
        continue;
      }
      // The two triangles of a quad (a b c, a c d) are filled as one shape: half the rows.
      if (i + 5 < item.indexCount && t[3] == t[0] && t[4] == t[2] && t[5] < item.vertexCount) {
        add({t[0], t[1], t[2], t[5]});
        i += 6;
      } else {
        add({t[0], t[1], t[2]});
        i += 3;
      }
    }
    op.shapeCount = static_cast<uint32_t>(shape - shapes.data()) - op.firstShape;
    if (op.shapeCount == 0) return true;
    // The pixels it may touch: its shapes' boxes together.
    const raster::Shape* first = shapes.data() + op.firstShape;
    raster::Rect box = first->box;
    for (const raster::Shape* s = first + 1; s != shape; ++s)
      box = {std::min(box.x0, s->box.x0), std::min(box.y0, s->box.y0), std::max(box.x1, s->box.x1),
             std::max(box.y1, s->box.y1)};
    op.bounds = box.Intersect(view);
    if (!op.bounds.empty()) out = op;
    return true;
  }

  /// Makes item number i (the op at i + 1, after the background) into its op; false when it
  /// needs the painting thread (a picture, look or text not yet prepared) and is being found.
  bool MakeOp(const DrawList& list, size_t i, Making making,
              std::vector<PlannedLook>* misses = nullptr) {
    const DrawItem& item = list.items[i];
    Op& out = ops[i + 1];
    switch (item.kind) {
      case DrawItem::Kind::Quad:
        return DrawQuad(item, out, making, misses);
      case DrawItem::Kind::Text:
        if (making == Making::Find) return false;
        DrawText(item, out);
        return true;
      case DrawItem::Kind::Mesh:
        return DrawMesh(item, list, meshShape[i], out, making);
    }
    return true;
  }

  /// Whether the op is a look blended over what is behind it, which a stack can take.
  static bool Stackable(const Op& op) {
    return op.kind == Op::Kind::Image && op.blend == raster::Blend::Over && op.look != 0;
  }

  /// The whole picture of an image op, before the view cuts it.
  static raster::Rect Whole(const Op& op) {
    return {op.x, op.y, op.x + op.image->width, op.y + op.image->height};
  }

  /// Draws the runs of looks among ops [first, end) that lie over one another at nearly the same
  /// place as one stack each, where the stack is made; the stacks not made yet are noted in
  /// misses. Items that show nothing between them change nothing.
  void StackLooks(size_t first, size_t end, std::vector<PlannedStack>& misses) {
    size_t i = first;
    while (i < end) {
      if (!Stackable(ops[i])) {
        ++i;
        continue;
      }
      size_t run[kStackMost];
      int count = 0;
      const raster::Rect base = Whole(ops[i]);
      raster::Rect all = base;
      size_t j = i;
      for (; j < end && count < kStackMost; ++j) {
        const Op& op = ops[j];
        if (op.bounds.empty()) continue;
        if (!Stackable(op)) break;
        raster::Rect r = Whole(op);
        raster::Rect grown{std::min(all.x0, r.x0), std::min(all.y0, r.y0), std::max(all.x1, r.x1),
                           std::max(all.y1, r.y1)};
        // Only the parts of one thing: looks centred within a pixel of the first one's, the
        // stack not much larger than the first.
        bool centred = std::abs(r.x0 + r.x1 - base.x0 - base.x1) <= 2 &&
                       std::abs(r.y0 + r.y1 - base.y0 - base.y1) <= 2;
        int64_t area = int64_t{grown.x1 - grown.x0} * (grown.y1 - grown.y0);
        if (count > 0 &&
            (!centred || area * 2 > int64_t{base.x1 - base.x0} * (base.y1 - base.y0) * 3))
          break;
        all = grown;
        run[count++] = j;
      }
      if (count < 2 || all.x1 - all.x0 > kStackLargest || all.y1 - all.y0 > kStackLargest) {
        ++i;
        continue;
      }
      i = j;
      StackKey key;
      for (int k = 0; k < count; ++k) {
        const Op& op = ops[run[k]];
        key.look[k] = op.look;
        key.x[k] = static_cast<int16_t>(op.x - all.x0);
        key.y[k] = static_cast<int16_t>(op.y - all.y0);
      }
      auto it = stacks.find(key);
      if (it == stacks.end()) {
        PlannedStack plan{key, {}, all.x1 - all.x0, all.y1 - all.y0, nullptr};
        for (int k = 0; k < count; ++k) plan.layer[k] = ops[run[k]].image;
        misses.push_back(plan);
        continue;
      }
      Stack& stack = it->second;
      MarkDrawn(stack.lastUsed);
      Op& top = ops[run[0]];
      top.image = &stack.image;
      top.look = 0;
      top.x = all.x0;
      top.y = all.y0;
      top.bounds = all.Intersect(view);
      for (int k = 1; k < count; ++k) ops[run[k]].bounds = {};
    }
  }

  /// Makes the stacks the frame noted, each once, side by side on the workers.
  void MakeStacks(size_t jobs) {
    plannedStacks.clear();
    for (size_t job = 0; job < jobs; ++job) {
      for (PlannedStack& plan : missingStacks[job]) {
        auto [it, added] = stacks.try_emplace(plan.key);
        if (!added) continue;
        plan.into = &it->second;
        plannedStacks.push_back(plan);
      }
    }
    if (plannedStacks.empty()) return;
    workers.Run(static_cast<int>(plannedStacks.size()), [&](int k) {
      const PlannedStack& plan = plannedStacks[static_cast<size_t>(k)];
      raster::Image& image = plan.into->image;
      image.width = plan.width;
      image.height = plan.height;
      image.pixels.assign(static_cast<size_t>(plan.width) * static_cast<size_t>(plan.height), 0);
      raster::Canvas canvas{image.pixels.data(),
                            plan.width,
                            plan.height,
                            plan.width,
                            {0, 0, plan.width, plan.height}};
      for (int i = 0; i < kStackMost && plan.layer[i]; ++i)
        raster::Draw(canvas, *plan.layer[i], plan.key.x[i], plan.key.y[i], raster::Blend::Over);
      image.ComputeSpans();
    });
    for (const PlannedStack& plan : plannedStacks) {
      plan.into->lastUsed = paintCount;
      stackBytes += plan.into->image.bytes();
    }
  }

  /// Sorts the ops into the bands of rows they reach, in drawing order: a band then visits
  /// only its own ops, not every op of a frame of thousands.
  void Bin(int bandCount) {
    if (static_cast<int>(bandOps.size()) < bandCount)
      bandOps.resize(static_cast<size_t>(bandCount));
    for (auto& list : bandOps) list.clear();
    for (size_t i = 0; i < ops.size(); ++i) {
      const raster::Rect& b = ops[i].bounds;
      if (b.empty()) continue;  // an item that shows nothing
      int first = std::max(0, b.y0 / kBandRows),
          last = std::min(bandCount - 1, (b.y1 - 1) / kBandRows);
      for (int band = first; band <= last; ++band)
        bandOps[static_cast<size_t>(band)].push_back(static_cast<uint32_t>(i));
    }
  }

  /// Draws the ops of band number `index` into its rows of the canvas.
  void Execute(raster::Canvas canvas, raster::Rect band, int index) {
    canvas.clip = band;
    for (uint32_t i : bandOps[static_cast<size_t>(index)]) {
      const Op& op = ops[i];
      if (op.bounds.Intersect(band).empty()) continue;
      switch (op.kind) {
        case Op::Kind::Fill:
          raster::Fill(canvas, op.bounds, op.color, op.blend);
          break;
        case Op::Kind::Image:
          raster::Draw(canvas, *op.image, op.x, op.y, op.blend);
          break;
        case Op::Kind::Mesh: {
          const raster::Shape* shape = shapes.data() + op.firstShape;
          for (uint32_t k = 0; k < op.shapeCount; ++k)
            raster::FillShape(canvas, shape[k], op.image, op.blend);
          break;
        }
      }
    }
  }

  /// Drops what the frame did not draw from a cache of pictures that holds more than budget.
  template <class Cache>
  void DropUnused(Cache& cache, size_t& bytes, size_t budget) const {
    if (bytes <= budget) return;
    for (auto it = cache.begin(); it != cache.end();) {
      if (it->second.lastUsed != paintCount) {
        bytes -= it->second.image.bytes();
        it = cache.erase(it);
      } else {
        ++it;
      }
    }
  }

  void Evict() {
    // A stack of looks that are gone is never found again: it goes with the others unused.
    DropUnused(stacks, stackBytes, kStackBudget);
    DropUnused(prepared, preparedBytes, kPreparedBudget);
    texts.Evict(paintCount);
  }
};

RasterPainter::RasterPainter(std::string fontFile, int threads)
    : impl_(std::make_unique<Impl>(std::move(fontFile), threads)) {}

RasterPainter::~RasterPainter() = default;

bool RasterPainter::hasFont() const {
  return impl_->text.hasFont();
}

int RasterPainter::textsRendered() const {
  return impl_->texts.rendered();
}

size_t RasterPainter::stacks() const {
  return impl_->stacks.size();
}

void RasterPainter::Paint(const DrawList& list, uint32_t* pixels, int width, int height,
                          int pitch) {
  Impl& d = *impl_;
  ++d.paintCount;
  d.height = list.height;
  raster::Canvas canvas{pixels, width, height, pitch, {0, 0, width, height}};
  // The view, rounded to whole pixels; outside it the letterbox bars stay black.
  int vx = static_cast<int>(std::lround(list.viewport.x));
  int vy = static_cast<int>(std::lround(list.height - list.viewport.y - list.viewport.height));
  raster::Rect view{vx, vy, vx + static_cast<int>(std::lround(list.viewport.width)),
                    vy + static_cast<int>(std::lround(list.viewport.height))};
  d.view = view.Intersect(canvas.clip);

  // First every item becomes an op (pictures prepared, texts rendered), then the bands of the
  // frame are drawn, each with every op that reaches it, side by side on the workers.
  const size_t items = list.items.size();
  d.ops.assign(items + 1, Op{});
  Color bg = list.background;
  bg.a = 1;
  Op& background = d.ops[0];
  background.kind = Op::Kind::Fill;
  background.blend = raster::Blend::Copy;
  background.color = raster::Premultiply(bg);
  background.bounds = d.view;
  // Room for the meshes' shapes, so that the items can be made side by side.
  d.meshShape.resize(items);
  size_t shapeCount = 0;
  for (size_t i = 0; i < items; ++i) {
    const DrawItem& item = list.items[i];
    if (item.kind != DrawItem::Kind::Mesh) continue;
    d.meshShape[i] = static_cast<uint32_t>(shapeCount);
    shapeCount += item.indexCount / 3;
  }
  if (d.shapes.size() < shapeCount) d.shapes.resize(shapeCount);
  // Every item becomes its op on the workers; what needs the caches changed (a picture read, a
  // look prepared, a text rendered) is left to this thread, the looks' pixels to the workers.
  const size_t jobs = (items + kItemsAJob - 1) / kItemsAJob;
  if (d.leftOver.size() < jobs) d.leftOver.resize(jobs);
  if (d.missing.size() < jobs) d.missing.resize(jobs);
  d.workers.Run(static_cast<int>(jobs), [&](int job) {
    std::vector<uint32_t>& left = d.leftOver[static_cast<size_t>(job)];
    std::vector<Impl::PlannedLook>& misses = d.missing[static_cast<size_t>(job)];
    left.clear();
    misses.clear();
    size_t first = static_cast<size_t>(job) * kItemsAJob, end = std::min(items, first + kItemsAJob);
    for (size_t i = first; i < end; ++i)
      if (!d.MakeOp(list, i, Making::Find, &misses)) left.push_back(static_cast<uint32_t>(i));
  });
  // The new looks, each once, get their places here and their pixels on the workers; then the
  // items that missed them are found again.
  d.planned.clear();
  for (size_t job = 0; job < jobs; ++job) {
    for (Impl::PlannedLook& look : d.missing[job]) {
      auto [it, added] = d.prepared.try_emplace(look.key);
      if (!added) continue;
      it->second.id = d.nextLookId++;
      look.into = &it->second;
      d.planned.push_back(look);
    }
  }
  if (!d.planned.empty()) {
    d.workers.Run(static_cast<int>(d.planned.size()), [&](int k) {
      const Impl::PlannedLook& look = d.planned[static_cast<size_t>(k)];
      look.into->image =
          raster::Transform(*look.source, look.part, look.w, look.h, look.tint,
                            static_cast<float>(look.turn), look.flip & 1, look.flip & 2);
    });
    for (const Impl::PlannedLook& look : d.planned) d.preparedBytes += look.into->image.bytes();
    d.workers.Run(static_cast<int>(jobs), [&](int job) {
      std::vector<uint32_t>& left = d.leftOver[static_cast<size_t>(job)];
      size_t kept = 0;
      for (uint32_t i : left)
        if (!d.MakeOp(list, i, Making::Find)) left[kept++] = i;
      left.resize(kept);
    });
  }
  for (size_t job = 0; job < jobs; ++job)
    for (uint32_t i : d.leftOver[job]) d.MakeOp(list, i, Making::Add);
  // Looks over one another become stacks, within each job's items.
  if (d.missingStacks.size() < jobs) d.missingStacks.resize(jobs);
  d.workers.Run(static_cast<int>(jobs), [&](int job) {
    std::vector<Impl::PlannedStack>& misses = d.missingStacks[static_cast<size_t>(job)];
    misses.clear();
    size_t first = static_cast<size_t>(job) * kItemsAJob, end = std::min(items, first + kItemsAJob);
    d.StackLooks(first + 1, end + 1, misses);
  });
  bool letterboxed = view.x0 > 0 || view.y0 > 0 || view.x1 < width || view.y1 < height;
  int bands = (height + kBandRows - 1) / kBandRows;
  d.Bin(bands);
  d.workers.Run(bands, [&](int band) {
    raster::Rect rows{0, band * kBandRows, width, std::min(height, (band + 1) * kBandRows)};
    if (letterboxed) raster::Fill(canvas, rows, 0xff000000u, raster::Blend::Copy);
    d.Execute(canvas, rows.Intersect(d.view), band);
  });
  d.MakeStacks(jobs);
  d.Evict();
}

}  // namespace kubrelo
