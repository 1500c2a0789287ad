// Exact sweeps of a circle against the two collider shapes, for the world's circle cast. They
// work on the shapes' nominal geometry (Box2D's thin polygon skin left out), so a hit point lies
// on the box the game placed, not 0.01 outside it.
#pragma once

#include "engine/core/math.h"

namespace kubrelo::sweep {

struct Hit {
  bool hit = false;
  float distance = 0;  // along the unit direction; 0 when the circle starts touching
  Vec2 point;          // on the shape's surface
  Vec2 normal;         // the surface's outward normal there
};

/// A circle of radius r moving from origin along the unit direction dir for up to maxDistance,
/// against a circle at centre with radius R.
Hit CircleVsCircle(Vec2 origin, Vec2 dir, float maxDistance, float r, Vec2 centre, float R);

/// The same against a box with half extents half, centred at centre and turned by angle radians.
Hit CircleVsBox(Vec2 origin, Vec2 dir, float maxDistance, float r, Vec2 centre, Vec2 half,
                float angle);

/// Whether the segment p-q meets the box (centre, half extents, angle), its ends included.
bool SegmentMeetsBox(Vec2 p, Vec2 q, Vec2 centre, Vec2 half, float angle);
/// Whether the segment p-q comes within R of centre.
bool SegmentMeetsCircle(Vec2 p, Vec2 q, Vec2 centre, float R);

}  // namespace kubrelo::sweep
