// Box2D asserts on values that are not finite: everything that reaches it is checked with these.
#pragma once

#include <cmath>

#include "engine/core/math.h"

namespace kubrelo {

inline bool Finite(float v) {
  return std::isfinite(v);
}
inline bool Finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}
inline bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace kubrelo
