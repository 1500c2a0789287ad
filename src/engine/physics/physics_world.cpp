#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/finite.h"
#include "engine/physics/sweep.h"

namespace kubrelo {

namespace {

// Shapes smaller than Box2D's linear slop cannot be simulated (and a box of no area trips its
// mass assert): such a collider waits, out of the world, until it has grown.
constexpr float kMinExtent = b2_linearSlop;
// A frozen body must not yield to anything, yet stay dynamic so that it still meets static and
// kinematic bodies as the game expects. Box2D has no infinite mass for dynamic bodies: this one
// is large enough that a ball's hit moves it by less than a millionth of a unit, which the next
// step's sweep back to its place removes.
constexpr float kFrozenMass = 1e9f;
// A driven body's move longer than this in one step is a jump, not a push: it teleports.
constexpr float kMaxSweep = 0.5f * b2_maxTranslation;
constexpr float kMaxCastDistance = 1e6f;
// A body's shape may lie at most this many times its own size from the body's origin.
constexpr float kMaxOffsetRatio = 500;

b2Vec2 ToB2(Vec2 v) {
  return {v.x, v.y};
}
Vec2 FromB2(b2Vec2 v) {
  return {v.x, v.y};
}

Vec2 Rotate(Vec2 v, float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Collider2D* ColliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

Rigidbody2D* RigidbodyOf(b2Body* b) {
  return reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer);
}

// Collects the fixtures whose boxes overlap a query box.
class Collect final : public b2QueryCallback {
 public:
  explicit Collect(std::vector<b2Fixture*>& out) : out_(out) { out_.clear(); }
  bool ReportFixture(b2Fixture* fixture) override {
    out_.push_back(fixture);
    return true;
  }

 private:
  std::vector<b2Fixture*>& out_;
};

}  // namespace

// Box2D's callbacks: they only record (or, in PreSolve, switch a contact's response off).
class PhysicsWorld::Callbacks final : public b2ContactListener, public b2ContactFilter {
 public:
  explicit Callbacks(PhysicsWorld& world) : world_(world) {}

  void BeginContact(b2Contact* contact) override { world_.OnBegin(contact); }
  void EndContact(b2Contact* contact) override { world_.OnEnd(contact); }
  void PreSolve(b2Contact* contact, const b2Manifold*) override {
    // Two bodies that must not move (frozen, kinematic, static) touch: report, don't push.
    if (Immovable(contact->GetFixtureA()->GetBody()) &&
        Immovable(contact->GetFixtureB()->GetBody()))
      contact->SetEnabled(false);
  }
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    return world_.layers_.Collides(LayerOf(a), LayerOf(b));
  }

 private:
  PhysicsWorld& world_;
};

int PhysicsWorld::LayerOf(b2Fixture* fixture) {
  return ColliderOf(fixture)->layer_;
}

bool PhysicsWorld::Immovable(b2Body* body) {
  if (body->GetType() != b2_dynamicBody) return true;
  const Rigidbody2D* rb = RigidbodyOf(body);
  return rb && rb->frozen();
}

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene),
      layers_(PhysicsLayers::Of(scene.runtime())),
      callbacks_(std::make_unique<Callbacks>(*this)),
      world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))) {
  world_->SetContactListener(callbacks_.get());
  world_->SetContactFilter(callbacks_.get());
  layersVersion_ = layers_.version();
}

// Components are gone by now (the scene removes its systems last); Box2D frees its own objects
// without calling back.
PhysicsWorld::~PhysicsWorld() = default;

Vec2 PhysicsWorld::gravity() const {
  return FromB2(world_->GetGravity());
}

void PhysicsWorld::SetGravity(Vec2 gravity) {
  if (Finite(gravity)) world_->SetGravity(ToB2(gravity));
}

int PhysicsWorld::bodyCount() const {
  return world_->GetBodyCount();
}

uint64_t PhysicsWorld::PairKey(const Collider2D* a, const Collider2D* b) const {
  uint64_t x = a->serial_, y = b->serial_;
  return x < y ? (x << 32 | y) : (y << 32 | x);
}

void PhysicsWorld::LogOnce(bool& flag, const std::string& line) {
  if (flag) return;
  flag = true;
  scene_.runtime().log().Warn(line);
}

// ---------------------------------------------------------------------------------------------
// Registration

namespace {

// The world's lists hold each member once; a member keeps its index for an O(1) removal.
template <class T>
void AddIndexed(std::vector<T*>& list, T& item, int T::*index) {
  if (item.*index >= 0) return;
  item.*index = static_cast<int>(list.size());
  list.push_back(&item);
}

template <class T>
void RemoveIndexed(std::vector<T*>& list, T& item, int T::*index) {
  if (item.*index < 0) return;
  size_t i = static_cast<size_t>(item.*index);
  list[i] = list.back();
  list[i]->*index = static_cast<int>(i);
  list.pop_back();
  item.*index = -1;
}

}  // namespace

