/*
 * Both walls hand ball contacts to one helper, which applies a force and then ends an active
 * pierce item. The side walls push with a constant force, the top wall with a random one.
 */
#include "game/walls.h"

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/ball_default.h"
#include "game/touch_contol.h"

namespace kubrelo {

namespace {

// Applies the push and ends the pierce item; objects that are not balls are ignored.
void PushBall(Object& ball, Vec2 force) {
  if (!ball.CompareTag("Ball")) return;
  BallDefault* rules = ball.GetComponent<BallDefault>();
  if (rules) {
    rules->Push(force);
  } else if (Rigidbody2D* body = ball.GetComponent<Rigidbody2D>()) {
    body->AddForce(force);
  }
  // The controller is reached through the ball's BallDefault, so a ball without one is still
  // pushed but leaves the pierce item on.
  TouchContol* controller = rules ? rules->touchControlSc.get() : nullptr;
  if (controller && controller->isPierceActivate) controller->PierceDeActivate();
}

}  // namespace

void SideWall::OnCollisionEnter2D(const Collision2D& collision) {
  PushBall((*collision.gameObject), {0, -5});
}

void TopWall::OnCollisionEnter2D(const Collision2D& collision) {
  // Tested before the draw, so that contacts by other objects use up no random number.
  if (!(*collision.gameObject).CompareTag("Ball")) return;
  float r = random().Range(-5, 5);
  PushBall((*collision.gameObject), {-r, 0});
}

}  // namespace kubrelo
