/*
 * Gives UI elements one shared path to the screen: find the frame and rectangle, stop if either
 * has nothing to show, then pass the tinted colour to the subclass. A press-testing pass takes the
 * same first steps but adds one plain quad. The tint is worked out again on each draw, so a
 * control's new state needs no notice here.
 */
#include "engine/ui/graphic.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"

namespace kubrelo {

void Graphic::Awake() {
  UiRect(object());
}

Selectable* Graphic::OwningControl() const {
  for (const Object* o = &object(); o; o = o->parent()) {
    // A disabled control is passed over, and the search goes on upwards.
    for (const auto& c : o->components()) {
      auto* s = dynamic_cast<Selectable*>(c.get());
      if (s && s->enabled()) return s;
    }
  }
  return nullptr;
}

Color Graphic::DrawnColor() const {
  Color c = color;
  if (const Selectable* control = OwningControl()) {
    Color t = control->StateColor();
    c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
  }
  c.a *= controlAlpha;
  return c;
}

DrawKey Graphic::Key(const UiFrame& frame, const DrawContext& context) const {
  if (frame.canvas)
    return {context.LayerIndex(frame.canvas->sortingLayerName), frame.canvas->sortingOrder, 0};
  return WorldKey(context);
}

void Graphic::Draw(DrawList& list, const DrawContext& context) const {
  if (context.raycastOnly && !raycastTarget) return;
  UiFrame frame = ComputeUiFrame(object(), context);
  if (!frame.ui) return;
  PixelRect rect = ScreenRect(frame, context);
  if (rect.width <= 0 || rect.height <= 0) return;
  DrawKey key = Key(frame, context);
  // Handled before the alpha test below, so a fully transparent raycast target still takes
  // presses.
  if (context.raycastOnly) {
    DrawItem& item = list.Add(DrawItem::Kind::Quad, key);
    item.center = {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    item.size = {rect.width, rect.height};
    item.source = this;
    item.raycastTarget = true;
    return;
  }
  Color c = DrawnColor();
  if (c.a <= 0) return;
  DrawContent(list, key, frame, rect, context, c);
}

}  // namespace kubrelo