void PhysicsWorld::AddBody(Rigidbody2D& rb) {
  AddIndexed(bodies_, rb, &Rigidbody2D::index_);
}
void PhysicsWorld::RemoveBody(Rigidbody2D& rb) {
  RemoveIndexed(bodies_, rb, &Rigidbody2D::index_);
}
void PhysicsWorld::AddActiveCollider(Collider2D& c) {
  AddIndexed(colliders_, c, &Collider2D::activeIndex_);
}
void PhysicsWorld::RemoveActiveCollider(Collider2D& c) {
  RemoveIndexed(colliders_, c, &Collider2D::activeIndex_);
}

void PhysicsWorld::MarkSubtreeDirty(Object& root) {
  ForEachInTree(root, [](Object& o) {
    for (const auto& component : o.components())
      if (auto* c = dynamic_cast<Collider2D*>(component.get())) c->dirty_ = true;
  });
}

// ---------------------------------------------------------------------------------------------
// Bodies

void PhysicsWorld::CreateBody(Rigidbody2D& rb) {
  Object& o = rb.object();
  Vec3 p = o.position();
  float angle = o.rotation() * kDegToRad;
  if (!Finite(p) || !Finite(angle)) {
    LogOnce(rb.badPoseLogged_, "Rigidbody2D on " + o.name() +
                                   " has no valid position; it waits out of the physics world");
    return;
  }
  b2BodyDef def;
  def.type = rb.type_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
             : rb.type_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                      : b2_staticBody;
  def.position = {p.x, p.y};
  def.angle = angle;
  if (!rb.frozen()) {
    def.linearVelocity = ToB2(rb.velocity_);
    def.angularVelocity = rb.angularVelocity_;
  }
  def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
  rb.body_ = world_->CreateBody(&def);
  ApplyBodySettings(rb);
  rb.seenVersion_ = o.transformVersion();
  rb.worldZ_ = p.z;
  rb.writtenPosition_ = rb.target_ = {p.x, p.y};
  rb.writtenAngle_ = rb.targetAngle_ = angle;
}

void PhysicsWorld::ApplyBodySettings(Rigidbody2D& rb) {
  b2Body* b = rb.body_;
  b->SetBullet(rb.detection_ == CollisionDetectionMode2D::Continuous);
  b->SetFixedRotation(rb.constraints_ != RigidbodyConstraints2D::None);
  b->SetGravityScale(rb.frozen() ? 0 : rb.gravityScale_);
  b->SetLinearDamping(rb.drag_);
  b->SetAngularDamping(rb.angularDrag_);
  if (rb.frozen()) {
    b->SetLinearVelocity({0, 0});
    b->SetAngularVelocity(0);
  }
  ApplyMass(rb);
  if (b->GetType() != b2_staticBody) b->SetAwake(true);  // a sleeping body would not notice
}

// Box2D derives mass from the fixtures' density; the game gives a body its mass instead. The
// fixtures keep density 1 so that Box2D still finds the centre and the shape of the inertia,
// which are then scaled to the body's mass.
void PhysicsWorld::ApplyMass(Rigidbody2D& rb) {
  b2Body* b = rb.body_;
  if (!b || b->GetType() != b2_dynamicBody) return;
  b->ResetMassData();
  b2MassData md;
  b->GetMassData(&md);
  float mass = rb.frozen() ? kFrozenMass : rb.mass_;
  float c2 = b2Dot(md.center, md.center);
  float inertia = 0;
  if (!b->IsFixedRotation() && md.mass > 0) {
    float aboutCentre = (md.I - md.mass * c2) * (mass / md.mass);
    // Box2D asserts a positive inertia about the centre; a sliver far from the body's origin
    // could round to none: such a body does not turn rather than abort.
    if (aboutCentre > mass * c2 * 1e-4f && aboutCentre > 0) inertia = aboutCentre + mass * c2;
  }
  md.mass = mass;
  md.I = inertia;
  b->SetMassData(&md);
}

void PhysicsWorld::ApplyType(Rigidbody2D& rb) {
  b2Body* b = rb.body_;
  if (!b) return;
  b2BodyType type = rb.type_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                    : rb.type_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                             : b2_staticBody;
  // Box2D drops every contact of a body whose type changes; those that still touch after the
  // next step simply go on (no second enter), the others end then.
  suspending_ = true;
  b->SetType(type);
  suspending_ = false;
  // Box2D would look for the body's new pairs only at the end of the next step, a step too late
  // to tell a contact that goes on from a new one.
  RefreshProxies(b);
  rb.target_ = rb.writtenPosition_ = FromB2(b->GetPosition());
  rb.targetAngle_ = rb.writtenAngle_ = b->GetAngle();
  ApplyBodySettings(rb);
  AfterChange();
}

