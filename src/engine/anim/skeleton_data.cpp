#include "engine/anim/skeleton_data.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace kubrelo {

namespace {

Vec2 Mix(Vec2 a, Vec2 b, float u) {
  return a + (b - a) * u;
}
float Mix(float a, float b, float u) {
  return a + (b - a) * u;
}
Color Mix(Color a, Color b, float u) {
  return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u,
          a.a + (b.a - a.a) * u};
}

template <class T>
std::string CheckKeys(const std::vector<Keyframe<T>>& keys) {
  float last = 0;
  for (const Keyframe<T>& k : keys) {
    if (!std::isfinite(k.time) || k.time < 0) return "a key time is negative or not a number";
    if (k.time < last) return "key times are out of order";
    last = k.time;
  }
  return {};
}

}  // namespace

template <class T>
std::optional<T> Sample(const std::vector<Keyframe<T>>& keys, float t) {
  if (keys.empty()) return std::nullopt;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The segment [i, i + 1] that holds t.
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float time, const Keyframe<T>& k) { return time < k.time; });
  const Keyframe<T>& a = *(next - 1);
  const Keyframe<T>& b = *next;
  if (a.curve == Curve::Stepped) return a.value;
  float u = (t - a.time) / (b.time - a.time);
  if (a.curve == Curve::Smooth) u = u * u * (3.0f - 2.0f * u);
  return Mix(a.value, b.value, u);
}

template std::optional<Vec2> Sample(const std::vector<Keyframe<Vec2>>&, float);
template std::optional<float> Sample(const std::vector<Keyframe<float>>&, float);
template std::optional<Color> Sample(const std::vector<Keyframe<Color>>&, float);

int SkeletonData::FindPart(std::string_view partName) const {
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].name == partName) return static_cast<int>(i);
  return -1;
}

const Animation* SkeletonData::FindAnimation(std::string_view animationName) const {
  for (const Animation& a : animations)
    if (a.name == animationName) return &a;
  return nullptr;
}

std::string SkeletonData::Validate() const {
  std::set<std::string_view> names;
  for (size_t i = 0; i < parts.size(); ++i) {
    const SkeletonPart& p = parts[i];
    if (!names.insert(p.name).second) return "part '" + p.name + "' appears twice";
    if (p.parent >= static_cast<int>(i) || p.parent < -1)
      return "part '" + p.name + "' must come after its parent";
  }
  std::set<std::string_view> animationNames;
  for (const Animation& a : animations) {
    if (!animationNames.insert(a.name).second) return "animation '" + a.name + "' appears twice";
    if (!std::isfinite(a.duration) || a.duration < 0)
      return "animation '" + a.name + "' has a bad duration";
    for (const PartTimeline& t : a.timelines) {
      if (t.part < 0 || t.part >= static_cast<int>(parts.size()))
        return "animation '" + a.name + "' keys a part that does not exist";
      for (const std::string& e :
           {CheckKeys(t.position), CheckKeys(t.rotation), CheckKeys(t.scale), CheckKeys(t.tint)})
        if (!e.empty())
          return "animation '" + a.name + "', part '" + parts[static_cast<size_t>(t.part)].name +
                 "': " + e;
    }
  }
  return {};
}

}  // namespace kubrelo
