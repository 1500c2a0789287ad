// Text: a label, drawn with the game's font at a size in the units of its canvas (reference
// pixels of a screen canvas, world units times scale elsewhere), laid out in its rectangle.
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace kubrelo {

enum class FontStyle : uint8_t { Normal, Bold };

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }  // a label never keeps a press from the control under it

  std::string text;
  float fontSize = 40;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Breaks lines at the rectangle's width; otherwise only at "\n".
  bool wrap = true;

 protected:
  void DrawContent(DrawList& list, DrawKey key, const UiFrame& frame, const PixelRect& rect,
                   const DrawContext& context, Color color) const override;
};

}  // namespace kubrelo
