// The world's own state, taken between frames and put back on a scene built again from its
// objects (a game continued from a snapshot).
#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/object.h"
#include "engine/physics/physics_world.h"

namespace kubrelo {

namespace {

Vec2 FromB2(b2Vec2 v) {
  return {v.x, v.y};
}
b2Vec2 ToB2(Vec2 v) {
  return {v.x, v.y};
}

// Lets a refusal be a single return statement; a caller that passes null for why gets only the
// false.
bool Fail(std::string* why, const std::string& reason) {
  if (why) *why = reason;
  return false;
}

}  // namespace

// Builds the snapshot in a local and moves it out at the end, so a refused capture leaves the
// caller's state untouched. Bodies and colliders are held by pointer, and RestoreState accepts
// only pointers to objects in its own world.
bool PhysicsWorld::CaptureState(State* state, std::string* why) const {
  if (stepping_ || syncing_ || delivering_) return Fail(why, "the world is stepping");
  if (!events_.empty()) return Fail(why, "contacts are waiting to be delivered");
  if (!suspended_.empty()) return Fail(why, "contacts are handed on between shapes");
  State s;
  s.nextSerial = nextSerial_;
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b) return Fail(why, "a body has not entered the world yet");
    if (rb->driven_ || rb->pendingForce_ != Vec2{}) return Fail(why, "a body is being moved");
    // Only pose, velocities and swept contacts are recorded, not Box2D's own contacts, so a
    // dynamic body that could have some is refused. One without fixtures passes.
    if (rb->type_ == RigidbodyType2D::Dynamic && !rb->swept_ && b->GetFixtureList())
      return Fail(why, "Box2D moves a body with shapes");
    BodyState bs;
    bs.body = rb;
    bs.position = FromB2(b->GetPosition());
    bs.angle = b->GetAngle();
    bs.velocity = FromB2(b->GetLinearVelocity());
    bs.angularVelocity = b->GetAngularVelocity();
    bs.target = rb->target_;
    bs.targetAngle = rb->targetAngle_;
    bs.written = rb->writtenPosition_;
    bs.writtenAngle = rb->writtenAngle_;
    bs.swept = rb->swept_;
    for (const Rigidbody2D::Touch& t : rb->touching_) {
      if (!object_table::Get(t.otherId)) return Fail(why, "a body touches a shape that is gone");
      bs.touching.push_back({t.other, t.trigger, t.reported});
    }
    s.bodies.push_back(std::move(bs));
  }
  // List order is kept as well as the serials, since RestoreState puts both back.
  for (Collider2D* c : colliders_) s.colliders.push_back({c, c->serial_});
  *state = std::move(s);
  return true;
}

bool PhysicsWorld::RestoreState(const State& state, std::string* why) {
  if (stepping_ || syncing_ || delivering_) return Fail(why, "the world is stepping");
  // Bodies and shapes for the objects just made.
  Sync(false, 0);
  if (state.bodies.size() != bodies_.size())
    return Fail(why, "the world holds another number of bodies");
  if (state.colliders.size() != colliders_.size())
    return Fail(why, "the world holds another number of colliders");
  // With the counts equal, finding each index just once proves the state's list is a reordering of
  // the world's. For three bodies, indexes 2, 0, 1 pass, while 2, 0, 2 fails at the third.
  std::vector<bool> seen(bodies_.size(), false);
  std::vector<Rigidbody2D*> bodies;
  for (const BodyState& bs : state.bodies) {
    Rigidbody2D* rb = bs.body;
    if (!rb || rb->world_ != this || rb->index_ < 0 || seen[static_cast<size_t>(rb->index_)] ||
        !rb->body_)
      return Fail(why, "a body of the state is not in the world");
    seen[static_cast<size_t>(rb->index_)] = true;
    bodies.push_back(rb);
  }
  seen.assign(colliders_.size(), false);
  std::vector<Collider2D*> colliders;
  for (const ColliderState& cs : state.colliders) {
    Collider2D* c = cs.collider;
    if (!c || c->activeIndex_ < 0 || static_cast<size_t>(c->activeIndex_) >= colliders_.size() ||
        colliders_[static_cast<size_t>(c->activeIndex_)] != c ||
        seen[static_cast<size_t>(c->activeIndex_)])
      return Fail(why, "a collider of the state is not in the world");
    seen[static_cast<size_t>(c->activeIndex_)] = true;
    colliders.push_back(c);
  }
  // Both lists have passed their checks before either is replaced. Swept bodies are stepped in
  // this order, so it also decides the order of their events.
  bodies_ = std::move(bodies);
  for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->index_ = static_cast<int>(i);
  colliders_ = std::move(colliders);
  for (size_t i = 0; i < colliders_.size(); ++i) {
    colliders_[i]->activeIndex_ = static_cast<int>(i);
    // A sweep that meets two solid shapes at the same moment takes the lower serial, so 4 wins
    // over 9; old serials keep such ties falling the same way.
    colliders_[i]->serial_ = state.colliders[i].serial;
  }
  nextSerial_ = state.nextSerial;
  for (const BodyState& bs : state.bodies) {
    Rigidbody2D& rb = *bs.body;
    // Must come before the contacts are refilled: switching a body back to Box2D empties its
    // touching list.
    if (bs.swept != rb.swept_) SwitchPath(rb, bs.swept);
    if (bs.swept && std::find(swept_.begin(), swept_.end(), &rb) == swept_.end())
      swept_.push_back(&rb);
    b2Body* b = rb.body_;
    b->SetTransform(ToB2(bs.position), bs.angle);
    b->SetLinearVelocity(ToB2(bs.velocity));
    b->SetAngularVelocity(bs.angularVelocity);
    rb.target_ = bs.target;
    rb.targetAngle_ = bs.targetAngle;
    rb.writtenPosition_ = bs.written;
    rb.writtenAngle_ = bs.writtenAngle;
    rb.seenVersion_ = rb.object().transformVersion();
    rb.worldZ_ = rb.object().position().z;
    // sweptTouches_ counts the entries of every touching list, and EndSweptContactsWith returns
    // early at zero. Replacing two entries with three therefore takes off 2 and adds 3.
    sweptTouches_ -= static_cast<int>(rb.touching_.size());
    rb.touching_.clear();
    for (const TouchState& t : bs.touching) {
      if (!t.other) return Fail(why, "a body touches a collider that is not in the world");
      // The id comes from the collider as it is now. A trigger saved with reported false is still
      // announced at the body's next sweep; one saved as true is not announced again.
      rb.touching_.push_back({t.other, t.other->object().id(), t.trigger, t.reported});
      ++sweptTouches_;
    }
  }
  // The swept stepper finds its bodies again at the next step, in the world's order.
  swept_.clear();
  for (Rigidbody2D* rb : bodies_)
    if (rb->swept_) swept_.push_back(rb);
  // Drops whatever the switches above queued or handed on, so the game hears of no contact ending
  // because of the restore. CaptureState insists on both being empty too.
  events_.clear();
  suspended_.clear();
  return true;
}

}  // namespace kubrelo
