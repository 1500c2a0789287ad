/*
 * Adds one textured quad to the draw list for each visible part that has a picture, walking the
 * parts back to front. Draw takes the pose and corners from the object's SkeletonAnimation and
 * changes only its own picture cache.
 */
#include "engine/anim/skeleton_renderer.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/picture.h"

namespace kubrelo {

void SkeletonRenderer::Draw(DrawList& list, const DrawContext& context) const {
  if (context.raycastOnly) return;
  const SkeletonAnimation* anim = object().GetComponent<SkeletonAnimation>();
  if (!anim || !anim->skeletonData()) return;
  const auto& parts = anim->skeletonData()->parts;
  const auto& pose = anim->pose();
  DrawKey key = WorldKey(context);
  // pictures_ runs parallel to parts, with a null entry for a bare bone, so that one index serves
  // both. It is refilled when the animation shows different data.
  if (cachedRig_ != anim->skeletonData().get()) {
    cachedRig_ = anim->skeletonData().get();
    pictures_.clear();
    for (const auto& part : parts)
      pictures_.push_back(part.picture.empty() ? nullptr : LoadPicture(scene().runtime().resources(), part.picture));
  }
  for (size_t i = 0; i < parts.size() && i < pose.size(); ++i) {
    if (parts[i].picture.empty()) continue;
    Color tint = pose[i].drawTint;
    Color c{tint.r * color.r, tint.g * color.g, tint.b * color.b, tint.a * color.a};
    if (c.a <= 0.001f) continue;
    auto corners = anim->PartCorners(static_cast<int>(i));  // BL, BR, TR, TL in world space
    DrawItem& mesh = list.Add(DrawItem::Kind::Mesh, key);
    mesh.picture = pictures_[i].get();
    mesh.color = {1, 1, 1, 1};
    mesh.source = this;
    // Corners count from the bottom left with y up, while v grows downward, so corner 0 takes uv
    // (0, 1).
    auto v = [&](int k, Vec2 uv) { return DrawVertex{context.WorldToScreen(Vec3(corners[static_cast<size_t>(k)])), c, uv}; };
    list.AddMeshQuad(mesh, v(0, {0, 1}), v(1, {1, 1}), v(2, {1, 0}), v(3, {0, 0}));
  }
}

}  // namespace kubrelo
