/*
 * Places one quad per sprite: the world size comes first, then the pivot's offset, then the screen
 * centre and pixel size, and the item is added only when it may show.
 */
#include "engine/render/sprite_renderer.h"

#include <cmath>

#include "engine/core/object.h"

namespace kubrelo {

Vec2 SpriteRenderer::WorldSize() const {
  Vec2 base = size;
  // Only (0, 0) asks for the natural size; (2, 0) keeps its zero and draws nothing.
  if (base.x == 0 && base.y == 0) base = sprite ? sprite->WorldSize() : Vec2{1, 1};
  Vec3 s = object().lossyScale();
  return {base.x * s.x, base.y * s.y};
}

void SpriteRenderer::Draw(DrawList& list, const DrawContext& context) const {
  if (context.raycastOnly || color.a <= 0) return;
  Vec2 world = WorldSize();
  if (world.x == 0 || world.y == 0) return;
  float rotation = object().rotation();
  // The pivot sits on the object's position: the centre is offset from it, turned with the sprite.
  Vec2 pivot = sprite ? sprite->pivot : Vec2{0.5f, 0.5f};
  // A pivot at (0, 0) on a 2 by 4 sprite moves the centre by (1, 2); a negative size moves it to
  // the other side.
  Vec2 offset{(0.5f - pivot.x) * world.x, (0.5f - pivot.y) * world.y};
  if (rotation != 0) {
    float c = std::cos(rotation * kDegToRad), s = std::sin(rotation * kDegToRad);
    offset = {offset.x * c - offset.y * s, offset.x * s + offset.y * c};
  }
  Vec3 position = object().position();
  Vec2 center =
      context.WorldToScreen(Vec3{position.x + offset.x, position.y + offset.y, position.z});
  Vec2 pixels{std::abs(world.x) * context.pixelsPerUnit, std::abs(world.y) * context.pixelsPerUnit};
  if (!context.MayShow(center, 0.5f * (pixels.x + pixels.y))) return;

  DrawItem& item = list.Add(DrawItem::Kind::Quad, WorldKey(context));
  item.picture = sprite.get();
  item.color = color;
  item.center = center;
  item.size = pixels;
  item.rotation = rotation;
  // Two flips cancel out: flipX on a sprite scaled by -1 gives false.
  item.flipX = flipX != (world.x < 0);  // a negative scale mirrors the picture
  item.flipY = flipY != (world.y < 0);
  item.source = this;
}

}  // namespace kubrelo