void PhysicsWorld::ReleaseBody(Rigidbody2D& rb) {
  if (rb.swept_) {
    EndSweptContacts(rb, false);
    rb.swept_ = false;
    std::erase(swept_, &rb);
  }
  std::vector<Collider2D*> attached;
  attached.swap(rb.attached_);
  for (Collider2D* c : attached) {
    ReleaseFixture(*c, false);
    c->body_ = nullptr;
    c->dirty_ = true;
  }
  if (rb.body_) world_->DestroyBody(rb.body_);
  rb.body_ = nullptr;
  rb.driven_ = false;
}

void PhysicsWorld::SyncBody(Rigidbody2D& rb, bool forStep, float dt) {
  if (!rb.isActiveAndEnabled()) return;
  Object& o = rb.object();
  if (o.removalPending()) {
    if (rb.body_) ReleaseBody(rb);
    return;
  }
  if (!rb.body_) {
    CreateBody(rb);
    if (!rb.body_) return;
  }
  b2Body* b = rb.body_;
  bool driven = rb.type_ == RigidbodyType2D::Kinematic || rb.frozen();
  uint32_t version = o.transformVersion();
  bool moved = version != rb.seenVersion_;
  if (moved && (!driven || forStep)) {
    // Game code moved the object: the body follows. A driven body's move waits for the step,
    // which sweeps it there.
    Vec3 p = o.position();
    float angle = o.rotation() * kDegToRad;
    if (!Finite(p) || !Finite(angle)) {
      LogOnce(rb.badPoseLogged_,
              "Rigidbody2D on " + o.name() + " was moved to an invalid position; the body stays");
      rb.seenVersion_ = version;
    } else {
      rb.seenVersion_ = version;
      rb.worldZ_ = p.z;
      if (driven) {
        rb.target_ = {p.x, p.y};
        rb.targetAngle_ = angle;
      } else {
        b->SetTransform({p.x, p.y}, angle);
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
        rb.writtenPosition_ = {p.x, p.y};
        rb.writtenAngle_ = angle;
      }
    }
  }
  if (!forStep) return;

  rb.guarded_ = rb.detection_ == CollisionDetectionMode2D::Continuous &&
                rb.type_ == RigidbodyType2D::Dynamic && !rb.frozen();
  if (rb.guarded_) rb.stepStart_ = FromB2(b->GetPosition());
  rb.stepForce_ = {};
  if (rb.pendingForce_ != Vec2{}) {
    if (rb.type_ == RigidbodyType2D::Dynamic && !rb.frozen()) {
      b->ApplyForceToCenter(ToB2(rb.pendingForce_), true);
      rb.stepForce_ = rb.pendingForce_;  // the swept stepper's share, should the body go there
    }
    rb.pendingForce_ = {};
  }
  // A frozen body is swept back to its place every step (a hit may have nudged it); a kinematic
  // one when its object moved.
  if (driven && (moved || rb.frozen())) {
    if (b->GetAngle() != rb.targetAngle_) b->SetTransform(b->GetPosition(), rb.targetAngle_);
    b2Vec2 delta = ToB2(rb.target_) - b->GetPosition();
    if (delta.LengthSquared() > kMaxSweep * kMaxSweep) {
      b->SetTransform(ToB2(rb.target_), rb.targetAngle_);
    } else if (delta.x != 0 || delta.y != 0) {
      rb.driven_ = true;
      rb.savedVelocity_ = FromB2(b->GetLinearVelocity());
      rb.savedAngular_ = b->GetAngularVelocity();
      b->SetLinearVelocity(b->GetLinearVelocity() + (1.0f / dt) * delta);
    }
  }
}

