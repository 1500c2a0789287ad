// Small skeletons for the animation tests, built in code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/skeleton_data.h"

namespace kubrelo::testing {

/// An animation that moves the first part along x from 0 to `duration` (x equals the animation
/// time).
inline Animation Clock(std::string name, float duration) {
  Animation a{std::move(name), duration, {}};
  PartTimeline t;
  t.part = 0;
  t.position = {{0, {0, 0}}, {duration, {duration, 0}}};
  a.timelines.push_back(t);
  return a;
}

/// A ball: one part "body", and the four ball animations, each a Clock of its own length so that
/// the pose tells which one plays and where.
inline std::shared_ptr<SkeletonData> BallSkeleton() {
  auto data = std::make_shared<SkeletonData>();
  data->name = "Ball";
  data->parts.push_back(SkeletonPart{.name = "body", .picture = "Balls/1/body"});
  for (auto [name, duration] : std::vector<std::pair<std::string, float>>{
           {"Ball_off", 0.5f}, {"Idle", 1.0f}, {"Ball_on", 0.25f}, {"loop", 0.75f}})
    data->animations.push_back(Clock(name, duration));
  return data;
}

}  // namespace kubrelo::testing
