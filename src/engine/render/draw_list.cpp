#include "engine/render/draw_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <typeinfo>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "engine/render/skeleton_renderer.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/worker_threads.h"

namespace kubrelo {

int DrawContext::LayerIndex(const std::string& name) const {
  return layers ? layers->IndexOf(name) : 0;
}

DrawKey Renderer::WorldKey(const DrawContext& context) const {
  return {context.LayerIndex(sortingLayerName), sortingOrder, object().position().z};
}

// The reference points into items, so the next Add may invalidate it: finish with one item before
// adding another. A mesh's run starts at the present end of the shared arrays.
DrawItem& DrawList::Add(DrawItem::Kind kind, DrawKey key) {
  DrawItem& item = items.emplace_back();
  item.kind = kind;
  item.key = key;
  item.sequence = static_cast<uint32_t>(items.size() - 1);
  if (kind == DrawItem::Kind::Mesh) {
    item.firstVertex = static_cast<uint32_t>(vertices.size());
    item.firstIndex = static_cast<uint32_t>(indices.size());
  }
  return item;
}

void DrawList::AddMeshQuad(DrawItem& mesh, const DrawVertex& a, const DrawVertex& b,
                           const DrawVertex& c, const DrawVertex& d) {
  auto base = static_cast<uint32_t>(vertices.size()) - mesh.firstVertex;
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  vertices.push_back(d);
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
  mesh.vertexCount += 4;
  mesh.indexCount += 6;
}

namespace {

// An item's place in the order: its key and its sequence, which no two items share, so the order
// is total and every way of sorting gives the same list.
struct SortEntry {
  DrawKey key;
  uint32_t sequence, index;
};

bool DrawsBefore(const SortEntry& a, const SortEntry& b) {
  if (a.key.layer != b.key.layer) return a.key.layer < b.key.layer;
  if (a.key.order != b.key.order) return a.key.order < b.key.order;
  if (a.key.depth != b.key.depth) return a.key.depth > b.key.depth;
  return a.sequence < b.sequence;
}

/// Sorts the entries back to front; false when they were in order already.
/// A frame has few pairs of layer and order (balls, trails, blocks, the UI), and within one the
/// items mostly share a depth: the entries are dealt stably into one run a pair, and only a run
/// whose depths are out of order is sorted, so a frame of tens of thousands of items costs a
/// pass or two instead of a full sort.
bool SortBackToFront(std::vector<SortEntry>& entries) {
  if (std::is_sorted(entries.begin(), entries.end(), DrawsBefore)) return false;
  struct Run {
    int layer, order;
    uint32_t count = 0, start = 0;
  };
  constexpr size_t kMostRuns = 64;
  thread_local std::vector<Run> runs;
  thread_local std::vector<uint32_t> runOf;
  thread_local std::vector<SortEntry> dealt;
  runs.clear();
  runOf.resize(entries.size());
  size_t last = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const DrawKey& k = entries[i].key;
    if (runs.empty() || runs[last].layer != k.layer || runs[last].order != k.order) {
      last = 0;
      while (last < runs.size() && (runs[last].layer != k.layer || runs[last].order != k.order))
        ++last;
      if (last == runs.size()) {
        if (runs.size() == kMostRuns) {  // many orders in layer: a plain sort
          std::sort(entries.begin(), entries.end(), DrawsBefore);
          return true;
        }
        runs.push_back({k.layer, k.order});
      }
    }
    ++runs[last].count;
    runOf[i] = static_cast<uint32_t>(last);
  }
  // The runs' places, in the order of their pairs.
  thread_local std::vector<uint32_t> byPair;
  byPair.resize(runs.size());
  for (size_t r = 0; r < runs.size(); ++r) byPair[r] = static_cast<uint32_t>(r);
  std::sort(byPair.begin(), byPair.end(), [](uint32_t a, uint32_t b) {
    return runs[a].layer != runs[b].layer ? runs[a].layer < runs[b].layer
                                          : runs[a].order < runs[b].order;
  });
  uint32_t start = 0;
  for (uint32_t r : byPair) {
    runs[r].start = start;
    start += runs[r].count;
  }
  dealt.resize(entries.size());
  thread_local std::vector<uint32_t> next;
  next.resize(runs.size());
  for (size_t r = 0; r < runs.size(); ++r) next[r] = runs[r].start;
  for (size_t i = 0; i < entries.size(); ++i) dealt[next[runOf[i]]++] = entries[i];
  for (const Run& run : runs) {
    auto first = dealt.begin() + run.start, end = first + run.count;
    if (!std::is_sorted(first, end, DrawsBefore)) std::sort(first, end, DrawsBefore);
  }
  entries.swap(dealt);
  return true;
}

}  // namespace

