// The swept stepper: bodies that can touch only static and kinematic shapes (a dynamic circle on a
// layer that meets no moving body's layer, itself included: the game's balls) are moved here
// instead of by Box2D. Box2D pairs every such circle with every other in its broadphase, only for
// the filter to drop the pair, and runs its time-of-impact loop on each: at thousands of balls
// that is nearly all of a step. Here each circle is swept on its own against a grid of the
// step's static and kinematic shapes:
//
//   * gravity, the step's force and drag change its velocity first, as in Box2D;
//   * it then moves along its velocity to the first shape it meets in the step (kinematic shapes
//     moving at their step's velocity, so a block moving into it is met where it is then),
//     reflects off it there with the two shapes' bounciness, bounce threshold and friction mixed
//     as Box2D mixes them, and goes on for the rest of the step; a circle found inside a shape
//     (one that grew round it) is put back on its surface first;
//   * contacts begin at the hit and end at the start of the first step that finds the two apart,
//     as Box2D reports them; triggers report entering anywhere along the path.
//
// The body keeps its b2Body, disabled, as the store of its pose and velocity, so that every
// Rigidbody2D call works unchanged; casts and point queries look at these bodies here.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/physics/physics_world.h"

namespace kubrelo {

namespace {

// Box2D's touching distance for a polygon (its skin): closer than this, two shapes touch.
constexpr float kTouchSlop = 2 * b2_linearSlop;
// Box2D stops a fast circle once it is this far into a shape (its time of impact); one that ends
// a step short of that begins its contact at the next step's start. The same here.
constexpr float kImpactDepth = b2_linearSlop;
// A circle more than this beyond the impact depth is put back.
constexpr float kPenetrationSlop = b2_linearSlop;
// Hits one circle may take in one step; a circle wedged in a gap stops there for the step.
constexpr int kMaxHits = 16;
constexpr int kMaxGridSide = 128;

Vec2 FromB2(b2Vec2 v) {
  return {v.x, v.y};
}
b2Vec2 ToB2(Vec2 v) {
  return {v.x, v.y};
}

Vec2 Rotate(Vec2 v, float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// A circle of radius r at p moving by `motion` against the shape placed at `centre`.
sweep::Hit SweepShape(const ColliderShape& shape, Vec2 centre, float angle, Vec2 p, float r,
                      Vec2 motion) {
  float length = motion.Length();
  Vec2 dir = length > 0 ? motion * (1.0f / length) : Vec2{};
  return shape.box ? sweep::CircleVsBox(p, dir, length, r, centre, shape.half, angle)
                   : sweep::CircleVsCircle(p, dir, length, r, centre, shape.radius);
}

}  // namespace

void PhysicsWorld::RecordSwept(Event::Kind kind, Collider2D* other, ObjectId otherId,
                               Collider2D* ball) {
  Event e;
  e.kind = kind;
  e.a = other;
  e.b = ball;
  e.aId = otherId;
  e.bId = ball->object().id();
  events_.push_back(e);
}

void PhysicsWorld::ChooseSweptBodies() {
  bool on = layers_.sweptBodies;
  // The layers of everything Box2D moves: a swept body must meet none of them.
  uint32_t dynamicLayers = 0;
  for (Collider2D* c : colliders_) {
    if (!c->fixture_ || !c->body_ || c->body_->type_ != RigidbodyType2D::Dynamic ||
        c->body_->frozen())
      continue;
    dynamicLayers |= 1u << c->layer_;
  }
  swept_.clear();
  sweptLayers_ = 0;
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody2D& rb = *bodies_[i];
    if (!rb.body_ || !rb.isActiveAndEnabled() || rb.object().removalPending()) continue;
    bool want =
        on && rb.type_ == RigidbodyType2D::Dynamic && !rb.frozen() && rb.attached_.size() == 1;
    if (want) {
      const Collider2D& c = *rb.attached_[0];
      want = c.fixture_ && !c.isTrigger_ && !c.shape_.box &&
             (layers_.GetLayerCollisionMask(c.layer_) & dynamicLayers) == 0;
    }
    if (want != rb.swept_) SwitchPath(rb, want);
    if (!rb.swept_) continue;
    swept_.push_back(&rb);
    sweptLayers_ |= layers_.GetLayerCollisionMask(rb.attached_[0]->layer_);
  }
}

void PhysicsWorld::SwitchPath(Rigidbody2D& rb, bool swept) {
  if (swept) {
    // Box2D's contacts of the body are handed on: those the sweep finds again go on unreported.
    suspending_ = true;
    rb.body_->SetEnabled(false);
    suspending_ = false;
    rb.swept_ = true;
  } else {
    EndSweptContacts(rb, true);
    rb.swept_ = false;
    rb.body_->SetEnabled(true);
  }
}

void PhysicsWorld::EndSweptContacts(Rigidbody2D& rb, bool suspend) {
  if (rb.touching_.empty()) return;
  Collider2D* ball = rb.attached_.empty() ? nullptr : rb.attached_[0];
  for (const Rigidbody2D::Touch& t : rb.touching_) {
    --sweptTouches_;
    if (!ball) continue;
    if (suspend) {
      suspended_[PairKey(t.other, ball)] = {t.other,   ball,  t.otherId, ball->object().id(),
                                            t.trigger, steps_};
    } else if (!t.trigger && object_table::Get(t.otherId)) {
      RecordSwept(Event::Kind::End, t.other, t.otherId, ball);
    }
  }
  rb.touching_.clear();
}

void PhysicsWorld::EndSweptContactsWith(const Collider2D& other, bool suspend) {
  if (sweptTouches_ == 0) return;
  if (other.body_ && other.body_->swept_) {
    EndSweptContacts(*other.body_, suspend);
    return;
  }
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->swept_ || rb->touching_.empty()) continue;
    Collider2D* ball = rb->attached_.empty() ? nullptr : rb->attached_[0];
    auto& list = rb->touching_;
    for (size_t i = 0; i < list.size();) {
      if (list[i].other != &other) {
        ++i;
        continue;
      }
      Rigidbody2D::Touch t = list[i];
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      --sweptTouches_;
      if (!ball) continue;
      if (suspend) {
        suspended_[PairKey(t.other, ball)] = {t.other,   ball,  t.otherId, ball->object().id(),
                                              t.trigger, steps_};
      } else if (!t.trigger) {
        RecordSwept(Event::Kind::End, t.other, t.otherId, ball);
      }
    }
  }
}