// Box2D's continuous collision gives up on a body after a few sub-steps in one step (a circle
// rattling in a gap barely wider than itself, or pumped far beyond its usual speed between a
// moving block and a wall), and its position correction can push a squeezed circle through a
// thin shape. Neither may let a ball out or into a block: a continuous circle whose centre went
// through the core of a solid shape that does not yield (static, kinematic, frozen) in this step
// goes back to where the step started it, its velocity turned round.
void PhysicsWorld::GuardContinuous() {
  bool any = false;
  for (Rigidbody2D* rb : bodies_) any |= rb->guarded_;
  if (!any) return;
  // The shapes that do not yield, in world space, once per step (a field has a few dozen).
  solids_.clear();
  for (Collider2D* c : colliders_) {
    b2Fixture* f = c->fixture_;
    if (!f || f->IsSensor() || !Immovable(f->GetBody())) continue;
    const b2Transform& xf = f->GetBody()->GetTransform();
    Solid s;
    s.collider = c;
    s.body = f->GetBody();
    s.centre = FromB2(b2Mul(xf, ToB2(c->shape_.center)));
    s.angle = xf.q.GetAngle() + c->shape_.angle;
    Vec2 extent;
    if (c->shape_.box) {
      float co = std::abs(std::cos(s.angle)), si = std::abs(std::sin(s.angle));
      extent = {co * c->shape_.half.x + si * c->shape_.half.y,
                si * c->shape_.half.x + co * c->shape_.half.y};
    } else {
      extent = {c->shape_.radius, c->shape_.radius};
    }
    s.lo = s.centre - extent;
    s.hi = s.centre + extent;
    solids_.push_back(s);
  }
  for (Rigidbody2D* rbp : bodies_) {
    Rigidbody2D& rb = *rbp;
    if (!rb.guarded_) continue;
    rb.guarded_ = false;
    b2Body* b = rb.body_;
    if (!b || !b->IsEnabled()) continue;
    Vec2 to = FromB2(b->GetPosition());
    for (Collider2D* c : rb.attached_) {
      if (!c->fixture_ || c->isTrigger_ || c->shape_.box) continue;
      Vec2 offset = FromB2(b2Mul(b->GetTransform().q, ToB2(c->shape_.center)));
      if (!CrossesSolid(*c, rb.stepStart_ + offset, to + offset)) continue;
      b->SetTransform(ToB2(rb.stepStart_), b->GetAngle());
      b->SetLinearVelocity(-b->GetLinearVelocity());
      break;
    }
  }
}

bool PhysicsWorld::CrossesSolid(const Collider2D& circle, Vec2 from, Vec2 to) {
  float radius = circle.shape_.radius;
  Vec2 lo{std::min(from.x, to.x), std::min(from.y, to.y)},
      hi{std::max(from.x, to.x), std::max(from.y, to.y)};
  for (const Solid& s : solids_) {
    if (hi.x < s.lo.x || lo.x > s.hi.x || hi.y < s.lo.y || lo.y > s.hi.y) continue;
    if (s.body == circle.fixture_->GetBody() ||
        !layers_.Collides(circle.layer_, s.collider->layer_))
      continue;
    // The core: the shape less half the circle's radius (and never less than half its own
    // size), which a centre that only touches the surface never reaches. A centre that
    // started inside is Box2D's to push out.
    const ColliderShape& shape = s.collider->shape_;
    if (shape.box) {
      float shrink = std::min(0.5f * radius, 0.45f * std::min(shape.half.x, shape.half.y));
      Vec2 core{shape.half.x - shrink, shape.half.y - shrink};
      if (sweep::SegmentMeetsBox(from, to, s.centre, core, s.angle) &&
          !sweep::SegmentMeetsBox(from, from, s.centre, core, s.angle))
        return true;
    } else {
      float core = shape.radius - std::min(0.5f * radius, 0.45f * shape.radius);
      if (sweep::SegmentMeetsCircle(from, to, s.centre, core) &&
          !sweep::SegmentMeetsCircle(from, from, s.centre, core))
        return true;
    }
  }
  return false;
}

void PhysicsWorld::WriteBack() {
  for (Rigidbody2D* rbp : bodies_) {
    Rigidbody2D& rb = *rbp;
    b2Body* b = rb.body_;
    if (!b || (rb.swept_ ? !rb.isActiveAndEnabled() : !b->IsEnabled())) continue;
    if (rb.driven_) {
      b->SetLinearVelocity(ToB2(rb.savedVelocity_));
      b->SetAngularVelocity(rb.savedAngular_);
      rb.driven_ = false;
    }
    if (rb.frozen()) {
      b->SetLinearVelocity({0, 0});
      b->SetAngularVelocity(0);
      continue;
    }
    if (rb.type_ == RigidbodyType2D::Static) continue;
    if (rb.type_ == RigidbodyType2D::Kinematic) {
      // Only a kinematic body with a velocity of its own is ahead of its object.
      b2Vec2 v = b->GetLinearVelocity();
      if (v.x == 0 && v.y == 0 && b->GetAngularVelocity() == 0) continue;
    }
    const b2Vec2& p = b->GetPosition();
    float angle = b->GetAngle();
    if (p.x == rb.writtenPosition_.x && p.y == rb.writtenPosition_.y && angle == rb.writtenAngle_)
      continue;
    Object& o = rb.object();
    o.SetPosition({p.x, p.y, rb.worldZ_});
    if (angle != rb.writtenAngle_) o.SetRotation(angle / kDegToRad);
    rb.writtenPosition_ = {p.x, p.y};
    rb.writtenAngle_ = angle;
    rb.target_ = rb.writtenPosition_;
    rb.targetAngle_ = angle;
    // Nothing else ran since the synchronisation: the object, and the colliders that move with
    // it, agree with the body again.
    rb.seenVersion_ = o.transformVersion();
    for (Collider2D* c : rb.attached_) c->seenVersion_ = c->object().transformVersion();
  }
}