DrawVertex* DrawList::AddMeshQuads(DrawItem& mesh, size_t count) {
  const size_t firstCorner = vertices.size(), firstIndex = indices.size();
  auto base = static_cast<uint32_t>(firstCorner) - mesh.firstVertex;
  vertices.resize(firstCorner + 4 * count);
  indices.resize(firstIndex + 6 * count);
  uint32_t* index = indices.data() + firstIndex;
  for (size_t q = 0; q < count; ++q, base += 4, index += 6) {
    index[0] = base;
    index[1] = base + 1;
    index[2] = base + 2;
    index[3] = base;
    index[4] = base + 2;
    index[5] = base + 3;
  }
  mesh.vertexCount += static_cast<uint32_t>(4 * count);
  mesh.indexCount += static_cast<uint32_t>(6 * count);
  return vertices.data() + firstCorner;
}

void DrawList::Sort() {
  // The keys are sorted, and then every item is moved once into its place: items are large (a
  // text, a mesh's runs), and a frame of thousands of balls has tens of thousands of them.
  thread_local std::vector<SortEntry> order;
  order.clear();
  for (size_t i = 0; i < items.size(); ++i)
    order.push_back({items[i].key, items[i].sequence, static_cast<uint32_t>(i)});
  if (!SortBackToFront(order)) return;
  sorted_.clear();
  sorted_.reserve(items.size());
  for (const SortEntry& e : order) sorted_.push_back(std::move(items[e.index]));
  items.swap(sorted_);
  sorted_.clear();
}

void DrawList::Clear() {
  items.clear();
  vertices.clear();
  indices.clear();
}

