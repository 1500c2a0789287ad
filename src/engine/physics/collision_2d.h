// What the physics world hands to game code: the contact passed to OnCollisionEnter2D and
// OnCollisionExit2D, and the result of a cast. The pointers in them are valid during the callback
// (a cast's: until the frame's removals); keep a Ref to hold on to anything longer.
#pragma once

#include <array>

#include "engine/core/math.h"

namespace kubrelo {

class Object;
class Collider2D;
class Rigidbody2D;

struct ContactPoint2D {
  /// World point where the two colliders touch.
  Vec2 point;
  /// Unit normal at that point, pointing from the other collider towards this object.
  Vec2 normal;
};

/// One solid contact as one of its two objects sees it.
struct Collision2D {
  /// The other object.
  Object* gameObject = nullptr;
  /// The other object's collider.
  Collider2D* collider = nullptr;
  /// This object's collider (the name reads from the other side, as game code expects).
  Collider2D* otherCollider = nullptr;
  /// The body the other collider moves with, or null for a collider without one.
  Rigidbody2D* rigidbody = nullptr;
  /// The other's velocity minus this one's at the first contact point when the contact began.
  Vec2 relativeVelocity;
  /// Contact points (1 or 2) of a contact that begins; none when it ends.
  int contactCount = 0;
  std::array<ContactPoint2D, 2> contacts{};

  const ContactPoint2D& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

/// The first collider a cast touches; empty (null collider, point at the world origin) for none.
struct RaycastHit2D {
  /// Where the cast shape first touches the collider: a point on the collider's surface.
  Vec2 point;
  /// The collider's surface normal there, pointing back at the cast.
  Vec2 normal;
  /// The centre of the cast circle when it touches.
  Vec2 centroid;
  /// How far the circle travelled before touching (0 when it starts inside the collider).
  float distance = 0;
  /// distance over the cast's length.
  float fraction = 0;
  Collider2D* collider = nullptr;

  explicit operator bool() const { return collider != nullptr; }
};

}  // namespace kubrelo
