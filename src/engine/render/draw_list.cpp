#include "engine/render/draw_list.h"

#include <algorithm>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "engine/render/skeleton_renderer.h"
#include "engine/render/sorting_layers.h"

namespace kubrelo {

int DrawContext::LayerIndex(const std::string& name) const {
  return layers ? layers->IndexOf(name) : 0;
}

DrawKey Renderer::WorldKey(const DrawContext& context) const {
  return {context.LayerIndex(sortingLayerName), sortingOrder, object().position().z};
}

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

void DrawList::Sort() {
  // The keys are sorted, and then every item is moved once into its place: items are large (a
  // text, a mesh's runs), and a frame of thousands of balls has tens of thousands of them.
  struct Entry {
    DrawKey key;
    uint32_t sequence, index;
  };
  auto before = [](const Entry& a, const Entry& b) {
    if (a.key.layer != b.key.layer) return a.key.layer < b.key.layer;
    if (a.key.order != b.key.order) return a.key.order < b.key.order;
    if (a.key.depth != b.key.depth) return a.key.depth > b.key.depth;
    return a.sequence < b.sequence;
  };
  thread_local std::vector<Entry> order;
  order.clear();
  for (size_t i = 0; i < items.size(); ++i)
    order.push_back({items[i].key, items[i].sequence, static_cast<uint32_t>(i)});
  if (std::is_sorted(order.begin(), order.end(), before)) return;
  // Sequences differ from item to item, so no two keys tie: sorting is stable as it is.
  std::sort(order.begin(), order.end(), before);
  sorted_.clear();
  sorted_.reserve(items.size());
  for (const Entry& e : order) sorted_.push_back(std::move(items[e.index]));
  items.swap(sorted_);
  sorted_.clear();
}

void DrawList::Clear() {
  items.clear();
  vertices.clear();
  indices.clear();
}

namespace {

void Visit(const Object& object, DrawList& list, const DrawContext& context) {
  if (!object.activeSelf()) return;  // a hidden object hides its children too
  const SkeletonAnimation* skeleton = nullptr;
  bool skeletonRenderer = false;
  for (const auto& component : object.components()) {
    if (auto* renderer = dynamic_cast<const Renderer*>(component.get())) {
      if (renderer->enabled()) renderer->Draw(list, context);
      skeletonRenderer = skeletonRenderer || dynamic_cast<const SkeletonRenderer*>(renderer);
    } else if (auto* animation = dynamic_cast<const SkeletonAnimation*>(component.get())) {
      skeleton = animation;
    }
  }
  // A skeleton without a renderer of its own still shows, in the default layer.
  if (skeleton && !skeletonRenderer && skeleton->enabled())
    DrawSkeleton(*skeleton, list, context, {context.LayerIndex("Default"), 0, object.position().z},
                 Color{});
  for (const auto& child : object.children()) Visit(*child, list, context);
}

}  // namespace

DrawContext MakeDrawContext(const Scene* scene, int width, int height) {
  Camera defaults;
  const Camera* camera = scene ? Camera::Main(*scene) : nullptr;
  const Camera& cam = camera ? *camera : defaults;
  DrawContext context;
  context.width = width;
  context.height = height;
  context.viewport = cam.Viewport(width, height);
  context.cameraPosition = camera ? camera->object().position() : Vec3{};
  context.pixelsPerUnit = context.viewport.height / (2 * cam.orthographicSize);
  if (scene) context.layers = &SortingLayers::Of(scene->runtime());
  return context;
}

void BuildDrawList(const Scene* scene, int width, int height, DrawList* out, bool raycastOnly) {
  out->Clear();
  out->width = width;
  out->height = height;
  DrawContext context = MakeDrawContext(scene, width, height);
  context.raycastOnly = raycastOnly;
  out->viewport = context.viewport;
  out->background = {0, 0, 0, 1};
  if (!scene) return;
  const Camera* camera = Camera::Main(*scene);
  out->background = camera ? camera->backgroundColor : Camera{}.backgroundColor;
  for (const auto& root : scene->roots()) Visit(*root, *out, context);
  out->Sort();
}

}  // namespace kubrelo