namespace {

// One renderer's part of the frame, or (renderer null) a skeleton without a renderer of its own.
struct DrawCall {
  const Renderer* renderer = nullptr;
  // The skeleton drawn without a renderer; a skeleton renderer's animation.
  const SkeletonAnimation* skeleton = nullptr;
  float depth = 0;                // the skeleton's
  bool sideBySide = false;        // may be drawn on another thread
  bool skeletonRenderer = false;  // the renderer is a SkeletonRenderer
};

// What a kind of component is to the list. A frame looks at every component of every object, and
// asking each one with dynamic_cast was a tenth of building the list: the answer is kept for each
// type the scene holds (a few dozen), found by the object's type.
struct ComponentKind {
  const std::type_info* type = nullptr;
  bool renderer = false, skeletonRenderer = false, skeleton = false;
};

const ComponentKind& KindOf(const Component& component) {
  // A small table by the type's address, not by its name: a type seen at two addresses (a
  // shared library) only takes two entries.
  constexpr size_t kSlots = 256;
  thread_local std::array<ComponentKind, kSlots> slots;
  thread_local ComponentKind overflow;
  const std::type_info& type = typeid(component);
  auto fill = [&](ComponentKind& kind) -> const ComponentKind& {
    kind.type = &type;
    kind.renderer = dynamic_cast<const Renderer*>(&component) != nullptr;
    kind.skeletonRenderer = dynamic_cast<const SkeletonRenderer*>(&component) != nullptr;
    kind.skeleton = dynamic_cast<const SkeletonAnimation*>(&component) != nullptr;
    return kind;
  };
  size_t hash = (reinterpret_cast<uintptr_t>(&type) >> 4) % kSlots;
  for (size_t probe = 0; probe < kSlots; ++probe) {
    ComponentKind& kind = slots[(hash + probe) % kSlots];
    if (kind.type == &type) return kind;
    if (!kind.type) return fill(kind);
  }
  return fill(overflow);  // more kinds than slots: asked again each time
}

// Children of one object drawn past this many are gathered in stretches on the threads (the
// balls under their group); kChildrenAStretch is a stretch's share.
constexpr size_t kManyChildren = 128;
constexpr size_t kChildrenAStretch = 64;

// A stretch of an object's children whose calls are gathered later, on a thread, and come after
// the first callsBefore calls gathered on the building thread.
struct LaterChildren {
  const Object* parent;
  size_t first, end;
  size_t callsBefore;
};

/// Adds the calls of the object and what is below it, in visit order. Given later, the children
/// of an object with many of them are set aside there instead.
void Gather(const Object& object, std::vector<DrawCall>& calls, std::vector<LaterChildren>* later) {
  if (!object.activeSelf()) return;                  // a hidden object hides its children too
  const SkeletonAnimation* skeleton = nullptr;       // the last, drawn without a renderer
  const SkeletonAnimation* firstSkeleton = nullptr;  // a skeleton renderer's
  bool skeletonRenderer = false;
  const size_t mine = calls.size();
  for (const auto& component : object.components()) {
    const ComponentKind& kind = KindOf(*component);
    if (kind.renderer) {
      // The kind says what the component is, so the casts need not look again.
      const auto* renderer = static_cast<const Renderer*>(component.get());
      if (renderer->enabled()) {
        if (kind.skeletonRenderer) {
          calls.push_back({renderer, nullptr, 0, false, true});  // completed below
        } else {
          calls.push_back({renderer, nullptr, 0, renderer->DrawsSideBySide()});
        }
      }
      skeletonRenderer = skeletonRenderer || kind.skeletonRenderer;
    } else if (kind.skeleton) {
      skeleton = static_cast<const SkeletonAnimation*>(component.get());
      if (!firstSkeleton) firstSkeleton = skeleton;
    }
  }
  for (size_t i = mine; i < calls.size(); ++i) {
    if (!calls[i].skeletonRenderer) continue;
    calls[i].skeleton = firstSkeleton;
    calls[i].sideBySide =
        static_cast<const SkeletonRenderer*>(calls[i].renderer)->DrawsSideBySideWith(firstSkeleton);
  }
  // A skeleton without a renderer of its own still shows, in the default layer (its pictures are
  // looked up as it is drawn: on the building thread).
  if (skeleton && !skeletonRenderer && skeleton->enabled())
    calls.push_back({nullptr, skeleton, object.position().z, false});
  const auto& children = object.children();
  if (later && children.size() >= kManyChildren) {
    for (size_t c = 0; c < children.size(); c += kChildrenAStretch)
      later->push_back(
          {&object, c, std::min(children.size(), c + kChildrenAStretch), calls.size()});
    return;
  }
  for (const auto& child : children) Gather(*child, calls, later);
}

void Draw(const DrawCall& call, DrawList& list, const DrawContext& context) {
  if (call.skeletonRenderer) {
    static_cast<const SkeletonRenderer*>(call.renderer)
        ->DrawAnimation(call.skeleton, list, context);
  } else if (call.renderer) {
    call.renderer->Draw(list, context);
  } else {
    DrawSkeleton(*call.skeleton, list, context, {context.LayerIndex("Default"), 0, call.depth},
                 Color{});
  }
}

int DefaultBuildThreads() {
#ifdef __EMSCRIPTEN__
  return 1;  // the browser build runs on the page's one thread, like its painter
#else
  return std::min(8, UsableCores());
#endif
}

// Below this many renderers a frame is drawn on the building thread alone; a stretch of calls
// drawn into a list of its own has at least kChunkCalls of them.
constexpr size_t kSideBySideCalls = 256;
constexpr size_t kChunkCalls = 32;

}  // namespace

// A frame with many renderers is drawn in stretches of its calls, each into a list of its own, on
// several threads (a stretch with a renderer that must stay on the building thread is drawn there
// first); the stretches' lists are then put together in visit order, their sequences, vertices
// and indices moved by what comes before, so the list is the same as when drawn on one thread.
struct DrawList::Builder {
  /// Draws the calls in stretches on the threads and puts the stretches' lists together, sorted,
  /// into out (whose vertices and indices are empty).
  void DrawSideBySide(WorkerThreads& pool, DrawList& out, const DrawContext& context);

  /// Gathers the scene's calls in visit order into calls, the stretches of many children on the
  /// threads when there are some.
  void GatherCalls(const Scene& scene, bool sideBySide, int threads);

  /// The pool of that many threads (the calling one among them), made or remade as needed.
  WorkerThreads& Workers(int threads) {
    if (!workers || workers->threads() != threads)
      workers = std::make_unique<WorkerThreads>(threads - 1);
    return *workers;
  }

