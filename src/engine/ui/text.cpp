/*
 * Turns a label into one text item of the draw list, its font size converted to pixels.
 */
#include "engine/ui/text.h"

namespace kubrelo {

void Text::DrawContent(DrawList& list, DrawKey key, const UiFrame& frame, const PixelRect& rect,
                       const DrawContext& context, Color c) const {
  if (text.empty()) return;
  float pixels = fontSize * PixelScale(frame, context);
  // A label scaled below one pixel adds no item.
  if (pixels < 1) return;
  DrawItem& item = list.Add(DrawItem::Kind::Text, key);
  item.text = text;
  item.fontPixels = pixels;
  item.rect = rect;
  item.anchor = alignment;
  item.wrap = wrap;
  item.bold = fontStyle == FontStyle::Bold;
  item.color = c;
  item.source = this;
}

}  // namespace kubrelo
