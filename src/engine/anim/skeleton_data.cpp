/*
 * Looks up parts and animations by name and checks that skeleton data keeps the rules that posing
 * and sampling count on. Lookups scan in list order, and Validate stops at the first problem and
 * returns it as text.
 */
#include "engine/anim/skeleton_data.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace kubrelo {

namespace {

// Equal times pass, so keys at 0, 0.5 and 0.5 are accepted and make a jump at 0.5. Order matters
// because SampleInto finds its segment by binary search.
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
    // Part 2 may have parent -1, 0 or 1. AnimationState::Apply needs this order, as it reads the
    // parent's finished transform while posing the child.
    if (p.parent >= static_cast<int>(i) || p.parent < -1)
      return "part '" + p.name + "' must come after its parent";
  }
  std::set<std::string_view> animationNames;
  for (const Animation& a : animations) {
    if (!animationNames.insert(a.name).second) return "animation '" + a.name + "' appears twice";
    if (!std::isfinite(a.duration) || a.duration < 0)
      return "animation '" + a.name + "' has a bad duration";
    for (const PartTimeline& t : a.timelines) {
      // Tested before the keys, since the message below uses this index to fetch the part's name.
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