// ---------------------------------------------------------------------------------------------
// Colliders

Rigidbody2D* PhysicsWorld::ResolveBody(const Collider2D& c) const {
  for (const Object* o = &c.object(); o; o = o->parent())
    for (const auto& component : o->components())
      if (auto* rb = dynamic_cast<Rigidbody2D*>(component.get()); rb && rb->world_ == this)
        return rb;
  return nullptr;
}

void PhysicsWorld::RefreshProxies(b2Body* body) {
  // Box2D refreshes a body's broad-phase boxes (and finds new pairs) when it is placed.
  body->SetTransform(body->GetPosition(), body->GetAngle());
  if (body->GetType() != b2_staticBody) body->SetAwake(true);
}

void PhysicsWorld::CreateFixture(Collider2D& c, b2Body* body) {
  b2CircleShape circle;
  b2PolygonShape box;
  b2FixtureDef def;
  if (c.shape_.box) {
    box.SetAsBox(c.shape_.half.x, c.shape_.half.y, ToB2(c.shape_.center), c.shape_.angle);
    def.shape = &box;
  } else {
    circle.m_p = ToB2(c.shape_.center);
    circle.m_radius = c.shape_.radius;
    def.shape = &circle;
  }
  def.friction = c.friction_;
  def.restitution = c.bounciness_;
  def.restitutionThreshold = c.bounceThreshold_;
  def.density = 1;
  def.isSensor = c.isTrigger_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  c.fixture_ = body->CreateFixture(&def);
  if (c.body_) ApplyMass(*c.body_);
}

// A new size or place on the body changes the shape in place: its contacts go on (a growing
// block does not re-enter the ball it touches).
void PhysicsWorld::ReshapeFixture(Collider2D& c) {
  b2Shape* shape = c.fixture_->GetShape();
  if (c.shape_.box) {
    static_cast<b2PolygonShape*>(shape)->SetAsBox(c.shape_.half.x, c.shape_.half.y,
                                                  ToB2(c.shape_.center), c.shape_.angle);
  } else {
    auto* circle = static_cast<b2CircleShape*>(shape);
    circle->m_p = ToB2(c.shape_.center);
    circle->m_radius = c.shape_.radius;
  }
  RefreshProxies(c.fixture_->GetBody());
  if (c.body_) ApplyMass(*c.body_);
}

void PhysicsWorld::RefreshMaterial(Collider2D& c) {
  b2Fixture* f = c.fixture_;
  if (!f) return;
  f->SetFriction(c.friction_);
  f->SetRestitution(c.bounciness_);
  f->SetRestitutionThreshold(c.bounceThreshold_);
  for (b2ContactEdge* e = f->GetBody()->GetContactList(); e; e = e->next) {
    b2Contact* k = e->contact;
    if (k->GetFixtureA() != f && k->GetFixtureB() != f) continue;
    k->ResetFriction();
    k->ResetRestitution();
    k->ResetRestitutionThreshold();
  }
}

void PhysicsWorld::ReleaseFixture(Collider2D& c, bool suspend) {
  if (!c.fixture_) return;
  EndSweptContactsWith(c, suspend);
  if (c.sweptShape_ >= 0) {
    sweptShapes_[static_cast<size_t>(c.sweptShape_)].collider = nullptr;
    c.sweptShape_ = -1;
    std::erase(sweptMarked_, &c);
  }
  b2Body* body = c.fixture_->GetBody();
  suspending_ = suspend;
  body->DestroyFixture(c.fixture_);
  suspending_ = false;
  c.fixture_ = nullptr;
  if (!suspend && !suspended_.empty()) ExpireSuspended(&c);
  if (c.body_ && c.body_->body_ == body) ApplyMass(*c.body_);
}

void PhysicsWorld::ReleaseCollider(Collider2D& c) {
  ReleaseFixture(c, false);
  if (c.ownBody_) world_->DestroyBody(c.ownBody_);
  c.ownBody_ = nullptr;
  if (c.body_) std::erase(c.body_->attached_, &c);
  c.body_ = nullptr;
  c.dirty_ = true;
}

