// Image: a picture (or a plain colour) filling its rectangle. A sliced image keeps the picture's
// border at its size and stretches the middle, for panels and buttons of any size.
#pragma once

#include "engine/render/picture.h"
#include "engine/ui/graphic.h"

namespace kubrelo {

enum class ImageType : uint8_t { Simple, Sliced };

class Image : public Graphic {
 public:
  /// The picture; null fills the rectangle with the colour.
  PicturePtr sprite;
  ImageType type = ImageType::Simple;
  /// Fits the picture inside the rectangle at its own shape instead of stretching it.
  bool preserveAspect = false;

  /// Sets the rectangle's size to the picture's size in pixels.
  void SetNativeSize();

 protected:
  void DrawContent(DrawList& list, DrawKey key, const UiFrame& frame, const PixelRect& rect,
                   const DrawContext& context, Color color) const override;
};

}  // namespace kubrelo