void PhysicsWorld::GatherSweptShapes() {
  for (Collider2D* c : sweptMarked_) c->sweptShape_ = -1;
  sweptMarked_.clear();
  sweptShapes_.clear();
  for (Collider2D* c : colliders_) {
    b2Fixture* f = c->fixture_;
    if (!f || !((sweptLayers_ >> c->layer_) & 1u)) continue;
    b2Body* body = f->GetBody();
    if (!body->IsEnabled() || !Immovable(body)) continue;
    const b2Transform& xf = body->GetTransform();
    SweptShape s;
    s.collider = c;
    s.start = s.end = FromB2(b2Mul(xf, ToB2(c->shape_.center)));
    s.angle = 0;
    s.stamp = 0;
    c->sweptShape_ = static_cast<int>(sweptShapes_.size());
    sweptMarked_.push_back(c);
    sweptShapes_.push_back(s);
  }
}

void PhysicsWorld::BuildSweptGrid() {
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (SweptShape& s : sweptShapes_) {
    const Collider2D& c = *s.collider;
    const b2Transform& xf = c.fixture_->GetBody()->GetTransform();
    s.end = FromB2(b2Mul(xf, ToB2(c.shape_.center)));
    s.angle = xf.q.GetAngle() + c.shape_.angle;
    Vec2 extent;
    if (c.shape_.box) {
      float co = std::abs(std::cos(s.angle)), si = std::abs(std::sin(s.angle));
      extent = {co * c.shape_.half.x + si * c.shape_.half.y,
                si * c.shape_.half.x + co * c.shape_.half.y};
    } else {
      extent = {c.shape_.radius, c.shape_.radius};
    }
    s.lo = Vec2{std::min(s.start.x, s.end.x), std::min(s.start.y, s.end.y)} - extent;
    s.hi = Vec2{std::max(s.start.x, s.end.x), std::max(s.start.y, s.end.y)} + extent;
    lo = {std::min(lo.x, s.lo.x), std::min(lo.y, s.lo.y)};
    hi = {std::max(hi.x, s.hi.x), std::max(hi.y, s.hi.y)};
  }
  if (sweptShapes_.empty()) {
    gridWidth_ = gridHeight_ = 0;
    return;
  }
  // Cells of about a block; far larger worlds get larger cells.
  float span = std::max(hi.x - lo.x, hi.y - lo.y);
  gridCell_ = std::max(1.0f, span / kMaxGridSide);
  gridOrigin_ = lo;
  gridWidth_ = std::min(kMaxGridSide, static_cast<int>((hi.x - lo.x) / gridCell_) + 1);
  gridHeight_ = std::min(kMaxGridSide, static_cast<int>((hi.y - lo.y) / gridCell_) + 1);
  size_t cells = static_cast<size_t>(gridWidth_ * gridHeight_);
  cellStart_.assign(cells + 1, 0);
  auto range = [&](const SweptShape& s, int* x0, int* y0, int* x1, int* y1) {
    *x0 = std::clamp(static_cast<int>((s.lo.x - gridOrigin_.x) / gridCell_), 0, gridWidth_ - 1);
    *y0 = std::clamp(static_cast<int>((s.lo.y - gridOrigin_.y) / gridCell_), 0, gridHeight_ - 1);
    *x1 = std::clamp(static_cast<int>((s.hi.x - gridOrigin_.x) / gridCell_), 0, gridWidth_ - 1);
    *y1 = std::clamp(static_cast<int>((s.hi.y - gridOrigin_.y) / gridCell_), 0, gridHeight_ - 1);
  };
  int x0, y0, x1, y1;
  for (const SweptShape& s : sweptShapes_) {
    range(s, &x0, &y0, &x1, &y1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) ++cellStart_[static_cast<size_t>(y * gridWidth_ + x + 1)];
  }
  for (size_t i = 1; i <= cells; ++i) cellStart_[i] += cellStart_[i - 1];
  cellItems_.resize(cellStart_[cells]);
  std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (uint32_t k = 0; k < sweptShapes_.size(); ++k) {
    range(sweptShapes_[k], &x0, &y0, &x1, &y1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        cellItems_[fill[static_cast<size_t>(y * gridWidth_ + x)]++] = k;
  }
}

void PhysicsWorld::StepSwept(float dt) {
  BuildSweptGrid();
  for (Rigidbody2D* rb : swept_) SweepBody(*rb, dt);
}

void PhysicsWorld::AddSweptBegin(Rigidbody2D& rb, Collider2D& ball, Collider2D& other, bool trigger,
                                 Vec2 point, Vec2 normal, Vec2 relative) {
  rb.touching_.push_back({&other, other.object().id(), trigger, !trigger});
  ++sweptTouches_;
  if (trigger) return;  // reported at the next step's start, as Box2D finds a sensor's overlap
  if (!suspended_.empty()) {
    auto it = suspended_.find(PairKey(&other, &ball));
    if (it != suspended_.end()) {
      suspended_.erase(it);  // it never stopped touching, as far as the game is concerned
      return;
    }
  }
  Event e;
  e.kind = trigger ? Event::Kind::Trigger : Event::Kind::Begin;
  e.a = &other;
  e.b = &ball;
  e.aId = other.object().id();
  e.bId = ball.object().id();
  if (!trigger) {
    e.pointCount = 1;
    e.points[0] = point;
    e.normal = normal;  // from the shape towards the circle
    e.relative = relative;
  }
  events_.push_back(e);
}

void PhysicsWorld::SweepBody(Rigidbody2D& rb, float dt) {
  b2Body* b = rb.body_;
  Collider2D& ball = *rb.attached_[0];
  const float r = ball.shape_.radius;
  const int layer = ball.layer_;
  const float angle = b->GetAngle();
  const Vec2 offset = Rotate(ball.shape_.center, angle);
  Vec2 p = FromB2(b->GetPosition()) + offset;
  Vec2 v = FromB2(b->GetLinearVelocity());
  // Velocity first, as Box2D integrates it: gravity and the step's force, then drag.
  v += (gravity() * rb.gravityScale_ + rb.stepForce_ * (1.0f / rb.mass_)) * dt;
  v = v * (1.0f / (1.0f + dt * rb.drag_));

  auto shapeAt = [&](const SweptShape& s, float t) {
    return s.start + (s.end - s.start) * (t / dt);
  };
  auto touches = [&](const Rigidbody2D::Touch& t) {
    for (const Rigidbody2D::Touch& k : rb.touching_)
      if (k.other == t.other) return true;
    return false;
  };

  // Triggers entered in the last step.
  for (Rigidbody2D::Touch& t : rb.touching_) {
    if (t.reported) continue;
    t.reported = true;
    if (!object_table::Get(t.otherId)) continue;
    if (!suspended_.empty()) {
      auto it = suspended_.find(PairKey(t.other, &ball));
      if (it != suspended_.end()) {
        suspended_.erase(it);
        continue;
      }
    }
    RecordSwept(Event::Kind::Trigger, t.other, t.otherId, &ball);
  }
  // Contacts that came apart by the step's start end now; so do those with shapes gone.
  for (size_t i = 0; i < rb.touching_.size();) {
    Rigidbody2D::Touch t = rb.touching_[i];
    bool keep = false;
    if (t.other->sweptShape_ >= 0) {
      const SweptShape& s = sweptShapes_[static_cast<size_t>(t.other->sweptShape_)];
      sweep::Hit h =
          SweepShape(t.other->shape_, s.start, s.angle, p, r + (t.trigger ? 0 : kTouchSlop), {});
      keep = h.hit;
    }
    if (keep) {
      ++i;
      continue;
    }
    rb.touching_.erase(rb.touching_.begin() + static_cast<std::ptrdiff_t>(i));
    --sweptTouches_;
    if (t.trigger || !object_table::Get(t.otherId)) continue;
    RecordSwept(Event::Kind::End, t.other, t.otherId, &ball);
  }

  float t = 0;
  for (int hits = 0; t < dt; ++hits) {
    float remaining = dt - t;
    Vec2 to = p + v * remaining;
    if (gridWidth_ == 0) {
      p = to;
      break;
    }
    // The cells the circle's path crosses.
    Vec2 lo = Vec2{std::min(p.x, to.x), std::min(p.y, to.y)} - Vec2{r + kTouchSlop, r + kTouchSlop};
    Vec2 hi = Vec2{std::max(p.x, to.x), std::max(p.y, to.y)} + Vec2{r + kTouchSlop, r + kTouchSlop};
    int x0 = std::clamp(static_cast<int>(std::floor((lo.x - gridOrigin_.x) / gridCell_)), 0,
                        gridWidth_ - 1);
    int y0 = std::clamp(static_cast<int>(std::floor((lo.y - gridOrigin_.y) / gridCell_)), 0,
                        gridHeight_ - 1);
    int x1 = std::clamp(static_cast<int>(std::floor((hi.x - gridOrigin_.x) / gridCell_)), 0,
                        gridWidth_ - 1);
    int y1 = std::clamp(static_cast<int>(std::floor((hi.y - gridOrigin_.y) / gridCell_)), 0,
                        gridHeight_ - 1);
    ++sweptStamp_;
    // The first solid hit along the rest of the step, and the triggers on the way to it.
    float best = remaining;
    const SweptShape* hitShape = nullptr;
    sweep::Hit hit;
    Vec2 hitShapeVelocity;
    triggersMet_.clear();
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        size_t cell = static_cast<size_t>(y * gridWidth_ + x);
        for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
          SweptShape& s = sweptShapes_[cellItems_[k]];
          if (s.stamp == sweptStamp_) continue;
          s.stamp = sweptStamp_;
          if (s.hi.x < lo.x || s.lo.x > hi.x || s.hi.y < lo.y || s.lo.y > hi.y) continue;
          Collider2D& c = *s.collider;
          if (!layers_.Collides(layer, c.layer_)) continue;
          if (hits == 0 && !c.isTrigger_) {
            // Touching at the step's start (within Box2D's skin): the contact begins, as Box2D's
            // begins at the start of the step, before any hit of the step.
            sweep::Hit touch = SweepShape(c.shape_, s.start, s.angle, p, r + kTouchSlop, {});
            if (touch.hit && !touches({&c, {}, false}))
              AddSweptBegin(rb, ball, c, false, touch.point, touch.normal,
                            v - (s.end - s.start) * (1.0f / dt));
          }
          Vec2 shapeVelocity = (s.end - s.start) * (1.0f / dt);
          Vec2 relative = v - shapeVelocity;
          float reach = c.isTrigger_ ? r : r - kImpactDepth;
          sweep::Hit h =
              SweepShape(c.shape_, shapeAt(s, t), s.angle, p, reach, relative * remaining);
          if (!h.hit) continue;
          float speed = relative.Length();
          float when = h.distance > 0 && speed > 0 ? h.distance / speed : 0;
          if (c.isTrigger_) {
            triggersMet_.push_back({cellItems_[k], when});
            continue;
          }
          // Touching at the start and moving apart (or along): no hit.
          if (when == 0 && Dot(relative, h.normal) >= 0) continue;
          bool better =
              !hitShape ? when <= best
                        : when < best || (when == best && c.serial_ < hitShape->collider->serial_);
          if (!better) continue;
          best = when;
          hitShape = &s;
          hit = h;
          hitShapeVelocity = shapeVelocity;
        }
      }
    }
    for (const TriggerMet& m : triggersMet_) {
      Collider2D& c = *sweptShapes_[m.shape].collider;
      if (m.when > best || touches({&c, {}, true})) continue;
      AddSweptBegin(rb, ball, c, true, {}, {}, {});
    }
    if (!hitShape) {
      p = to;
      break;
    }
    p += v * best;
    t += best;
    Collider2D& other = *hitShape->collider;
    Vec2 n = hit.normal;
    // Found inside (a shape grew round it or moved into it): back onto the surface.
    float separation = Dot(p - hit.point, n) - (r - kImpactDepth);
    if (separation < -kPenetrationSlop) p += n * (-separation);
    Vec2 relative = v - hitShapeVelocity;
    Vec2 point = hit.point + hitShapeVelocity * best;
    Rigidbody2D::Touch touch{&other, other.object().id(), false};
    if (!touches(touch)) AddSweptBegin(rb, ball, other, false, point, n, relative);
    // The bounce, with the two colliders' materials mixed as Box2D mixes them.
    float vn = Dot(relative, n);
    if (vn < 0) {
      float e = std::max(ball.bounciness_, other.bounciness_);
      float threshold = std::min(ball.bounceThreshold_, other.bounceThreshold_);
      if (-vn < threshold) e = 0;
      float mu = std::sqrt(ball.friction_ * other.friction_);
      Vec2 tangent{-n.y, n.x};
      float normalImpulse = -(1 + e) * vn;
      float vt = Dot(relative, tangent);
      float frictionImpulse = std::clamp(-vt, -mu * normalImpulse, mu * normalImpulse);
      relative += n * normalImpulse + tangent * frictionImpulse;
      v = relative + hitShapeVelocity;
    }
    if (hits + 1 >= kMaxHits) break;  // wedged: it waits here for the rest of the step
  }
  b->SetLinearVelocity(ToB2(v));
  b->SetTransform(ToB2(p - offset), angle);
  rb.stepForce_ = {};
}

