/*
 * Ties colliders to the physics world of their scene. A collider looks up the world in Awake, then
 * joins and leaves its active list as it is enabled and disabled. Changes to the geometry mark the
 * collider dirty, whereas changes to the material are passed to the world at once. Numeric setters
 * ignore negative sizes or material values and anything that is not finite.
 */
#include "engine/physics/collider_2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/finite.h"
#include "engine/physics/physics_world.h"

namespace kubrelo {

void Collider2D::Awake() {
  world_ = &scene().GetSystem<PhysicsWorld>();
  serial_ = world_->nextSerial_++;
}

void Collider2D::OnEnable() {
  // There is no world before Awake has run or after OnDestroy.
  if (!world_) return;
  world_->AddActiveCollider(*this);
  dirty_ = true;
}

void Collider2D::OnDisable() {
  if (!world_ || scene().unloading()) return;
  world_->ReleaseCollider(*this);
  world_->RemoveActiveCollider(*this);
  world_->AfterChange();
}

void Collider2D::OnDestroy() {
  OnDisable();  // a collider that was already disabled has nothing left to let go of
  // Cleared last, because OnDisable still needs the world to release the collider.
  world_ = nullptr;
}

void Collider2D::SetOffset(Vec2 offset) {
  if (!Finite(offset) || offset == offset_) return;
  offset_ = offset;
  dirty_ = true;
}

void Collider2D::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  dirty_ = true;
  // A solid collider that becomes a trigger (or back) ends its contacts and meets things anew.
  if (fixture_ && world_) {
    world_->ReleaseFixture(*this, false);
    world_->AfterChange();
  }
}

void Collider2D::SetFriction(float friction) {
  // Written as a negated >= so that NaN, which fails every ordered comparison, is refused along
  // with negative values.
  if (!(friction >= 0) || !Finite(friction)) return;
  friction_ = friction;
  if (world_) world_->RefreshMaterial(*this);
}

void Collider2D::SetBounciness(float bounciness) {
  if (!(bounciness >= 0) || !Finite(bounciness)) return;
  bounciness_ = bounciness;
  if (world_) world_->RefreshMaterial(*this);
}

void Collider2D::SetBounceThreshold(float speed) {
  if (!(speed >= 0) || !Finite(speed)) return;
  bounceThreshold_ = speed;
  if (world_) world_->RefreshMaterial(*this);
}

bool Collider2D::OverlapPoint(Vec2 point) const {
  return fixture_ && Finite(point) && fixture_->TestPoint({point.x, point.y});
}

void CircleCollider2D::SetRadius(float radius) {
  if (!(radius >= 0) || !Finite(radius) || radius == radius_) return;
  radius_ = radius;
  MarkDirty();
}

ColliderShape CircleCollider2D::LocalShape(Vec2 scale) const {
  ColliderShape s;
  s.center = {offset().x * scale.x, offset().y * scale.y};
  // A circle stays a circle under uneven scale by taking the larger factor: radius 0.5 at scale
  // (2, -3) becomes 1.5.
  s.radius = radius_ * std::max(std::abs(scale.x), std::abs(scale.y));
  return s;
}

void BoxCollider2D::SetSize(Vec2 size) {
  if (!Finite(size) || !(size.x >= 0) || !(size.y >= 0) || size == size_) return;
  size_ = size;
  MarkDirty();
}

ColliderShape BoxCollider2D::LocalShape(Vec2 scale) const {
  ColliderShape s;
  s.box = true;
  s.center = {offset().x * scale.x, offset().y * scale.y};
  // Extents drop the sign of the scale while the center keeps it, so mirroring moves the box to
  // the other side. Size (2, 1) at scale (-3, 2) gives half extents (3, 1).
  s.half = {0.5f * size_.x * std::abs(scale.x), 0.5f * size_.y * std::abs(scale.y)};
  return s;
}

}  // namespace kubrelo