void PhysicsWorld::SyncCollider(Collider2D& c) {
  Object& o = c.object();
  if (o.removalPending()) {
    if (c.fixture_ || c.ownBody_ || c.body_) ReleaseCollider(c);
    return;
  }
  if (o.layer() != c.rawLayer_) {
    c.rawLayer_ = o.layer();
    c.layer_ = c.rawLayer_ >= 0 && c.rawLayer_ < kMaxPhysicsLayers ? c.rawLayer_ : 0;
    if (c.layer_ != c.rawLayer_)
      scene_.runtime().log().Warn("Object " + o.name() + " has layer " +
                                  std::to_string(c.rawLayer_) +
                                  ", outside 0..31: its collider acts on layer 0");
    if (c.fixture_) c.fixture_->Refilter();
  }
  uint32_t version = o.transformVersion();
  if (!c.dirty_ && version == c.seenVersion_) return;

  // Which body does it move with?
  Rigidbody2D* rb = ResolveBody(c);
  if (rb != c.body_ || (!rb && !c.ownBody_)) {
    ReleaseFixture(c, true);  // the same collider goes on elsewhere: its contacts may go on too
    if (c.body_) std::erase(c.body_->attached_, &c);
    c.body_ = rb;
    if (rb) {
      rb->attached_.push_back(&c);
      if (c.ownBody_) world_->DestroyBody(c.ownBody_);
      c.ownBody_ = nullptr;
    }
  }
  Vec3 p = o.position();
  float rotation = o.rotation() * kDegToRad;
  Vec3 scale = o.lossyScale();
  if (!Finite(p) || !Finite(rotation) || !Finite(scale)) {
    ReleaseFixture(c, false);
    c.seenVersion_ = version;
    return;
  }
  if (!rb && !c.ownBody_) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = {p.x, p.y};
    def.angle = rotation;
    c.ownBody_ = world_->CreateBody(&def);
  }
  b2Body* body = rb ? rb->body_ : c.ownBody_;
  if (!body) return;  // its Rigidbody2D has no body yet (never enabled): wait, still dirty
  if (!rb) {
    const b2Transform& xf = body->GetTransform();
    if (xf.p.x != p.x || xf.p.y != p.y || body->GetAngle() != rotation)
      body->SetTransform({p.x, p.y}, rotation);
  }

  // The shape in the body's frame.
  ColliderShape shape = c.LocalShape({scale.x, scale.y});
  if (rb && &rb->object() != &o) {
    Object& frame = rb->object();
    Vec3 fp = frame.position();
    float frameRotation = frame.rotation() * kDegToRad;
    Vec2 worldCentre = Vec2{p.x, p.y} + Rotate(shape.center, rotation);
    shape.center = Rotate(worldCentre - Vec2{fp.x, fp.y}, -frameRotation);
    shape.angle += rotation - frameRotation;
  }
  if (!shape.box) shape.angle = 0;
  float extent = shape.box ? std::min(shape.half.x, shape.half.y) : shape.radius;
  bool tooSmall = !(extent >= kMinExtent);
  // Box2D asserts a positive inertia, which float rounding loses for a shape tiny against its
  // distance from its body's origin (a body of any type: it may turn dynamic).
  bool tooFar = rb && shape.center.Length() > kMaxOffsetRatio * extent;
  if (tooFar)
    LogOnce(c.warned_, "Collider on " + o.name() +
                           " is too small for its distance from its body; it takes no part");
  if (tooSmall || tooFar || !Finite(shape.center) || !Finite(shape.angle)) {
    ReleaseFixture(c, false);
  } else if (!c.fixture_) {
    c.shape_ = shape;
    CreateFixture(c, body);
  } else if (!(shape == c.shape_)) {
    c.shape_ = shape;
    ReshapeFixture(c);
  }
  c.dirty_ = false;
  c.seenVersion_ = version;
}

void PhysicsWorld::Sync(bool forStep, float dt) {
  syncing_ = true;
  for (size_t i = 0; i < bodies_.size(); ++i) SyncBody(*bodies_[i], forStep, dt);
  bool refilter = layers_.version() != layersVersion_;
  layersVersion_ = layers_.version();
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider2D& c = *colliders_[i];
    if (refilter && c.fixture_) c.fixture_->Refilter();
    SyncCollider(c);
  }
  syncing_ = false;
}

void PhysicsWorld::SweepRemovals() {
  syncing_ = true;
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody2D& rb = *bodies_[i];
    if (rb.body_ && rb.object().removalPending()) ReleaseBody(rb);
  }
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider2D& c = *colliders_[i];
    if ((c.fixture_ || c.ownBody_ || c.body_) && c.object().removalPending()) ReleaseCollider(c);
  }
  syncing_ = false;
}

// ---------------------------------------------------------------------------------------------
// Steps and events

