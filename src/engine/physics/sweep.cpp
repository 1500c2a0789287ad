#include "engine/physics/sweep.h"

#include <algorithm>
#include <cmath>

namespace kubrelo::sweep {

namespace {

Vec2 Rotate(Vec2 v, float c, float s) {
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Smallest t >= 0 with |p + d t - c| = R (d unit), if the point is outside and moving in.
bool RayCircle(Vec2 p, Vec2 d, Vec2 c, float R, float* t) {
  Vec2 m = p - c;
  float b = Dot(m, d);
  float cc = Dot(m, m) - R * R;
  if (cc > 0 && b > 0) return false;  // outside and moving away
  float disc = b * b - cc;
  if (disc < 0) return false;
  *t = std::max(0.0f, -b - std::sqrt(disc));
  return true;
}

}  // namespace

Hit CircleVsCircle(Vec2 origin, Vec2 dir, float maxDistance, float r, Vec2 centre, float R) {
  Hit h;
  Vec2 m = origin - centre;
  float reach = R + r;
  if (Dot(m, m) <= reach * reach) {
    // Starts touching: report the nearest point of the circle's surface.
    Vec2 n = m.Normalized();
    if (n == Vec2{}) n = Vec2{-dir.x, -dir.y}.Normalized();
    if (n == Vec2{}) n = {0, 1};
    h.hit = true;
    h.distance = 0;
    h.normal = n;
    h.point = centre + n * R;
    return h;
  }
  float t;
  if (!RayCircle(origin, dir, centre, reach, &t) || t > maxDistance) return h;
  Vec2 at = origin + dir * t;
  h.hit = true;
  h.distance = t;
  h.normal = (at - centre).Normalized();
  h.point = centre + h.normal * R;
  return h;
}

Hit CircleVsBox(Vec2 origin, Vec2 dir, float maxDistance, float r, Vec2 centre, Vec2 half,
                float angle) {
  Hit h;
  float c = std::cos(angle), s = std::sin(angle);
  // Work in the box's frame.
  Vec2 o = Rotate(origin - centre, c, -s);
  Vec2 d = Rotate(dir, c, -s);
  auto toWorld = [&](Vec2 p) { return centre + Rotate(p, c, s); };
  auto dirToWorld = [&](Vec2 v) { return Rotate(v, c, s); };

  Vec2 clamped{std::clamp(o.x, -half.x, half.x), std::clamp(o.y, -half.y, half.y)};
  Vec2 away = o - clamped;
  if (Dot(away, away) <= r * r) {
    // Starts touching. Outside the box the nearest surface point is the clamped one; inside,
    // the nearest face.
    Vec2 local = clamped, n = away.Normalized();
    if (n == Vec2{}) {
      float dx = half.x - std::abs(o.x), dy = half.y - std::abs(o.y);
      if (dx <= dy) {
        n = {o.x >= 0 ? 1.0f : -1.0f, 0};
        local = {n.x * half.x, o.y};
      } else {
        n = {0, o.y >= 0 ? 1.0f : -1.0f};
        local = {o.x, n.y * half.y};
      }
    }
    h.hit = true;
    h.distance = 0;
    h.point = toWorld(local);
    h.normal = dirToWorld(n);
    return h;
  }

  // The circle's centre meets the box grown by r: four faces pushed out by r and four corner
  // circles of radius r. The nearest of those along the ray is the first touch.
  float best = maxDistance;
  bool found = false;
  Vec2 bestLocal, bestNormal;
  for (int axis = 0; axis < 2; ++axis) {
    for (int side = -1; side <= 1; side += 2) {
      float dn = axis == 0 ? d.x * side : d.y * side;
      if (dn >= 0) continue;  // not moving towards this face
      float on = axis == 0 ? o.x * side : o.y * side;
      float h0 = axis == 0 ? half.x : half.y;
      float t = (h0 + r - on) / dn;
      if (t < 0 || t > best) continue;
      Vec2 at = o + d * t;
      float along = axis == 0 ? at.y : at.x;
      float extent = axis == 0 ? half.y : half.x;
      if (std::abs(along) > extent) continue;  // beyond the face: a corner's business
      best = t;
      found = true;
      bestNormal =
          axis == 0 ? Vec2{static_cast<float>(side), 0} : Vec2{0, static_cast<float>(side)};
      bestLocal = axis == 0 ? Vec2{side * half.x, at.y} : Vec2{at.x, side * half.y};
    }
  }
  // A ray (r = 0) meets corners through the faces' closed ends already.
  for (int cx = -1; cx <= 1 && r > 0; cx += 2) {
    for (int cy = -1; cy <= 1; cy += 2) {
      Vec2 corner{cx * half.x, cy * half.y};
      float t;
      if (!RayCircle(o, d, corner, r, &t) || t > best) continue;
      Vec2 at = o + d * t;
      Vec2 n = (at - corner).Normalized();
      // Only the outer quarter of the corner circle is part of the grown box's boundary.
      if (n.x * cx < 0 || n.y * cy < 0) continue;
      best = t;
      found = true;
      bestNormal = n;
      bestLocal = corner;
    }
  }
  if (!found) return h;
  h.hit = true;
  h.distance = best;
  h.point = toWorld(bestLocal);
  h.normal = dirToWorld(bestNormal);
  return h;
}

bool SegmentMeetsBox(Vec2 p, Vec2 q, Vec2 centre, Vec2 half, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  Vec2 a = Rotate(p - centre, c, -s), b = Rotate(q - centre, c, -s);
  // Clip the segment against the two slabs.
  float t0 = 0, t1 = 1;
  Vec2 d = b - a;
  for (int axis = 0; axis < 2; ++axis) {
    float o = axis == 0 ? a.x : a.y, v = axis == 0 ? d.x : d.y, h = axis == 0 ? half.x : half.y;
    if (v == 0) {
      if (std::abs(o) > h) return false;
      continue;
    }
    float e0 = (-h - o) / v, e1 = (h - o) / v;
    if (e0 > e1) std::swap(e0, e1);
    t0 = std::max(t0, e0);
    t1 = std::min(t1, e1);
    if (t0 > t1) return false;
  }
  return true;
}

bool SegmentMeetsCircle(Vec2 p, Vec2 q, Vec2 centre, float R) {
  Vec2 d = q - p;
  float len2 = Dot(d, d);
  float t = len2 > 0 ? std::clamp(Dot(centre - p, d) / len2, 0.0f, 1.0f) : 0.0f;
  Vec2 nearest = p + d * t - centre;
  return Dot(nearest, nearest) <= R * R;
}

}  // namespace kubrelo::sweep