void PhysicsWorld::CastSweptBodies(Vec2 origin, float radius, Vec2 dir, float distance,
                                   uint32_t layerMask, sweep::Hit* best,
                                   Collider2D** bestCollider) {
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->swept_ || !rb->body_ || !rb->isActiveAndEnabled() || rb->attached_.empty()) continue;
    Collider2D* c = rb->attached_[0];
    if (!c->fixture_ || !((layerMask >> c->layer_) & 1u)) continue;
    Vec2 centre =
        FromB2(rb->body_->GetPosition()) + Rotate(c->shape_.center, rb->body_->GetAngle());
    sweep::Hit h = sweep::CircleVsCircle(origin, dir, distance, radius, centre, c->shape_.radius);
    if (!h.hit || (h.distance == 0 && !queriesStartInColliders)) continue;
    if (!*bestCollider || h.distance < best->distance ||
        (h.distance == best->distance && c->serial_ < (*bestCollider)->serial_)) {
      *best = h;
      *bestCollider = c;
    }
  }
}

void PhysicsWorld::FindSweptAt(Vec2 point, uint32_t layerMask, Collider2D** best, float* bestZ) {
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->swept_ || !rb->body_ || !rb->isActiveAndEnabled() || rb->attached_.empty()) continue;
    Collider2D* c = rb->attached_[0];
    if (!c->fixture_ || !((layerMask >> c->layer_) & 1u)) continue;
    if (!c->fixture_->TestPoint(ToB2(point))) continue;
    float z = c->object().position().z;
    if (!*best || z < *bestZ || (z == *bestZ && c->serial_ < (*best)->serial_)) {
      *best = c;
      *bestZ = z;
    }
  }
}

}  // namespace kubrelo
