/*
 * Turns an image's rectangle into textured quads: one for a plain colour, a simple picture or a
 * picture without a border, otherwise up to nine that share the same cut lines. The quads carry
 * the colour and sort key handed in by Graphic::Draw, and name the image as their source.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/core/object.h"

namespace kubrelo {

void Image::SetNativeSize() {
  if (sprite)
    UiRect(object()).sizeDelta = {static_cast<float>(sprite->width()),
                                  static_cast<float>(sprite->height())};
}

namespace {

void AddQuad(DrawList& list, DrawKey key, const Picture* picture, Color c, PixelRect r, float u0,
             float v0, float u1, float v1, const Component* source) {
  // Slices with no area are dropped here, so the callers need not check for a missing border side
  // or a middle squeezed to nothing.
  if (r.width <= 0 || r.height <= 0) return;
  DrawItem& item = list.Add(DrawItem::Kind::Quad, key);
  item.picture = picture;
  item.color = c;
  item.center = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  item.size = {r.width, r.height};
  item.u0 = u0;
  item.v0 = v0;
  item.u1 = u1;
  item.v1 = v1;
  item.source = source;
}

}  // namespace

void Image::DrawContent(DrawList& list, DrawKey key, const UiFrame& frame, const PixelRect& rect,
                        const DrawContext& context, Color c) const {
  const Picture* picture = sprite.get();
  if (!picture || type == ImageType::Simple || picture->border.empty()) {
    PixelRect r = rect;
    if (picture && preserveAspect && picture->width() > 0 && picture->height() > 0) {
      float aspect = static_cast<float>(picture->width()) / static_cast<float>(picture->height());
      // The largest size of the picture's shape that fits, then centred. A 200 x 100 picture in a
      // 300 x 300 rectangle has aspect 2, so w = min(300, 600) = 300, h = 150, with 75 left free
      // below and above.
      float w = std::min(r.width, r.height * aspect), h = w / aspect;
      r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
    }
    AddQuad(list, key, picture, c, r, 0, 0, 1, 1, this);
    return;
  }
  // Nine slices: the border keeps its size (in the canvas's units: a picture pixel is one unit
  // at 100 pixels per unit), shrunk together when the rectangle is too small for it.
  const PictureBorder& b = picture->border;
  float unit = PixelScale(frame, context) * 100.0f / picture->pixelsPerUnit;
  float left = b.left * unit, right = b.right * unit, bottom = b.bottom * unit, top = b.top * unit;
  // One factor for all four sides keeps the corners in shape. Borders of 40 and 40 in a 60-wide
  // rectangle give 0.75, so each becomes 30 and the middle column vanishes. The tests for a
  // positive sum avoid dividing by zero.
  float fit = std::min({1.0f, left + right > 0 ? rect.width / (left + right) : 1.0f,
                        bottom + top > 0 ? rect.height / (bottom + top) : 1.0f});
  left *= fit, right *= fit, bottom *= fit, top *= fit;
  float pw = static_cast<float>(picture->width()), ph = static_cast<float>(picture->height());
  float xs[4] = {rect.x, rect.x + left, rect.x + rect.width - right, rect.x + rect.width};
  float ys[4] = {rect.y, rect.y + bottom, rect.y + rect.height - top, rect.y + rect.height};
  float us[4] = {0, b.left / pw, 1 - b.right / pw, 1};
  float vs[4] = {1, 1 - b.bottom / ph, b.top / ph, 0};  // v runs down the picture
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      PixelRect r{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      // Rows go up the screen while v goes down the picture, so the slice's upper edge, vs[row +
      // 1], is passed as v0.
      AddQuad(list, key, picture, c, r, us[col], vs[row + 1], us[col + 1], vs[row], this);
    }
  }
}

}  // namespace kubrelo