void PhysicsWorld::FixedStep(float dt) {
  tail_ = false;
  if (!(dt > 0) || !Finite(dt)) return;
  Sync(true, dt);
  ChooseSweptBodies();
  if (!swept_.empty()) GatherSweptShapes();
  stepping_ = true;
  world_->Step(dt, std::max(1, velocityIterations), std::max(1, positionIterations));
  if (!swept_.empty()) StepSwept(dt);
  stepping_ = false;
  ++steps_;
  GuardContinuous();
  WriteBack();
  if (!suspended_.empty()) ExpireSuspended(nullptr);
  Deliver(false);
}

void PhysicsWorld::AfterInput() {
  tail_ = false;
  Sync(false, 0);
  Deliver(false);
}

void PhysicsWorld::LateFrame(float) {
  SweepRemovals();
  Deliver(false);
  tail_ = true;
}

void PhysicsWorld::OnBegin(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  bool trigger = fa->IsSensor() || fb->IsSensor();
  if (!suspended_.empty()) {
    auto it = suspended_.find(PairKey(a, b));
    if (it != suspended_.end()) {
      suspended_.erase(it);  // it never stopped touching, as far as the game is concerned
      return;
    }
  }
  Event e;
  e.kind = trigger ? Event::Kind::Trigger : Event::Kind::Begin;
  e.a = a;
  e.b = b;
  e.aId = a->object().id();
  e.bId = b->object().id();
  if (!trigger) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    e.pointCount = std::min(contact->GetManifold()->pointCount, 2);
    for (int i = 0; i < e.pointCount; ++i) e.points[i] = FromB2(wm.points[i]);
    e.normal = FromB2(wm.normal);
    if (e.pointCount > 0) {
      b2Vec2 va = fa->GetBody()->GetLinearVelocityFromWorldPoint(wm.points[0]);
      b2Vec2 vb = fb->GetBody()->GetLinearVelocityFromWorldPoint(wm.points[0]);
      e.relative = FromB2(vb - va);
    }
  }
  events_.push_back(e);
}

void PhysicsWorld::OnEnd(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  bool trigger = fa->IsSensor() || fb->IsSensor();
  if (suspending_) {
    suspended_[PairKey(a, b)] = {a, b, a->object().id(), b->object().id(), trigger, steps_};
    return;
  }
  if (trigger) return;  // the game has no trigger exits
  Event e;
  e.kind = Event::Kind::End;
  e.a = a;
  e.b = b;
  e.aId = a->object().id();
  e.bId = b->object().id();
  events_.push_back(e);
}

void PhysicsWorld::ExpireSuspended(const Collider2D* only) {
  std::vector<std::pair<uint64_t, Suspended>> due;
  for (auto it = suspended_.begin(); it != suspended_.end();) {
    const Suspended& s = it->second;
    bool expire = only ? (s.a == only || s.b == only) : s.sinceStep < steps_;
    if (!expire) {
      ++it;
      continue;
    }
    due.emplace_back(it->first, s);
    it = suspended_.erase(it);
  }
  std::sort(due.begin(), due.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& [key, s] : due) {
    if (s.trigger || !object_table::Get(s.aId) || !object_table::Get(s.bId)) continue;
    Event e;
    e.kind = Event::Kind::End;
    e.a = s.a;
    e.b = s.b;
    e.aId = s.aId;
    e.bId = s.bId;
    events_.push_back(e);
  }
}

void PhysicsWorld::AfterChange() {
  if (stepping_ || syncing_ || delivering_ || events_.empty()) return;
  // In the frame's tail (other systems' late phase, the removals, between frames) no delivery
  // point follows before objects are freed: deliver now, to objects that are not being removed.
  if (tail_) Deliver(true);
}

void PhysicsWorld::Deliver(bool skipRemoved) {
  if (delivering_ || events_.empty()) return;
  if (scene_.unloading()) {
    events_.clear();
    return;
  }
  delivering_ = true;
  // Callbacks may add events (a collider they disable ends its contacts): they join this pass.
  for (size_t i = 0; i < events_.size(); ++i) {
    Event e = events_[i];
    DeliverEvent(e, skipRemoved);
  }
  events_.clear();
  delivering_ = false;
}

