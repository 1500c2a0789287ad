/*
 * Ties an animation state to a scene object and keeps its posed parts ready for drawing. Enabling
 * the component registers it with the scene's system, whose late frame step advances the tracks,
 * recomputes the pose and then moves the child objects bound to parts. The corner functions work
 * from the pose last computed, so they show track changes only after the next ApplyPose or
 * Advance.
 */
#include "engine/anim/skeleton_animation.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/state_dump.h"

namespace kubrelo {

SkeletonAnimation::SkeletonAnimation(std::shared_ptr<const SkeletonData> data)
    : state_(std::move(data)) {
  // Only the pose is computed here. Moving bound children goes through object(), and that is left
  // to Awake.
  StartDefaultAnimation();
  state_.Apply(pose_);
}

void SkeletonAnimation::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
  state_ = AnimationState(std::move(data));
  // The state has just been replaced and has no log, so this comes before the default animation
  // starts; otherwise an unknown name would be refused without a message.
  state_.SetLog(&log());
  StartDefaultAnimation();
  ApplyPose();
}

void SkeletonAnimation::StartDefaultAnimation() {
  const SkeletonData* data = skeletonData().get();
  if (data && !data->defaultAnimation.empty()) state_.SetAnimation(0, data->defaultAnimation, true);
}

void SkeletonAnimation::Awake() {
  state_.SetLog(&log());
  ApplyPose();
}

void SkeletonAnimation::OnEnable() {
  scene().GetSystem<SkeletonAnimationSystem>().Register(*this);
}

void SkeletonAnimation::OnDisable() {
  if (auto* system = scene().FindSystem<SkeletonAnimationSystem>()) system->Unregister(*this);
}

void SkeletonAnimation::Advance(float dt) {
  // At a timeScale of 0 or less the tracks stand still, because Update ignores such steps, but the
  // pose is still applied and bound children are still placed.
  state_.Update(dt * timeScale);
  ApplyPose();
}

void SkeletonAnimation::ApplyPose() {
  state_.Apply(pose_);
  MoveBoundChildren();
}

namespace {

/// Part p's picture corners as posed, in the skeleton object's space (as PartCorners orders them).
void LocalCorners(const SkeletonPart& p, const PartPose& pose, Vec3* out) {
  const Affine2& m = pose.toSkeleton;
  // The pivot becomes the origin: a width of 2 with pivot x 0.5 spans -1 to 1, and with pivot x 0
  // it spans 0 to 2.
  float left = -p.pivot.x * p.size.x, right = (1 - p.pivot.x) * p.size.x;
  float bottom = -p.pivot.y * p.size.y, top = (1 - p.pivot.y) * p.size.y;
  const Vec2 local[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
  for (int i = 0; i < 4; ++i) out[i] = m.Apply(local[i]);
}

}  // namespace

// The index must be that of an existing part, as it goes straight into both the parts and the
// pose.
std::array<Vec3, 4> SkeletonAnimation::PartCorners(int part) const {
  auto i = static_cast<size_t>(part);
  std::array<Vec3, 4> corners;
  LocalCorners(skeletonData()->parts[i], pose_[i], corners.data());
  object().TransformPoints(corners.data(), corners.size());
  return corners;
}

void SkeletonAnimation::AllPartCorners(std::vector<Vec3>& corners) const {
  const std::vector<SkeletonPart>& parts = skeletonData()->parts;
  corners.resize(4 * parts.size());
  for (size_t i = 0; i < parts.size(); ++i) LocalCorners(parts[i], pose_[i], &corners[4 * i]);
  // One walk up the object's parents for every corner of every part.
  object().TransformPoints(corners.data(), corners.size());
}

void SkeletonAnimation::MoveBoundChildren() {
  const SkeletonData* data = skeletonData().get();
  if (!data) return;
  // Bindings are looked up afresh on each call, so children added, removed or renamed since the
  // last one are taken into account.
  bound_.assign(data->parts.size(), nullptr);
  for (size_t i = 0; i < data->parts.size(); ++i) {
    int parent = data->parts[i].parent;
    // Parents come first, so the parent's entry is already filled in. If it is null, the sub-part
    // has no holder and stays unbound too.
    Object* holder = parent < 0 ? &object() : bound_[static_cast<size_t>(parent)];
    Object* child = holder ? holder->FindChild(data->parts[i].name) : nullptr;
    bound_[i] = child;
    if (!child) continue;
    const PartPose& p = pose_[i];
    Vec3 position = child->localPosition();
    Vec3 scale = child->localScale();
    // Parts are posed in 2D, so the child keeps its own z for position and scale.
    child->SetLocalPosition({p.position.x, p.position.y, position.z});
    child->SetLocalRotation(p.rotation);
    child->SetLocalScale({p.scale.x, p.scale.y, scale.z});
  }
}

void AddAnimationToDump(Runtime& runtime) {
  StateDump* dump = runtime.Find<StateDump>();
  if (!dump) return;
  // The scene is looked up when the dump is made, not captured here, so the entry follows scene
  // changes. A track's place in its list is its number, with "" for an empty one.
  dump->Add("animation", [](Runtime& rt) -> nlohmann::json {
    auto* system =
        rt.activeScene() ? rt.activeScene()->FindSystem<SkeletonAnimationSystem>() : nullptr;
    nlohmann::json list = nlohmann::json::array();
    if (!system) return list;
    for (const SkeletonAnimation* a : system->animations()) {
      nlohmann::json tracks = nlohmann::json::array();
      for (int t = 0; t < a->state().trackCount(); ++t) tracks.push_back(a->state().CurrentName(t));
      list.push_back({{"object", a->object().path()}, {"tracks", tracks}});
    }
    return list;
  });
}

void SkeletonAnimationSystem::Register(SkeletonAnimation& animation) {
  // A second entry for the same component would advance it twice a frame.
  if (std::find(animations_.begin(), animations_.end(), &animation) == animations_.end())
    animations_.push_back(&animation);
}

void SkeletonAnimationSystem::Unregister(SkeletonAnimation& animation) {
  std::erase(animations_, &animation);
}

void SkeletonAnimationSystem::LateFrame(float dt) {
  // Advancing runs no game code, so the list cannot change under the loop.
  for (SkeletonAnimation* animation : animations_) animation->Advance(dt);
}

}  // namespace kubrelo
