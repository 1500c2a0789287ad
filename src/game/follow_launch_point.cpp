#include "game/follow_launch_point.h"

#include "engine/core/object.h"
#include "engine/physics/collider_2d.h"
#include "engine/ui/rect_transform.h"
#include "game/touch_contol.h"

namespace kubrelo {

void FollowLaunchPoint::Update() {
  Object* first = controller_ ? controller_->firstBallObj.get() : nullptr;
  if (!first) return;
  Vec3 p = first->position();
  // The ball's own circle, at the ball's scale.
  const CircleCollider2D* circle = first->GetComponent<CircleCollider2D>();
  float radius = circle ? circle->radius() * first->localScale().y : 0;
  float above = radius + kLabelGap;
  // Anchored at the bottom centre of the canvas, 960 pixels below the camera's height.
  UiRect(object()).SetAnchoredPosition(
      {p.x * pixelsPerUnit_, 960 + (p.y + above - cameraY_) * pixelsPerUnit_});
}

}  // namespace kubrelo
