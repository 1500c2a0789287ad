// SpriteRenderer: a picture in the world, centred on its object's position by the picture's
// pivot, turned with the object and sized in world units (times the object's world scale).
#pragma once

#include "engine/render/picture.h"
#include "engine/render/renderer.h"

namespace kubrelo {

class SpriteRenderer : public Renderer {
 public:
  /// The picture; null draws a plain square of the tint.
  PicturePtr sprite;
  Color color;
  /// Size in world units before the object's scale; (0, 0) is the picture's natural size.
  Vec2 size;
  bool flipX = false, flipY = false;

  /// The drawn size in world units, the object's scale included.
  Vec2 WorldSize() const;
  void Draw(DrawList& list, const DrawContext& context) const override;
  bool DrawsSideBySide() const override { return true; }
};

}  // namespace kubrelo
