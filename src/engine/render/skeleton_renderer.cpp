/*
 * Projects the four posed corners of each pictured part to the screen and adds one item for it, a
 * quad where they still form a rectangle and a mesh otherwise. SkeletonRenderer calls this with
 * its own key, tint and a list of pictures looked up once per skeleton. PicturesOf fills that list
 * while drawing, so DrawsSideBySide says no until the list belongs to the skeleton shown.
 */
#include "engine/render/skeleton_renderer.h"

#include <cmath>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace kubrelo {

namespace {

float Cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}

Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

void DrawSkeleton(const SkeletonAnimation& animation, DrawList& list, const DrawContext& context,
                  DrawKey key, Color tint, const std::vector<PicturePtr>* pictures) {
  const SkeletonData* data = animation.skeletonData().get();
  // The loop indexes the pose by part, so a pose of another length would be read past its end.
  if (context.raycastOnly || !data || animation.pose().size() != data->parts.size()) return;
  const Resources& resources = animation.runtime().resources();
  thread_local std::vector<Vec3> corners;  // scratch: thousands of balls a frame
  animation.AllPartCorners(corners);
  for (size_t i = 0; i < data->parts.size(); ++i) {
    const SkeletonPart& part = data->parts[i];
    if (part.picture.empty()) continue;  // a bone
    Color c = Multiply(animation.pose()[i].drawTint, tint);
    if (c.a <= 0) continue;
    // The pictures are held by the renderer or the resources: no count is taken here, as the
    // threads drawing thousands of balls' parts would all pass the same counts between them.
    PicturePtr loaded;
    const Picture* picture = nullptr;
    if (pictures && i < pictures->size()) {
      picture = (*pictures)[i].get();
    } else {
      loaded = LoadPicture(resources, part.picture);
      picture = loaded.get();
    }
    // Bones have corners too, so part i starts at 4 * i; the order is bottom left, bottom right,
    // top right, top left.
    const Vec3* world = &corners[4 * i];
    Vec2 bl = context.WorldToScreen(world[0]), br = context.WorldToScreen(world[1]);
    Vec2 tr = context.WorldToScreen(world[2]), tl = context.WorldToScreen(world[3]);
    Vec2 across = br - bl, up = tl - bl;
    float w = across.Length(), h = up.Length();
    if (w <= 0 || h <= 0) continue;
    Vec2 center = bl + (across + up) * 0.5f;
    // Half of w + h is never less than half the diagonal, so it covers the part at any angle: 30
    // by 40 gives 35 against 25.
    if (!context.MayShow(center, 0.5f * (w + h))) continue;
    // A rectangle (turned, perhaps mirrored) is a quad, which every backend draws fastest; a
    // sheared one (a turned part under a parent scaled unevenly) is drawn as a mesh.
    bool rectangle = std::abs(Dot(across, up)) <= 1e-3f * w * h;
    if (rectangle) {
      // A negative cross product means that the picture is mirrored, and its own x axis is then
      // the reverse of the bottom edge: across (-10, 0) and up (0, 10) give rotation 0 with flipX,
      // not a turn by 180.
      bool mirrored = Cross(across, up) < 0;
      Vec2 x = mirrored ? across * -1.0f : across;
      DrawItem& item = list.Add(DrawItem::Kind::Quad, key);
      item.picture = picture;
      item.color = c;
      item.center = center;
      item.size = {w, h};
      item.rotation = std::atan2(x.y, x.x) / kDegToRad;
      item.flipX = mirrored;
      item.additive = part.additive;
      item.source = &animation;
    } else {
      DrawItem& mesh = list.Add(DrawItem::Kind::Mesh, key);
      mesh.picture = picture;
      mesh.additive = part.additive;
      mesh.source = &animation;
      list.AddMeshQuad(mesh, {tl, c, {0, 0}}, {bl, c, {0, 1}}, {br, c, {1, 1}}, {tr, c, {1, 0}});
    }
  }
}

// The data's address tells whether the list is current. Bones get a null entry to keep the indexes
// equal to the parts'; null data leaves the old list, which DrawSkeleton then does not read.
const std::vector<PicturePtr>& SkeletonRenderer::PicturesOf(const SkeletonData* data) const {
  if (data && data != picturesOf_) {
    picturesOf_ = data;
    pictures_.clear();
    for (const SkeletonPart& part : data->parts)
      pictures_.push_back(part.picture.empty() ? nullptr
                                               : LoadPicture(runtime().resources(), part.picture));
  }
  return pictures_;
}

bool SkeletonRenderer::DrawsSideBySide() const {
  return DrawsSideBySideWith(object().GetComponent<SkeletonAnimation>());
}

bool SkeletonRenderer::DrawsSideBySideWith(const SkeletonAnimation* animation) const {
  const SkeletonData* data = animation ? animation->skeletonData().get() : nullptr;
  // Without data, Draw looks up no picture and so writes no cache.
  return !data || data == picturesOf_;
}

void SkeletonRenderer::Draw(DrawList& list, const DrawContext& context) const {
  DrawAnimation(object().GetComponent<SkeletonAnimation>(), list, context);
}

void SkeletonRenderer::DrawAnimation(const SkeletonAnimation* animation, DrawList& list,
                                     const DrawContext& context) const {
  if (!animation || !animation->isActiveAndEnabled()) return;
  const std::vector<PicturePtr>& pictures = PicturesOf(animation->skeletonData().get());
  DrawSkeleton(*animation, list, context, WorldKey(context), color, &pictures);
}

}  // namespace kubrelo
