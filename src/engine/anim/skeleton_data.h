// Skeleton data: the parts of an animated visual and its named animations, as the art defines
// them. Shared, read-only, by every SkeletonAnimation that shows that visual (every ball of one
// skin uses the same data).
//
// A part is one picture (by resource path; none for a bare bone) with a pivot and a size in world
// units, placed in its parent part's space (or the skeleton object's) by a setup pose: position,
// rotation in degrees, scale, tint. A part's tint multiplies those of its parents, as its
// transform follows theirs. Parts are listed back to front, which is also their draw order, and a
// parent comes before its children.
//
// An animation has a duration and, for any of the parts, keyframes of position, rotation, scale and
// tint. A keyed property takes the keyframes' value (absolute, not added to the setup pose), held
// before the first key and after the last; unkeyed properties keep the setup pose. Each key says
// how to move on to the next one: linearly, in a step, or eased in and out.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace kubrelo {

enum class Curve { Linear, Stepped, Smooth };

template <class T>
struct Keyframe {
  float time = 0;
  T value{};
  Curve curve = Curve::Linear;  // from this key to the next
};

/// The keyframes of one part in one animation; any list may be empty (property not keyed).
struct PartTimeline {
  int part = 0;
  std::vector<Keyframe<Vec2>> position;
  std::vector<Keyframe<float>> rotation;
  std::vector<Keyframe<Vec2>> scale;
  std::vector<Keyframe<Color>> tint;
};

struct Animation {
  std::string name;
  float duration = 0;
  std::vector<PartTimeline> timelines;
};

struct SkeletonPart {
  std::string name{};
  int parent = -1;         // index of the parent part, -1 for the skeleton itself
  std::string picture{};   // resource path of the picture, "" for a bone without one
  Vec2 pivot{0.5f, 0.5f};  // the picture's point at the part's origin: 0..1 from bottom left, y up
  Vec2 size{1, 1};         // world units at scale 1
  bool additive = false;   // drawn by adding light (glows) instead of blending over
  // Setup pose.
  Vec2 position{};
  float rotation = 0;  // degrees, counter-clockwise
  Vec2 scale{1, 1};
  Color tint{};
};

struct SkeletonData {
  std::string name;
  /// Played (looping, on track 0) by a SkeletonAnimation made with this data; "" for none.
  std::string defaultAnimation;
  /// The resolution the pictures were drawn at, for the renderer's choice of filtering.
  float pixelsPerUnit = 0;
  /// The rig's own colour for what goes with it (a ball's trail); white when it names none.
  Color accentColor{1, 1, 1, 1};
  std::vector<SkeletonPart> parts;
  std::vector<Animation> animations;

  /// Index of the part with that name, or -1.
  int FindPart(std::string_view partName) const;
  const Animation* FindAnimation(std::string_view animationName) const;
  /// Empty when the data is consistent (unique part names, parents before children, timelines
  /// on existing parts, key times finite, non-negative and in order, durations finite and
  /// non-negative); otherwise what is wrong.
  std::string Validate() const;
};

namespace detail {
inline Vec2 Mix(Vec2 a, Vec2 b, float u) {
  return a + (b - a) * u;
}
inline float Mix(float a, float b, float u) {
  return a + (b - a) * u;
}
inline Color Mix(Color a, Color b, float u) {
  return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u,
          a.a + (b.a - a.a) * u};
}
}  // namespace detail

/// Sets value to a keyed property's value at time t; false (value untouched) when it has no keys.
/// Inline and into the caller's own storage: every ball's pose samples every keyed property each
/// frame, and a call returning an optional through memory cost more than the sampling itself.
template <class T>
inline bool SampleInto(const std::vector<Keyframe<T>>& keys, float t, T& value) {
  if (keys.empty()) return false;
  if (t <= keys.front().time) {
    value = keys.front().value;
    return true;
  }
  if (t >= keys.back().time) {
    value = keys.back().value;
    return true;
  }
  // The segment [i, i + 1] that holds t.
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float time, const Keyframe<T>& k) { return time < k.time; });
  const Keyframe<T>& a = *(next - 1);
  const Keyframe<T>& b = *next;
  if (a.curve == Curve::Stepped) {
    value = a.value;
    return true;
  }
  float u = (t - a.time) / (b.time - a.time);
  if (a.curve == Curve::Smooth) u = u * u * (3.0f - 2.0f * u);
  value = detail::Mix(a.value, b.value, u);
  return true;
}

/// The value of a keyed property at time t, or nothing when it has no keys.
template <class T>
std::optional<T> Sample(const std::vector<Keyframe<T>>& keys, float t) {
  T value{};
  if (!SampleInto(keys, t, value)) return std::nullopt;
  return value;
}

}  // namespace kubrelo
