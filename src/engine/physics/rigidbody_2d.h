// Rigidbody2D: puts its object under the physics world. The object and the body stay in step
// both ways: moving the object (its own transform or an ancestor's) moves the body before the
// next step; a dynamic body writes its pose back to the object after every step.
//
//   dynamic    moved by the simulation (velocity, forces, gravity, contacts). Moving its object
//              teleports it, keeping its velocity.
//   kinematic  moved by its object: a move of the object is swept over the next step, so the
//              body pushes what it meets on the way (a field line moving down pushes balls).
//              With a velocity of its own it moves by it and writes its pose back.
//   static     never moves by itself; moving its object teleports it.
//
// Constraints: FreezeAll keeps a dynamic body where its object puts it: it still takes part in
// contacts (and reports them) as an immovable body, does not fall, does not turn, ignores
// forces and velocities, and sweeps along with moves of its object like a kinematic body.
// Its contacts with static, kinematic or other frozen bodies are reported but push neither
// (kinematic and static bodies never meet each other at all, as in Box2D).
//
// Box2D works on the body between the frame's phases only: every setter here may be called at
// any time game code runs, contact callbacks included.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_id.h"

class b2Body;

namespace kubrelo {

class PhysicsWorld;
class Collider2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class RigidbodyConstraints2D { None, FreezeRotation, FreezeAll };
/// Continuous keeps a fast body from passing through dynamic bodies too (Box2D's bullets);
/// every dynamic body is swept against static and kinematic ones either way.
enum class CollisionDetectionMode2D { Discrete, Continuous };

class Rigidbody2D final : public Component {
 public:
  RigidbodyType2D bodyType() const { return type_; }
  /// Changes the body type now. Contacts that go on under the new type are not reported again.
  void SetBodyType(RigidbodyType2D type);

  RigidbodyConstraints2D constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints2D constraints);

  /// World units per second.
  Vec2 velocity() const;
  /// Ignored for a static or frozen body and for values that are not finite.
  void SetVelocity(Vec2 velocity);
  /// Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  /// A force at the centre of mass for exactly the next physics step: it changes the velocity
  /// by force * step / mass. Forces added before one step add up. Ignored unless dynamic.
  void AddForce(Vec2 force);

  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  /// The body's mass, whatever its colliders' sizes (1 unless set). Clamped to 1e-4 .. 1e6.
  float mass() const { return mass_; }
  void SetMass(float mass);
  /// Linear and angular damping (0 and 0.05 unless set).
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);

  CollisionDetectionMode2D collisionDetectionMode() const { return detection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode2D mode);

  /// The body's world position (its object's until the body exists).
  Vec2 position() const;
  /// The colliders that move with this body (its own object's and those of children without
  /// a body of their own).
  const std::vector<Collider2D*>& attachedColliders() const { return attached_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class Collider2D;

  bool frozen() const {
    return type_ == RigidbodyType2D::Dynamic && constraints_ == RigidbodyConstraints2D::FreezeAll;
  }

  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  int index_ = -1;  // in the world's list of bodies

  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;
  CollisionDetectionMode2D detection_ = CollisionDetectionMode2D::Discrete;
  float gravityScale_ = 1, mass_ = 1, drag_ = 0, angularDrag_ = 0.05f;
  Vec2 velocity_;              // kept until the body exists
  float angularVelocity_ = 0;  // radians per second, likewise
  Vec2 pendingForce_;

  // Keeping object and body in step.
  uint32_t seenVersion_ = 0;  // the object's transformVersion the body agrees with
  float worldZ_ = 0;          // depth of the object, kept through write-backs
  Vec2 writtenPosition_;      // last pose written to (or read from) the object
  float writtenAngle_ = 0;
  Vec2 target_;  // where an object-driven body goes
  float targetAngle_ = 0;
  bool driven_ = false;  // swept towards target_ in the current step
  Vec2 savedVelocity_;   // its own velocity, restored after a swept step
  float savedAngular_ = 0;
  Vec2 stepStart_;        // a continuous body's position before the step
  bool guarded_ = false;  // stepStart_ holds for the current step
  bool badPoseLogged_ = false;

  // The swept stepper (swept_step.cpp): the body is out of Box2D's simulation (its b2Body kept,
  // disabled, as the store of its pose and velocity) and moved by the runtime.
  struct Touch {
    Collider2D* other;
    ObjectId otherId;
    bool trigger;
    bool reported = true;  // a trigger entered in the last step is reported at the next one's start
  };
  bool swept_ = false;
  Vec2 stepForce_;               // the force of the current step
  std::vector<Touch> touching_;  // what its collider touches now

  std::vector<Collider2D*> attached_;
};

}  // namespace kubrelo
