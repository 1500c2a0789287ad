#include "game/bottom_wall.h"

#include <algorithm>
#include "engine/core/object.h"
#include "engine/core/runtime.h"

#include "engine/physics/collider_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/ball_default.h"
#include "game/touch_contol.h"

namespace kubrelo {

void BottomWall::OnCollisionEnter2D(const Collision2D& collision) {
  Object& ball = (*collision.gameObject);
  BallDefault* rules = ball.CompareTag("Ball") ? ball.GetComponent<BallDefault>() : nullptr;
  TouchContol* controller = touchContolSc.get();
  if (!rules || !rules->isBallCollision || !controller) return;
  ++controller->stickBallCount;
  if (Rigidbody2D* body = ball.GetComponent<Rigidbody2D>()) body->SetVelocity({0, 0});
  rules->Land();
  // The ball stays where it touched: the physics step has already bounced it back up by the
  // time the contact is reported, so put it back on the wall at the point of contact.
  if (collision.contactCount > 0) {
    const CircleCollider2D* circle = ball.GetComponent<CircleCollider2D>();
    float radius =
        circle ? circle->radius() * std::max(ball.lossyScale().x, ball.lossyScale().y) : 0;
    Vec2 touch = collision.GetContact(0).point;
    ball.SetPosition({touch.x, touch.y + radius, ball.position().z});
  }
  if (!rules->isCollisionBlock) ++controller->collisionBlockFailCount;
  if (controller->firstBallObj) {
    if (controller->notFirstBallList) controller->notFirstBallList->emplace_back(&ball);
    return;
  }
  controller->firstBallObj = &ball;
  if (const Template* puff = runtime().resources().LoadTemplate("Particles/Ef_ball"))
    scene().Instantiate(*puff, ball.position() + Vec3{0, -0.2f, 0});
}

void BottomWall::OnCollisionExit2D(const Collision2D&) {
  // Between turns the only contact here is the resting first ball's; when that ends (the ball
  // lifted, or shoved along the floor by a block that the field's move brings down), closing
  // aiming would leave nothing to open it again before the next turn: the game would freeze.
  if (const TouchContol* controller = touchContolSc.get();
      controller && !controller->VolleyRunning())
    return;
  isBallStickBottom = false;
}

void BottomWall::NewMethod(const Collision2D& collision) {
  Object& other = (*collision.gameObject);
  other.scene().Destroy(&other);
}

}  // namespace kubrelo
