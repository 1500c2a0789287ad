#include "engine/render/raster_painter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <iostream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

#include "engine/core/regular_file.h"
#include "engine/render/image_decoding.h"
#include "engine/render/picture.h"
#include "engine/render/raster.h"
#include "engine/render/text_rasterizer.h"

namespace kubrelo {

namespace {

constexpr size_t kTextCacheLimit = 2048;
constexpr size_t kPreparedBudget = size_t{96} << 20;

uint32_t Channel(float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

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
  return std::abs(x) < kLimit && std::abs(y) < kLimit && std::abs(w) < kLimit && std::abs(h) < kLimit;
}

/// Threads that share the bands of a frame with the painting thread.
class Workers {
 public:
  explicit Workers(int helpers) {
    for (int i = 0; i < helpers; ++i) threads_.emplace_back([this] { Serve(); });
  }
  ~Workers() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  /// Runs job(0) .. job(count - 1), on the helpers and on the calling thread; returns when all ran.
  void Run(int count, const std::function<void(int)>& job) {
    if (threads_.empty()) {
      for (int i = 0; i < count; ++i) job(i);
      return;
    }
    uint32_t run;
    {
      std::lock_guard lock(mutex_);
      run = ++run_;
      job_ = &job;
      count_ = count;
      unfinished_ = count;
      claim_.store(uint64_t{run} << 32);
    }
    wake_.notify_all();
    Work(run, &job, count);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return unfinished_ == 0; });
  }

 private:
  void Serve() {
    uint32_t seen = 0;
    for (;;) {
      uint32_t run;
      const std::function<void(int)>* job;
      int count;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || run_ != seen; });
        if (stopping_) return;
        seen = run = run_;
        job = job_;
        count = count_;
      }
      Work(run, job, count);
    }
  }

  /// Takes the run's jobs one at a time. The claim holds the run's number beside the next job,
  /// so a thread that comes late to a run that is over takes nothing from the next one.
  void Work(uint32_t run, const std::function<void(int)>* job, int count) {
    uint64_t claim = claim_.load();
    for (;;) {
      if (claim >> 32 != run || static_cast<int>(claim & 0xffffffffu) >= count) return;
      if (!claim_.compare_exchange_weak(claim, claim + 1)) continue;
      (*job)(static_cast<int>(claim & 0xffffffffu));
      {
        std::lock_guard lock(mutex_);
        if (--unfinished_ == 0) done_.notify_one();
      }
      claim = claim_.load();
    }
  }

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* job_ = nullptr;
  int count_ = 0, unfinished_ = 0;
  uint32_t run_ = 0;
  std::atomic<uint64_t> claim_{0};  // run << 32 | the next job
  bool stopping_ = false;
};

/// What a frame draws, resolved to ready pixels: filled rectangles, prepared images and meshes
/// (triangles and quads), each with the pixels it may touch.
struct Op {
  enum class Kind : uint8_t { Fill, Image, Mesh };
  Kind kind = Kind::Fill;
  raster::Blend blend = raster::Blend::Over;
  raster::Rect bounds;
  uint32_t color = 0;                       // Fill
  const raster::Image* image = nullptr;  // Image; the texture of a Mesh (may be null)
  int x = 0, y = 0;                      // Image
  uint32_t firstCorner = 0;              // Mesh: its corners, three or four a shape
  uint32_t firstShape = 0, shapeCount = 0;
};

// Rows a band: a band of the frame fits in a core's cache while every item is drawn into it.
constexpr int kBandRows = 64;

// The cores this process may run on (taskset, cgroups' cpusets), not the machine's count: two
// allowed cores get two painting threads, not eight fighting over them.
int UsableCores() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int HelperThreads(int threads) {
  if (threads <= 0) threads = std::min(8, UsableCores());
  return threads - 1;
}

}  // namespace

