// Colliders: a circle or a box on an object, solid or a trigger. A collider moves with the body
// of its own object or, when that has none, with the nearest ancestor's (a block's trigger child
// moves with the block); a collider with no body above it at all is static where its object is.
//
// Size follows the object's world scale (lossyScale): a circle's radius by the larger of x and y,
// a box's size per axis; the offset is in the object's local space. The shape is rebuilt when the
// scale or the collider's place on its body changes, keeping its contacts; a collider too small
// to simulate (scale 0) takes no part until it grows.
//
// A solid collider reports OnCollisionEnter2D / OnCollisionExit2D, a trigger OnTriggerEnter2D,
// to every component of its object (and the other collider's object), after the physics step.
// A contact that ends because a collider was disabled, deactivated or removed reports its exit
// too. Disabling a collider (Component::SetEnabled) takes it out at once.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;
class b2Fixture;

namespace kubrelo {

class PhysicsWorld;
class Rigidbody2D;

/// A collider's shape in the frame of the body it is on.
struct ColliderShape {
  bool box = false;
  Vec2 center;
  float radius = 0;  // circle
  Vec2 half;         // box half extents
  float angle = 0;   // box rotation on the body, radians
  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

class Collider2D : public Component {
 public:
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset);
  /// A trigger lets everything through and reports entries only.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  /// Box2D mixes two frictions as their geometric mean and two bouncinesses as the larger.
  float friction() const { return friction_; }
  void SetFriction(float friction);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);
  /// Approach speed below which a contact does not bounce (the smaller of the two colliders'
  /// is used). Box2D's 1 unit/s lets shallow hits slide along walls; fast balls want 0.
  float bounceThreshold() const { return bounceThreshold_; }
  void SetBounceThreshold(float speed);

  /// The body this collider moves with, or null for a static collider without one.
  Rigidbody2D* attachedRigidbody() const { return body_; }
  /// In the simulation now: enabled, active, not too small, and not being removed.
  bool simulated() const { return fixture_ != nullptr; }
  /// Whether the world point lies inside the collider (false when it is not simulated).
  bool OverlapPoint(Vec2 point) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  Collider2D() = default;
  /// The shape in its object's frame for that world scale: centre (offset scaled) and size.
  virtual ColliderShape LocalShape(Vec2 scale) const = 0;
  /// Asks for a rebuild at the world's next synchronisation.
  void MarkDirty() { dirty_ = true; }

 private:
  friend class PhysicsWorld;
  friend class Rigidbody2D;

  PhysicsWorld* world_ = nullptr;
  uint32_t serial_ = 0;   // stable id within the world, for pairing contacts
  int activeIndex_ = -1;  // in the world's list of active colliders
  b2Fixture* fixture_ = nullptr;
  b2Body* ownBody_ = nullptr;  // the static body of a collider with no Rigidbody2D above it
  Rigidbody2D* body_ = nullptr;
  ColliderShape shape_;  // the fixture's shape, in its body's frame
  bool dirty_ = true;
  uint32_t seenVersion_ = 0;
  int rawLayer_ = 0;  // the object's layer when the filter was set
  int layer_ = 0;     // the same, as used by the filter (0 for a layer out of range)
  bool warned_ = false;
  int sweptShape_ = -1;  // in the swept stepper's shapes of the current step

  Vec2 offset_;
  bool isTrigger_ = false;
  float friction_ = 0.4f, bounciness_ = 0, bounceThreshold_ = 1;
};

class CircleCollider2D final : public Collider2D {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  ColliderShape LocalShape(Vec2 scale) const override;

 private:
  float radius_ = 0.5f;
};

class BoxCollider2D final : public Collider2D {
 public:
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);

 protected:
  ColliderShape LocalShape(Vec2 scale) const override;

 private:
  Vec2 size_{1, 1};
};

}  // namespace kubrelo