  std::unique_ptr<WorkerThreads> workers;  // made when a frame first needs them
  std::vector<DrawCall> calls;
  std::vector<DrawCall> gathered;  // on the building thread, before the later children's
  std::vector<LaterChildren> later;
  struct alignas(64) LaterCalls {
    std::vector<DrawCall> calls;
  };
  std::vector<LaterCalls> laterCalls;
  // A part's own line of memory: the threads grow their parts' vectors side by side.
  struct alignas(64) Part {
    DrawList list;
  };
  std::vector<Part> parts;
  std::vector<char> drawn;  // the parts drawn on the building thread
  std::vector<SortEntry> order;
  std::vector<uint32_t> place;  // where each item of the frame goes in the sorted list
  std::vector<uint32_t> firstItem, firstVertex, firstIndex;  // each part's, in the whole list
};

DrawList::BuilderSlot::BuilderSlot() = default;
DrawList::BuilderSlot::~BuilderSlot() = default;
DrawList::BuilderSlot::BuilderSlot(BuilderSlot&&) noexcept = default;
DrawList::BuilderSlot& DrawList::BuilderSlot::operator=(BuilderSlot&&) noexcept = default;

void DrawList::Builder::GatherCalls(const Scene& scene, bool sideBySide, int threads) {
  gathered.clear();
  later.clear();
  for (const auto& root : scene.roots()) Gather(*root, gathered, sideBySide ? &later : nullptr);
  if (later.empty()) {
    calls.swap(gathered);
    return;
  }
  if (laterCalls.size() < later.size()) laterCalls.resize(later.size());
  Workers(threads).Run(static_cast<int>(later.size()), [&](int job) {
    const LaterChildren& stretch = later[static_cast<size_t>(job)];
    std::vector<DrawCall>& out = laterCalls[static_cast<size_t>(job)].calls;
    out.clear();
    const auto& children = stretch.parent->children();
    for (size_t c = stretch.first; c < stretch.end; ++c) Gather(*children[c], out, nullptr);
  });
  calls.clear();
  size_t taken = 0;
  for (size_t k = 0; k < later.size(); ++k) {
    calls.insert(calls.end(), gathered.begin() + static_cast<std::ptrdiff_t>(taken),
                 gathered.begin() + static_cast<std::ptrdiff_t>(later[k].callsBefore));
    taken = later[k].callsBefore;
    calls.insert(calls.end(), laterCalls[k].calls.begin(), laterCalls[k].calls.end());
  }
  calls.insert(calls.end(), gathered.begin() + static_cast<std::ptrdiff_t>(taken), gathered.end());
}