struct RasterPainter::Impl {
  Impl(std::string fontFile, int threads) : text(std::move(fontFile)), workers(HelperThreads(threads)) {}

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
  };
  std::unordered_map<PreparedKey, Prepared, PreparedHash> prepared;
  size_t preparedBytes = 0;
  uint64_t paintCount = 0;

  int height = 0;
  raster::Rect view;
  std::vector<raster::Vertex> corners;
  std::vector<uint8_t> shapes;  // corners of each mesh shape: 3 or 4
  std::vector<Op> ops;
  std::vector<std::vector<uint32_t>> bandOps;  // per band of rows, the ops that reach it
  Workers workers;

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
    if (image.pixels.empty() && picture != Picture::White().get()) image = PictureImage(Picture::White().get());
    return pictures[picture->id()] = std::move(image);
  }

  /// Draws the part of an image on dst (pixels, y down), turned counter-clockwise by degrees,
  /// flipped and tinted, from the prepared copy for that look.
  void Blit(const raster::Image& source, uint64_t id, raster::Rect part, float dx, float dy, float dw, float dh,
            float degrees, int flip, Color tint, raster::Blend blend) {
    if (!Drawable(dx, dy, dw, dh)) return;
    // Whole pixels from the rounded edges, so that pieces which share an edge (the slices of a
    // sliced image) neither overlap nor leave a gap.
    int x0 = static_cast<int>(std::lround(dx)), x1 = static_cast<int>(std::lround(dx + dw));
    int y0 = static_cast<int>(std::lround(dy)), y1 = static_cast<int>(std::lround(dy + dh));
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0 || part.empty()) return;
    int turn = static_cast<int>(std::lround(degrees)) % 360;
    if (turn < 0) turn += 360;
    uint32_t packed = (Channel(tint.r) << 24) | (Channel(tint.g) << 16) | (Channel(tint.b) << 8) | Channel(tint.a);
    PreparedKey key{id, part.x0, part.y0, part.x1 - part.x0, part.y1 - part.y0, w, h, packed, turn, flip};
    auto it = prepared.find(key);
    if (it == prepared.end()) {
      Color exact{Channel(tint.r) / 255.0f, Channel(tint.g) / 255.0f, Channel(tint.b) / 255.0f, Channel(tint.a) / 255.0f};
      Prepared p{raster::Transform(source, part, w, h, exact, static_cast<float>(turn), flip & 1, flip & 2), 0};
      preparedBytes += p.image.bytes();
      it = prepared.emplace(key, std::move(p)).first;
    }
    Prepared& p = it->second;
    p.lastUsed = paintCount;
    if (p.image.pixels.empty()) return;
    Op op;
    op.kind = Op::Kind::Image;
    op.blend = blend;
    op.image = &p.image;
    op.x = x0;
    op.y = y0;
    if (turn != 0) {
      op.x = static_cast<int>(std::lround(dx + dw * 0.5f - p.image.width * 0.5f));
      op.y = static_cast<int>(std::lround(dy + dh * 0.5f - p.image.height * 0.5f));
    }
    op.bounds = raster::Rect{op.x, op.y, op.x + p.image.width, op.y + p.image.height}.Intersect(view);
    if (!op.bounds.empty()) ops.push_back(op);
  }

  void DrawQuad(const DrawItem& item) {
    float w = item.size.x, h = item.size.y;
    float left = item.center.x - w * 0.5f, top = static_cast<float>(height) - (item.center.y + h * 0.5f);
    bool plain = item.rotation == 0 && !item.flipX && !item.flipY;
    if (!Drawable(left, top, w, h)) return;
    if (!item.picture && plain && !item.additive) {
      raster::Rect r{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                     static_cast<int>(std::lround(left + w)), static_cast<int>(std::lround(top + h))};
      Op op;
      op.kind = Op::Kind::Fill;
      op.color = raster::Premultiply(item.color);
      op.bounds = r.Intersect(view);
      if (op.color != 0 && !op.bounds.empty()) ops.push_back(op);
      return;
    }
    const raster::Image& image = PictureImage(item.picture);
    if (image.pixels.empty()) return;
    raster::Rect part{static_cast<int>(std::lround(item.u0 * image.width)), static_cast<int>(std::lround(item.v0 * image.height)),
                      static_cast<int>(std::lround(item.u1 * image.width)), static_cast<int>(std::lround(item.v1 * image.height))};
    int flip = (item.flipX ? 1 : 0) | (item.flipY ? 2 : 0);
    uint64_t id = (item.picture ? item.picture : Picture::White().get())->id();
    Blit(image, id, part, left, top, w, h, item.rotation, flip, item.color,
         item.additive ? raster::Blend::Add : raster::Blend::Over);
  }

  void DrawText(const DrawItem& item) {
    if (item.text.empty() || item.color.a <= 0 || item.fontPixels < 1) return;
    const TextEntry* e = texts.Get(text, item, paintCount, [&](GlyphSurface& glyphs) {
      return std::optional<TextEntry>(TextEntry{GlyphsToImage(glyphs), nextTextId++});
    });
    if (!e || e->image.pixels.empty()) return;
    float width = static_cast<float>(e->image.width), textHeight = static_cast<float>(e->image.height);
    Vec2 at = TextTopLeft(item, width, textHeight);
    Blit(e->image, e->id, {0, 0, e->image.width, e->image.height}, at.x, height - at.y, width, textHeight, 0, 0,
         item.color, raster::Blend::Over);
  }

  void DrawMesh(const DrawItem& item, const DrawList& list) {
    if (item.indexCount == 0) return;
    const raster::Image* texture = item.picture ? &PictureImage(item.picture) : nullptr;
    if (texture && texture->pixels.empty()) return;
    Op op;
    op.kind = Op::Kind::Mesh;
    op.blend = item.additive ? raster::Blend::Add : raster::Blend::Over;
    op.image = texture;
    op.firstCorner = static_cast<uint32_t>(corners.size());
    op.firstShape = static_cast<uint32_t>(shapes.size());
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    const DrawVertex* v = list.vertices.data() + item.firstVertex;
    auto add = [&](std::initializer_list<uint32_t> index) {
      for (uint32_t i : index) {
        const raster::Vertex& corner = corners.emplace_back(ToRaster(v[i], static_cast<float>(height)));
        x0 = std::min(x0, corner.x), y0 = std::min(y0, corner.y);
        x1 = std::max(x1, corner.x), y1 = std::max(y1, corner.y);
      }
      shapes.push_back(static_cast<uint8_t>(index.size()));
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
    op.shapeCount = static_cast<uint32_t>(shapes.size()) - op.firstShape;
    if (op.shapeCount == 0) return;
    // Far-off corners are held at a million pixels, where the rounding to whole pixels is safe.
    auto whole = [](float f) { return static_cast<int>(std::clamp(f, -1e6f, 1e6f)); };
    op.bounds = raster::Rect{whole(std::floor(x0)), whole(std::floor(y0)), whole(std::ceil(x1)) + 1,
                             whole(std::ceil(y1)) + 1}
                    .Intersect(view);
    if (!op.bounds.empty()) ops.push_back(op);
  }

  /// Sorts the ops into the bands of rows they reach, in drawing order: a band then visits
  /// only its own ops, not every op of a frame of thousands.
  void Bin(int bandCount) {
    if (static_cast<int>(bandOps.size()) < bandCount)
      bandOps.resize(static_cast<size_t>(bandCount));
    for (auto& list : bandOps) list.clear();
    for (size_t i = 0; i < ops.size(); ++i) {
      const raster::Rect& b = ops[i].bounds;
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
        case Op::Kind::Fill: raster::Fill(canvas, op.bounds, op.color, op.blend); break;
        case Op::Kind::Image: raster::Draw(canvas, *op.image, op.x, op.y, op.blend); break;
        case Op::Kind::Mesh: {
          const raster::Vertex* c = corners.data() + op.firstCorner;
          for (uint32_t i = 0; i < op.shapeCount; ++i) {
            if (shapes[op.firstShape + i] == 4) {
              raster::DrawQuad(canvas, c[0], c[1], c[2], c[3], op.image, op.blend);
              c += 4;
            } else {
              raster::DrawTriangle(canvas, c[0], c[1], c[2], op.image, op.blend);
              c += 3;
            }
          }
          break;
        }
      }
    }
  }

  void Evict() {
    if (preparedBytes > kPreparedBudget) {
      for (auto it = prepared.begin(); it != prepared.end();) {
        if (it->second.lastUsed != paintCount) {
          preparedBytes -= it->second.image.bytes();
          it = prepared.erase(it);
        } else {
          ++it;
        }
      }
    }
    texts.Evict(paintCount);
  }
};