void PhysicsWorld::DeliverEvent(const Event& e, bool skipRemoved) {
  Object* oa = object_table::Get(e.aId);
  Object* ob = object_table::Get(e.bId);
  if (!oa || !ob) return;
  auto to = [&](Object& self, Collider2D* own, Object& other, Collider2D* otherCollider,
                float sign) {
    if (skipRemoved && self.removalPending()) return;
    const auto& components = self.components();
    if (e.kind == Event::Kind::Trigger) {
      for (size_t k = 0; k < components.size(); ++k)
        components[k]->OnTriggerEnter2D(*otherCollider);
      return;
    }
    Collision2D collision;
    collision.gameObject = &other;
    collision.collider = otherCollider;
    collision.otherCollider = own;
    collision.rigidbody = otherCollider->body_;
    if (e.kind == Event::Kind::Begin) {
      collision.relativeVelocity = e.relative * sign;
      collision.contactCount = e.pointCount;
      for (int i = 0; i < e.pointCount; ++i)
        collision.contacts[static_cast<size_t>(i)] = {e.points[i], e.normal * (-sign)};
    }
    for (size_t k = 0; k < components.size(); ++k) {
      if (e.kind == Event::Kind::Begin) {
        components[k]->OnCollisionEnter2D(collision);
      } else {
        components[k]->OnCollisionExit2D(collision);
      }
    }
  };
  // Box2D's normal points from a to b; each side gets it pointing at itself.
  to(*oa, e.a, *ob, e.b, 1.0f);
  if (object_table::Get(e.bId) && object_table::Get(e.aId)) to(*ob, e.b, *oa, e.a, -1.0f);
}

// ---------------------------------------------------------------------------------------------
// Queries

Collider2D* PhysicsWorld::FindAt(Vec2 point, uint32_t layerMask) {
  if (!Finite(point)) return nullptr;
  b2AABB box;
  box.lowerBound = {point.x - 1e-4f, point.y - 1e-4f};
  box.upperBound = {point.x + 1e-4f, point.y + 1e-4f};
  Collect collect(query_);
  world_->QueryAABB(&collect, box);
  Collider2D* best = nullptr;
  float bestZ = 0;
  for (b2Fixture* f : query_) {
    Collider2D* c = ColliderOf(f);
    if (!((layerMask >> c->layer_) & 1u)) continue;
    if (f->IsSensor() && !queriesHitTriggers) continue;
    if (!f->TestPoint(ToB2(point))) continue;
    float z = c->object().position().z;
    if (!best || z < bestZ || (z == bestZ && c->serial_ < best->serial_)) {
      best = c;
      bestZ = z;
    }
  }
  FindSweptAt(point, layerMask, &best, &bestZ);
  return best;
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, uint32_t layerMask) {
  Sync(false, 0);
  return FindAt(point, layerMask);
}

RaycastHit2D PhysicsWorld::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                                      uint32_t layerMask) {
  RaycastHit2D result;
  if (!Finite(origin) || !Finite(direction) || std::isnan(radius) || std::isnan(distance))
    return result;
  radius = std::clamp(radius, 0.0f, kMaxCastDistance);
  distance = std::clamp(distance, 0.0f, kMaxCastDistance);
  Vec2 dir = direction.Normalized();
  if (dir == Vec2{}) distance = 0;
  Sync(false, 0);

  Vec2 end = origin + dir * distance;
  b2AABB box;
  box.lowerBound = {std::min(origin.x, end.x) - radius, std::min(origin.y, end.y) - radius};
  box.upperBound = {std::max(origin.x, end.x) + radius, std::max(origin.y, end.y) + radius};
  Collect collect(query_);
  world_->QueryAABB(&collect, box);

  sweep::Hit best;
  Collider2D* bestCollider = nullptr;
  for (b2Fixture* f : query_) {
    Collider2D* c = ColliderOf(f);
    if (!((layerMask >> c->layer_) & 1u)) continue;
    if (f->IsSensor() && !queriesHitTriggers) continue;
    const b2Transform& xf = f->GetBody()->GetTransform();
    Vec2 centre = FromB2(b2Mul(xf, ToB2(c->shape_.center)));
    sweep::Hit h =
        c->shape_.box
            ? sweep::CircleVsBox(origin, dir, distance, radius, centre, c->shape_.half,
                                 xf.q.GetAngle() + c->shape_.angle)
            : sweep::CircleVsCircle(origin, dir, distance, radius, centre, c->shape_.radius);
    if (!h.hit || (h.distance == 0 && !queriesStartInColliders)) continue;
    if (!bestCollider || h.distance < best.distance ||
        (h.distance == best.distance && c->serial_ < bestCollider->serial_)) {
      best = h;
      bestCollider = c;
    }
  }
  CastSweptBodies(origin, radius, dir, distance, layerMask, &best, &bestCollider);
  if (!bestCollider) return result;
  result.point = best.point;
  result.normal = best.normal;
  result.distance = best.distance;
  result.fraction = distance > 0 ? best.distance / distance : 0;
  result.centroid = origin + dir * best.distance;
  result.collider = bestCollider;
  return result;
}

void PhysicsWorld::DeliverAfter(const std::function<void()>& callbacks) {
  bool nested = delivering_;
  delivering_ = true;  // what the callbacks change in the world is delivered after them
  callbacks();
  delivering_ = nested;
  if (!nested) Deliver(false);
}

}  // namespace kubrelo