void DrawList::Builder::DrawSideBySide(WorkerThreads& pool, DrawList& out,
                                       const DrawContext& context) {
  const size_t callCount = calls.size();
  const size_t wanted = static_cast<size_t>(pool.threads()) * 6;
  const size_t stretch = std::max(kChunkCalls, (callCount + wanted - 1) / wanted);
  const size_t partCount = (callCount + stretch - 1) / stretch;
  if (parts.size() < partCount) parts.resize(partCount);
  auto drawPart = [&](size_t p) {
    DrawList& part = parts[p].list;
    part.items.clear();
    part.vertices.clear();
    part.indices.clear();
    part.width = out.width;
    part.height = out.height;
    size_t end = std::min(callCount, (p + 1) * stretch);
    for (size_t c = p * stretch; c < end; ++c) Draw(calls[c], part, context);
  };
  auto onBuildingThread = [&](size_t p) {
    size_t end = std::min(callCount, (p + 1) * stretch);
    for (size_t c = p * stretch; c < end; ++c)
      if (!calls[c].sideBySide) return true;
    return false;
  };
  drawn.assign(partCount, 0);
  for (size_t p = 0; p < partCount; ++p) {
    if (onBuildingThread(p)) {
      drawPart(p);
      drawn[p] = 1;
    }
  }
  pool.Run(static_cast<int>(partCount), [&](int p) {
    if (!drawn[static_cast<size_t>(p)]) drawPart(static_cast<size_t>(p));
  });

  // Where each part's items, vertices and indices start in the whole list.
  firstItem.assign(partCount + 1, 0);
  firstVertex.assign(partCount + 1, 0);
  firstIndex.assign(partCount + 1, 0);
  for (size_t p = 0; p < partCount; ++p) {
    firstItem[p + 1] = firstItem[p] + static_cast<uint32_t>(parts[p].list.items.size());
    firstVertex[p + 1] = firstVertex[p] + static_cast<uint32_t>(parts[p].list.vertices.size());
    firstIndex[p + 1] = firstIndex[p] + static_cast<uint32_t>(parts[p].list.indices.size());
  }
  const uint32_t total = firstItem[partCount];
  order.resize(total);
  pool.Run(static_cast<int>(partCount), [&](int job) {
    auto p = static_cast<size_t>(job);
    const std::vector<DrawItem>& items = parts[p].list.items;
    for (size_t i = 0; i < items.size(); ++i) {
      uint32_t sequence = firstItem[p] + static_cast<uint32_t>(i);
      order[sequence] = {items[i].key, sequence, sequence};
    }
  });
  place.resize(total);
  if (SortBackToFront(order)) {
    for (uint32_t k = 0; k < total; ++k) place[order[k].index] = k;
  } else {
    for (uint32_t k = 0; k < total; ++k) place[k] = k;
  }
  // Last frame's items are kept and overwritten: making tens of thousands anew costs more.
  out.items.resize(total);
  out.vertices.resize(firstVertex[partCount]);
  out.indices.resize(firstIndex[partCount]);
  pool.Run(static_cast<int>(partCount), [&](int job) {
    auto p = static_cast<size_t>(job);
    DrawList& part = parts[p].list;
    if (!part.vertices.empty())
      std::memcpy(out.vertices.data() + firstVertex[p], part.vertices.data(),
                  part.vertices.size() * sizeof(DrawVertex));
    if (!part.indices.empty())
      std::memcpy(out.indices.data() + firstIndex[p], part.indices.data(),
                  part.indices.size() * sizeof(uint32_t));
    for (size_t i = 0; i < part.items.size(); ++i) {
      DrawItem& item = part.items[i];
      item.sequence += firstItem[p];
      if (item.kind == DrawItem::Kind::Mesh) {
        item.firstVertex += firstVertex[p];
        item.firstIndex += firstIndex[p];
      }
      out.items[place[firstItem[p] + i]] = std::move(item);
    }
  });
}

DrawContext MakeDrawContext(const Scene* scene, int width, int height) {
  Camera defaults;
  const Camera* camera = scene ? Camera::Main(*scene) : nullptr;
  const Camera& cam = camera ? *camera : defaults;
  DrawContext context;
  context.width = width;
  context.height = height;
  context.viewport = cam.Viewport(width, height);
  context.cameraPosition = camera ? camera->object().position() : Vec3{};
  // orthographicSize is half the visible height: a viewport 1080 pixels high with size 5 gives 108
  // pixels per world unit.
  context.pixelsPerUnit = context.viewport.height / (2 * cam.orthographicSize);
  if (scene) context.layers = &SortingLayers::Of(scene->runtime());
  return context;
}

void BuildDrawList(const Scene* scene, int width, int height, DrawList* out, bool raycastOnly) {
  out->vertices.clear();
  out->indices.clear();
  out->width = width;
  out->height = height;
  DrawContext context = MakeDrawContext(scene, width, height);
  context.raycastOnly = raycastOnly;
  out->viewport = context.viewport;
  out->background = {0, 0, 0, 1};
  if (!scene) {
    out->items.clear();
    return;
  }
  const Camera* camera = Camera::Main(*scene);
  out->background = camera ? camera->backgroundColor : Camera{}.backgroundColor;
  std::unique_ptr<DrawList::Builder>& slot = out->builder_.builder;
  if (!slot) slot = std::make_unique<DrawList::Builder>();
  DrawList::Builder& builder = *slot;
  // A pointer's hit test wants only the few items that catch it, in a list of its own each time:
  // it stays on the calling thread.
  int threads = out->buildThreads > 0 ? out->buildThreads : DefaultBuildThreads();
  bool sideBySide = !raycastOnly && threads > 1;
  builder.GatherCalls(*scene, sideBySide, threads);
  if (sideBySide && builder.calls.size() >= kSideBySideCalls) {
    builder.DrawSideBySide(builder.Workers(threads), *out, context);
    return;
  }
  out->items.clear();
  for (const DrawCall& call : builder.calls) Draw(call, *out, context);
  out->Sort();
}

}  // namespace kubrelo
