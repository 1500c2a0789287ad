#include "game/ball_default.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/touch_contol.h"

namespace kubrelo {

namespace {
constexpr float kSlowSpeed = 10.0f;  // below this a ball gets a push
constexpr float kSlowPush = 1.0f;
}  // namespace

void BallDefault::OnCollisionEnter2D(const Collision2D& collision) {
  Object& other = (*collision.gameObject);
  if (!other.CompareTag("Bottom")) {
    isBallCollision = true;
    if (Rigidbody2D* body = object().GetComponent<Rigidbody2D>()) {
      Vec2 v = body->velocity();
      if (v.Length() < kSlowSpeed) Push(v.Normalized() * kSlowPush);
    }
  }
  if (other.CompareTag("Block")) {
    TouchContol* controller = touchControlSc.get();
    if (!controller) return;
    ++controller->hitBallCount;
    if (const Template* spark = runtime().resources().LoadTemplate("Particles/Ember")) {
      Vec2 point =
          collision.contactCount > 0 ? collision.GetContact(0).point : object().position().xy();
      Object& effect = scene().Instantiate(*spark, Vec3{point.x, point.y, 0});
      effect.SetParent(controller->particlePrefab.get(), true);
    }
    isCollisionBlock = true;
  }
}

void BallDefault::Push(Vec2 force) {
  if (!landed_) push_ += force;
}

void BallDefault::Land() {
  push_ = {};
  landed_ = true;
}

void BallDefault::FixedUpdate() {
  // A ball in flight has neither: it need not look for its body (thousands fly at once).
  if (!landed_ && push_ == Vec2{}) return;
  Rigidbody2D* body = object().GetComponent<Rigidbody2D>();
  // A landed ball lies still until something sets it moving again.
  if (landed_ && body && body->velocity() != Vec2{}) landed_ = false;
  if (push_ == Vec2{}) return;
  if (body) body->AddForce(push_);
  push_ = {};
}

}  // namespace kubrelo
