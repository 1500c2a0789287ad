// The pose of a skeleton's parts as the animation leaves it each frame, which is all that the
// renderer needs besides the skeleton data: for part i of SkeletonAnimation::skeletonData()->parts
// (picture, pivot, size, blend, drawn in list order), pose()[i] gives its transform into the
// skeleton object's local space and its tint. Drawing a part: the picture's rectangle of `size`
// with `pivot` (from its bottom left, y up) at the origin, mapped by toSkeleton, then by the
// object's world transform (SkeletonAnimation::PartCorners gives those four world corners), its
// colour multiplied by drawTint (alpha included), blended over or, for an additive part, added.
#pragma once

#include <cmath>

#include "engine/core/math.h"

namespace kubrelo {

/// A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  /// Scale, then rotate (degrees, counter-clockwise), then translate.
  static Affine2 FromTrs(Vec2 position, float degrees, Vec2 scale) {
    float r = degrees * kDegToRad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  /// This map after `inner`: (outer * inner)(p) = outer(inner(p)).
  friend Affine2 operator*(const Affine2& o, const Affine2& i) {
    return {o.a * i.a + o.c * i.b, o.b * i.a + o.d * i.b,          o.a * i.c + o.c * i.d,
            o.b * i.c + o.d * i.d, o.a * i.tx + o.c * i.ty + o.tx, o.b * i.tx + o.d * i.ty + o.ty};
  }
};

struct PartPose {
  // In the parent part's space (the skeleton object's for a part without a parent).
  Vec2 position;
  float rotation = 0;
  Vec2 scale{1, 1};
  Color tint;
  /// Part space to the skeleton object's local space, through every parent part.
  Affine2 toSkeleton;
  /// The tint to draw with: this part's times its parents'.
  Color drawTint;
};

}  // namespace kubrelo
