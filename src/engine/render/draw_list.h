// The draw list: everything one frame shows, as flat items in screen pixels (origin bottom left,
// y up, like input), sorted back to front. It is built from the active scene for a surface of a
// given size, and the same list is drawn by every backend: the desktop window and the offscreen
// software renderer of screenshots.
//
// Order: sorting layer (SortingLayers, back to front), then order in layer, then for world
// renderers the depth (larger z further back), then the order in which the scene tree was
// visited (parents before children, siblings in order), so later UI siblings draw on top.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/camera.h"

namespace kubrelo {

class Component;
class Picture;
class Scene;
class SortingLayers;

/// Where a text sits in its rectangle.
enum class TextAnchor : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

/// The sort key of a drawn item.
struct DrawKey {
  int layer = 0;    // index among the sorting layers
  int order = 0;    // order in layer
  float depth = 0;  // world z: larger draws first
};

/// A corner of a mesh: screen position, colour and texture coordinate (0..1 from the top left).
struct DrawVertex {
  Vec2 position;
  Color color;
  Vec2 uv;
};

struct DrawItem {
  enum class Kind : uint8_t { Quad, Text, Mesh };
  Kind kind = Kind::Quad;
  DrawKey key;
  uint32_t sequence = 0;
  /// The picture of a quad or a mesh; null draws plain colour.
  const Picture* picture = nullptr;
  Color color;
  /// Adds its light to what is behind (glows) instead of blending over it.
  bool additive = false;

  // Quad: a picture (or its uv part) on a rectangle turned about its centre.
  Vec2 center, size;
  float rotation = 0;  // degrees, counter-clockwise
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  bool flipX = false, flipY = false;

  // Text: laid out inside rect by the backend.
  std::string text;
  float fontPixels = 0;
  PixelRect rect;
  TextAnchor anchor = TextAnchor::UpperLeft;
  bool wrap = true;
  bool bold = false;

  // Mesh: triangles over its own run of the list's vertices; indices count from firstVertex.
  uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;

  // Hit testing (UI): the component that made the item, and whether it catches the pointer.
  const Component* source = nullptr;
  bool raycastTarget = false;
};

/// What renderers need to know about the surface and the camera while building the list.
struct DrawContext {
  int width = 0, height = 0;
  PixelRect viewport;
  Vec3 cameraPosition;
  float pixelsPerUnit = 0;
  const SortingLayers* layers = nullptr;
  /// Only the items that catch the pointer are wanted (UI hit tests): skip everything else.
  bool raycastOnly = false;

  Vec2 WorldToScreen(Vec3 world) const {
    return {viewport.x + viewport.width * 0.5f + (world.x - cameraPosition.x) * pixelsPerUnit,
            viewport.y + viewport.height * 0.5f + (world.y - cameraPosition.y) * pixelsPerUnit};
  }
  int LayerIndex(const std::string& name) const;
  /// Whether a circle of that radius around a screen point can touch the viewport.
  bool MayShow(Vec2 center, float radius) const {
    return center.x + radius >= viewport.x && center.x - radius <= viewport.x + viewport.width &&
           center.y + radius >= viewport.y && center.y - radius <= viewport.y + viewport.height;
  }
};

class DrawList {
 public:
  int width = 0, height = 0;
  /// The letterboxed view; outside it the surface stays black.
  PixelRect viewport;
  Color background{0, 0, 0, 1};
  std::vector<DrawItem> items;
  std::vector<DrawVertex> vertices;
  std::vector<uint32_t> indices;

  /// A new item at the end (its sequence is its place of arrival).
  DrawItem& Add(DrawItem::Kind kind, DrawKey key);
  /// A quad of 4 vertices (corners in order around it) appended to a mesh item. A mesh's quads
  /// must be added before the next mesh's.
  void AddMeshQuad(DrawItem& mesh, const DrawVertex& a, const DrawVertex& b, const DrawVertex& c,
                   const DrawVertex& d);
  /// Room for count such quads at once (their triangles set): the first of their 4 * count
  /// corners, to be written quad after quad, in order around each.
  DrawVertex* AddMeshQuads(DrawItem& mesh, size_t count);
  /// Sorts back to front (stable for equal keys).
  void Sort();
  void Clear();

  /// The threads BuildDrawList may build this list on (0: one a core the process may run on, up
  /// to 8, and one in the browser build; 1: the calling thread only). The list comes out the
  /// same on any number.
  int buildThreads = 0;

 private:
  friend void BuildDrawList(const Scene* scene, int width, int height, DrawList* out,
                            bool raycastOnly);
  struct Builder;
  // The building threads and their lists, kept from frame to frame. They are the list's own: a
  // copy of the list starts without them, a move takes them along.
  class BuilderSlot {
   public:
    BuilderSlot();
    ~BuilderSlot();
    BuilderSlot(const BuilderSlot&) : BuilderSlot() {}
    BuilderSlot& operator=(const BuilderSlot&) { return *this; }
    BuilderSlot(BuilderSlot&&) noexcept;
    BuilderSlot& operator=(BuilderSlot&&) noexcept;
    std::unique_ptr<Builder> builder;
  };

  std::vector<DrawItem> sorted_;  // Sort's room, kept from frame to frame
  BuilderSlot builder_;
};

/// The context for drawing the scene on a surface of that size: its main camera (or a default
/// one) and the runtime's sorting layers.
DrawContext MakeDrawContext(const Scene* scene, int width, int height);

/// Builds the sorted list of the scene for a surface of that size (scene may be null: an empty
/// list with a black background).
void BuildDrawList(const Scene* scene, int width, int height, DrawList* out,
                   bool raycastOnly = false);

}  // namespace kubrelo
