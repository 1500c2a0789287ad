/*
 * Keeps a body's settings and hands them to Box2D. Setters store the value in a field and, once
 * body_ exists, pass it on directly or through the physics world, so a setting made earlier is not
 * lost. Forces only add up here until a step. Awake registers with the world; OnDestroy undoes
 * that.
 */
#include "engine/physics/rigidbody_2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/finite.h"
#include "engine/physics/physics_world.h"

namespace kubrelo {

void Rigidbody2D::Awake() {
  world_ = &scene().GetSystem<PhysicsWorld>();
  world_->AddBody(*this);
  world_->MarkSubtreeDirty(object());  // colliders here and below move with this body now
}

void Rigidbody2D::OnEnable() {
  // A swept body's b2Body stays disabled as a mere store of pose and velocity; enabling it would
  // let Box2D simulate it as well.
  if (body_ && !swept_) body_->SetEnabled(true);
}

void Rigidbody2D::OnDisable() {
  if (!world_ || scene().unloading()) return;
  // Forces gathered before the disabling must not act after a later enabling.
  pendingForce_ = {};
  if (swept_) {
    world_->EndSweptContacts(*this, false);
    world_->AfterChange();
  } else if (body_) {
    body_->SetEnabled(false);
    world_->AfterChange();
  }
}

void Rigidbody2D::OnDestroy() {
  if (!world_ || scene().unloading()) return;  // the world goes with the scene
  // The local copy is needed because world_ is cleared before the last calls. AfterChange comes
  // last, as it may run game code.
  PhysicsWorld* world = world_;
  world->ReleaseBody(*this);
  world->RemoveBody(*this);
  world_ = nullptr;
  world->MarkSubtreeDirty(object());
  world->AfterChange();
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (type == type_) return;
  type_ = type;
  if (body_ && world_) world_->ApplyType(*this);
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D constraints) {
  if (constraints == constraints_) return;
  constraints_ = constraints;
  if (!body_ || !world_) return;
  // The present pose becomes the target, so a body being frozen does not head for an old one.
  target_ = {body_->GetPosition().x, body_->GetPosition().y};
  targetAngle_ = body_->GetAngle();
  world_->ApplyBodySettings(*this);
}

Vec2 Rigidbody2D::velocity() const {
  if (!body_) return frozen() ? Vec2{} : velocity_;
  b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
  // A refused velocity is not stored either, so it does not appear after unfreezing.
  if (!Finite(velocity) || type_ == RigidbodyType2D::Static || frozen()) return;
  velocity_ = velocity;
  if (body_) body_->SetLinearVelocity({velocity.x, velocity.y});
}

float Rigidbody2D::angularVelocity() const {
  return (body_ ? body_->GetAngularVelocity() : angularVelocity_) / kDegToRad;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (!Finite(degreesPerSecond) || type_ == RigidbodyType2D::Static || frozen()) return;
  // Kept in radians as Box2D wants: 180 becomes about 3.14, and the getter divides back.
  angularVelocity_ = degreesPerSecond * kDegToRad;
  if (body_) body_->SetAngularVelocity(angularVelocity_);
}

void Rigidbody2D::AddForce(Vec2 force) {
  if (Finite(force)) pendingForce_ += force;
}

void Rigidbody2D::SetGravityScale(float scale) {
  if (!Finite(scale)) return;
  gravityScale_ = scale;
  if (body_ && !frozen()) {
    body_->SetGravityScale(scale);
    // Box2D does not wake a sleeping body when its gravity scale changes.
    body_->SetAwake(true);
  }
}

void Rigidbody2D::SetMass(float mass) {
  // Written as a negation so that NaN fails too.
  if (!(mass > 0) || !Finite(mass)) return;
  mass_ = std::clamp(mass, 1e-4f, 1e6f);
  if (body_ && world_) world_->ApplyMass(*this);
}

void Rigidbody2D::SetDrag(float drag) {
  if (!(drag >= 0) || !Finite(drag)) return;
  drag_ = drag;
  if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
  if (!(drag >= 0) || !Finite(drag)) return;
  angularDrag_ = drag;
  if (body_) body_->SetAngularDamping(drag);
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
  detection_ = mode;
  if (body_) body_->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

Vec2 Rigidbody2D::position() const {
  if (body_) return {body_->GetPosition().x, body_->GetPosition().y};
  return object().position().xy();
}

}  // namespace kubrelo
