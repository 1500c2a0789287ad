// SkeletonAnimation: the component that animates a visual made of parts (a ball's body, its glow,
// its pattern). It holds the skeleton data, an AnimationState that game code drives by track and
// name, and the current pose of every part:
//
//   auto* anim = ball.GetChild(0)->GetComponent<SkeletonAnimation>();
//   anim->state().SetAnimation(0, "Ball_on", false);
//   anim->state().AddAnimation(0, "loop", false, 0);
//
// The scene's SkeletonAnimationSystem advances every active one by the frame's game time after
// Update and the frame's sequences, then poses it, so what a frame's code sets is shown in that
// frame. Drawing is not done here: the renderer reads skeletonData() and pose() (see pose.h).
// Besides, a direct child object named like a top-level part (or a child of a part's object named
// like a sub-part) follows that part's position, rotation and scale, so anything attached to a part
// moves with it.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/anim/animation_state.h"
#include "engine/anim/pose.h"
#include "engine/anim/skeleton_data.h"
#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace kubrelo {

class SkeletonAnimation : public Component {
 public:
  /// Starts the skeleton's default animation, if it names one, looping on track 0.
  explicit SkeletonAnimation(std::shared_ptr<const SkeletonData> data = nullptr);

  /// Replaces the skeleton; tracks are cleared, the skeleton's default animation (if it names one)
  /// starts looping on track 0, and the parts are posed.
  void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
  const std::shared_ptr<const SkeletonData>& skeletonData() const { return state_.data(); }

  AnimationState& state() { return state_; }
  const AnimationState& state() const { return state_; }

  /// Multiplies the game time the animation advances by.
  float timeScale = 1.0f;

  /// The pose of every part as of the last Advance or ApplyPose, in skeletonData()->parts order.
  const std::vector<PartPose>& pose() const { return pose_; }

  /// The world corners of part i's picture as posed: bottom left, bottom right, top right, top
  /// left of the picture (so the picture's texture maps onto them unturned).
  std::array<Vec3, 4> PartCorners(int part) const;
  /// PartCorners of every part at once: part i's are corners[4 * i] to corners[4 * i + 3].
  void AllPartCorners(std::vector<Vec3>& corners) const;

  /// Advances the tracks by dt game seconds (times timeScale) and poses the parts.
  void Advance(float dt);
  /// Poses the parts at the tracks' current times without advancing them.
  void ApplyPose();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void StartDefaultAnimation();
  void MoveBoundChildren();

  AnimationState state_;
  std::vector<PartPose> pose_;
  std::vector<Object*> bound_;  // per part, within one call
};

/// Advances the scene's active skeleton animations once a frame.
class SkeletonAnimationSystem final : public SceneSystem {
 public:
  explicit SkeletonAnimationSystem(Scene&) {}
  void Register(SkeletonAnimation& animation);
  void Unregister(SkeletonAnimation& animation);
  int count() const { return static_cast<int>(animations_.size()); }
  /// The active animations, in the order they became active.
  const std::vector<SkeletonAnimation*>& animations() const { return animations_; }
  void LateFrame(float dt) override;

 private:
  std::vector<SkeletonAnimation*> animations_;  // in registration order
};

/// Adds the "animation" key to the runtime's StateDump, if one is installed: for every active
/// skeleton animation of the scene, its object's path and the current animation of each track.
void AddAnimationToDump(Runtime& runtime);

}  // namespace kubrelo
