// Graphic: the base of the UI elements that draw (Text, Image). A graphic draws at its canvas's
// sorting layer and order (its own, outside a canvas), in its canvas's tree order. Inside a
// control (a Button, Toggle, Slider or InputField on it or above it) it takes the control's look:
// dimmed while the control is not interactable, darker while it is held down.
#pragma once

#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"

namespace kubrelo {

class Selectable;

class Graphic : public Renderer {
 public:
  Color color;
  /// Whether a press on this graphic reaches the control it belongs to (and stops there).
  bool raycastTarget = true;
  /// Set by controls that show and hide parts of themselves (a toggle's checkmark).
  float controlAlpha = 1;

  /// Adds a RectTransform to the object when it has none.
  void Awake() override;
  void Draw(DrawList& list, const DrawContext& context) const override;

  /// The colour as drawn: the colour times the look of the control it belongs to.
  Color DrawnColor() const;
  /// The control this graphic belongs to: the nearest enabled one on its object or above.
  Selectable* OwningControl() const;

 protected:
  /// Adds the graphic's own items for a frame whose screen rectangle is known.
  virtual void DrawContent(DrawList& list, DrawKey key, const UiFrame& frame, const PixelRect& rect,
                           const DrawContext& context, Color color) const = 0;
  DrawKey Key(const UiFrame& frame, const DrawContext& context) const;
};

}  // namespace kubrelo