RasterPainter::RasterPainter(std::string fontFile, int threads)
    : impl_(std::make_unique<Impl>(std::move(fontFile), threads)) {}

RasterPainter::~RasterPainter() = default;

bool RasterPainter::hasFont() const { return impl_->text.hasFont(); }

int RasterPainter::textsRendered() const { return impl_->texts.rendered(); }

void RasterPainter::Paint(const DrawList& list, uint32_t* pixels, int width, int height, int pitch) {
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
  d.ops.clear();
  d.corners.clear();
  d.shapes.clear();
  Color bg = list.background;
  bg.a = 1;
  Op background;
  background.kind = Op::Kind::Fill;
  background.blend = raster::Blend::Copy;
  background.color = raster::Premultiply(bg);
  background.bounds = d.view;
  if (!d.view.empty()) d.ops.push_back(background);
  for (const DrawItem& item : list.items) {
    switch (item.kind) {
      case DrawItem::Kind::Quad: d.DrawQuad(item); break;
      case DrawItem::Kind::Text: d.DrawText(item); break;
      case DrawItem::Kind::Mesh: d.DrawMesh(item, list); break;
    }
  }
  bool letterboxed = view.x0 > 0 || view.y0 > 0 || view.x1 < width || view.y1 < height;
  int bands = (height + kBandRows - 1) / kBandRows;
  d.Bin(bands);
  d.workers.Run(bands, [&](int band) {
    raster::Rect rows{0, band * kBandRows, width, std::min(height, (band + 1) * kBandRows)};
    if (letterboxed) raster::Fill(canvas, rows, 0xff000000u, raster::Blend::Copy);
    d.Execute(canvas, rows.Intersect(d.view), band);
  });
  d.Evict();
}

}  // namespace kubrelo
