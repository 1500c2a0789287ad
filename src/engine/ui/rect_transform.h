// UI layout. Every UI element has a rectangle set by a RectTransform, in the units of its canvas
// (reference pixels of a screen canvas: 1080 x 1920 for the game):
//
// - anchors: the points of the parent's rectangle (0..1 on each axis, from the bottom left) that
//   the element hangs from; equal min and max anchor a point, different ones stretch with the
//   parent;
// - sizeDelta: the size (with stretched anchors: how much larger than the anchored span);
// - pivot: the point of the element (0..1) that its position places and that scale works about;
// - the object's local position is the anchored position: the offset of the pivot from the
//   anchor point (for stretched anchors, the point of the anchored span at the pivot's fraction);
// - the object's local scale scales the element and everything under it. Rotation is not used.
//
// A root Canvas in screen space spans the camera's letterboxed view: its rectangle is the
// reference resolution scaled to fit the view. A world-space canvas, or a RectTransform that
// has no UI parent (a label on a block), sits at its object's world position with its size in
// world units, times the object's world scale.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace kubrelo {

class Canvas;
class Object;

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};

  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 position);
  /// Anchors both corners at one point of the parent.
  void SetAnchor(Vec2 point) { anchorMin = anchorMax = point; }
  /// Stretches over the parent's rectangle, inset by the given margins (left, bottom, right, top).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
};

/// Where a UI element is in its space: screen pixels (y up) for a screen canvas, world units
/// otherwise.
struct UiFrame {
  bool ui = false;  // false: the object is not a UI element
  bool screenSpace = false;
  const Canvas* canvas = nullptr;  // the root canvas, or null outside any canvas
  Vec2 pivotPosition;              // in the space
  Vec2 scale{1, 1};                // space units per unit of the element
  Vec2 size;                       // in units of the element
  Vec2 pivot{0.5f, 0.5f};

  Vec2 Min() const {
    return {pivotPosition.x - pivot.x * size.x * scale.x,
            pivotPosition.y - pivot.y * size.y * scale.y};
  }
  Vec2 Max() const {
    return {pivotPosition.x + (1 - pivot.x) * size.x * scale.x,
            pivotPosition.y + (1 - pivot.y) * size.y * scale.y};
  }
};

/// The frame of an object (see above) on the surface the context describes.
UiFrame ComputeUiFrame(const Object& object, const DrawContext& context);
/// The frame's rectangle in screen pixels.
PixelRect ScreenRect(const UiFrame& frame, const DrawContext& context);
/// Screen pixels per unit of the element, vertically (font sizes scale by it).
float PixelScale(const UiFrame& frame, const DrawContext& context);

/// The object's RectTransform, added with its defaults when it has none.
RectTransform& UiRect(Object& object);

}  // namespace kubrelo
