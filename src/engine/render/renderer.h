// Renderer: the base of every component that draws (sprites, lines, particles, UI graphics).
// Each frame the draw list visits the active objects of the scene in tree order and asks every
// enabled renderer to add its items.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/render/draw_list.h"

namespace kubrelo {

class Renderer : public Component {
 public:
  /// The sorting layer by name (see SortingLayers) and the order within it.
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  /// Adds this renderer's items to the list.
  virtual void Draw(DrawList& list, const DrawContext& context) const = 0;
  /// Whether Draw may now run on another thread beside other renderers' Draw: it would read the
  /// scene and write only the items it adds (no cache to fill, nothing shared). Asked from any
  /// thread while the scene stands still; a renderer that says no is drawn on the list's
  /// building thread, where its Draw may fill its caches.
  virtual bool DrawsSideBySide() const { return false; }

 protected:
  /// The key for a world renderer on this object.
  DrawKey WorldKey(const DrawContext& context) const;
};

}  // namespace kubrelo
