// The physics world of a scene: Box2D 2.4 under the runtime's objects. Made on demand by the
// first Rigidbody2D or collider that wakes (scene.GetSystem<PhysicsWorld>()).
//
// Each physics step (FixedStep, after the components' FixedUpdate):
//   1. synchronise: bodies and shapes are made for new components; objects that game code moved
//      move their bodies (teleport, or a sweep for kinematic and frozen bodies); shapes follow
//      scale changes; objects being removed leave the simulation;
//   2. forces added since the last step are applied, Box2D steps; a continuous circle whose
//      centre went through a solid shape that does not yield (Box2D's continuous collision gave
//      up on it) is put back where the step started it, its velocity turned round;
//   3. dynamic bodies write their poses back to their objects;
//   4. the contact and trigger events gathered during the step are delivered, in the order they
//      happened, to the components of both objects.
// Box2D's own callbacks only record; game code runs in step 4 and may do anything there
// (remove objects, disable colliders, change body types, add forces, make new bodies).
//
// Events that happen outside a step (a collider disabled in Update, a body switched off) are
// delivered at the next of: the end of a step, the frame's input phase, the late-frame phase.
// Objects being removed leave the simulation in the late-frame phase, so their contacts' exits
// are delivered while both objects still exist; nothing is delivered to a component after its
// OnDestroy.
//
// Pointer enter / exit (OnMouseEnter, OnMouseExit) is the UI's business (ui/pointer_hover.h): it
// asks OverlapPoint what lies under the pointer and tells the objects through DeliverAfter.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object_id.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/sweep.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Contact;

namespace kubrelo {

class PhysicsWorld final : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Scene& scene() const { return scene_; }
  /// The runtime's layer names and collision matrix.
  PhysicsLayers& layers() const { return layers_; }

  /// (0, -9.81) unless set.
  Vec2 gravity() const;
  void SetGravity(Vec2 gravity);
  /// Casts and pointer hover see triggers too (true unless set).
  bool queriesHitTriggers = true;
  /// A cast that starts touching a collider reports it at distance 0 (true unless set).
  bool queriesStartInColliders = true;
  int velocityIterations = 8;
  int positionIterations = 3;

  /// Sweeps a circle from origin along direction (made unit length) for up to distance and
  /// returns the first collider of the masked layers it touches; the empty hit for none.
  RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                          uint32_t layerMask = kAllLayers);
  /// The collider of the masked layers under a world point (the one nearest the camera: lowest
  /// z), or null.
  Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers);
  /// OverlapPoint without bringing the world up to date with the objects first: for a system of
  /// the input phase that runs after the world's own, which has just done so (a pass over every
  /// body and collider saved each frame).
  Collider2D* OverlapPointAsSynced(Vec2 point, uint32_t layerMask = kAllLayers) {
    return FindAt(point, layerMask);
  }

  /// Runs game callbacks that the world did not start itself (pointer enter / exit) as it runs
  /// its own contact callbacks: what they change in the world is delivered after them.
  void DeliverAfter(const std::function<void()>& callbacks);

  void FixedStep(float dt) override;
  void AfterInput() override;
  void LateFrame(float dt) override;

  /// What the world keeps of its own beyond the objects: the order it holds bodies and colliders
  /// in (the order the swept stepper meets them and reports their contacts), the colliders'
  /// serials (which break ties between hits), and each body's exact pose, velocity and what it
  /// touches. A scene built again from its objects takes this back and then steps exactly as the
  /// world it was taken from.
  struct TouchState {
    Collider2D* other = nullptr;
    bool trigger = false;
    bool reported = true;
  };
  struct BodyState {
    Rigidbody2D* body = nullptr;
    Vec2 position, velocity, target, written;
    float angle = 0, angularVelocity = 0, targetAngle = 0, writtenAngle = 0;
    bool swept = false;
    std::vector<TouchState> touching;
  };
  struct ColliderState {
    Collider2D* collider = nullptr;
    uint32_t serial = 0;
  };
  struct State {
    std::vector<BodyState> bodies;         // in the world's order
    std::vector<ColliderState> colliders;  // the enabled ones, in the world's order
    uint32_t nextSerial = 1;
  };
  /// The state between frames; false (with a reason) while something is in passage that the state
  /// does not hold: contacts not yet delivered or handed on, a body being swept to its object,
  /// a force not yet applied, or a body with shapes that Box2D moves (its inner order is its own).
  bool CaptureState(State* state, std::string* why) const;
  /// Takes a state back on a world whose scene holds the same bodies and colliders, built afresh
  /// with their objects where the state's were; false (with a reason) when the sets differ.
  bool RestoreState(const State& state, std::string* why);

  /// Physics steps this world has run.
  uint64_t stepCount() const { return steps_; }
  /// Box2D bodies in the world (tests see that nothing leaks).
  int bodyCount() const;

 private:
  friend class Rigidbody2D;
  friend class Collider2D;
  class Callbacks;

  struct Event {
    enum class Kind : uint8_t { Begin, End, Trigger };
    Kind kind = Kind::Begin;
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    ObjectId aId, bId;
    int pointCount = 0;
    Vec2 points[2];
    Vec2 normal;    // from a towards b
    Vec2 relative;  // b's velocity minus a's at the first point
  };
  // A contact that Box2D dropped because we changed a body under it (its type, the body a
  // collider is on). If it touches again within the next step it simply goes on; otherwise its
  // exit is reported then.
  struct Suspended {
    Collider2D* a;
    Collider2D* b;
    ObjectId aId, bId;
    bool trigger;
    uint64_t sinceStep;
  };

  // The swept stepper (swept_step.cpp).
  struct SweptShape {
    Collider2D* collider;
    Vec2 start, end;  // centre before and after the step
    float angle;
    Vec2 lo, hi;  // bounds over the whole step
    uint32_t stamp;
  };
  void ChooseSweptBodies();
  void SwitchPath(Rigidbody2D& rb, bool swept);
  void GatherSweptShapes();
  void StepSwept(float dt);
  void SweepBody(Rigidbody2D& rb, float dt);
  void BuildSweptGrid();
  /// Ends (or, suspending, hands on to the suspended contacts) what a swept body touches.
  void EndSweptContacts(Rigidbody2D& rb, bool suspend);
  /// The same for every swept body touching the collider.
  void EndSweptContactsWith(const Collider2D& other, bool suspend);
  /// An end or a trigger between a shape and a swept body's circle.
  void RecordSwept(Event::Kind kind, Collider2D* other, ObjectId otherId, Collider2D* ball);
  void AddSweptBegin(Rigidbody2D& rb, Collider2D& ball, Collider2D& other, bool trigger, Vec2 point,
                     Vec2 normal, Vec2 relative);
  /// Casts and point queries over the swept bodies, which Box2D's queries do not see: they
  /// improve on the best found so far.
  void CastSweptBodies(Vec2 origin, float radius, Vec2 dir, float distance, uint32_t layerMask,
                       sweep::Hit* best, Collider2D** bestCollider);
  void FindSweptAt(Vec2 point, uint32_t layerMask, Collider2D** best, float* bestZ);

  // Keeping Box2D in step with the objects.
  void Sync(bool forStep, float dt);
  void SyncBody(Rigidbody2D& rb, bool forStep, float dt);
  void SyncCollider(Collider2D& c);
  void CreateBody(Rigidbody2D& rb);
  void ApplyBodySettings(Rigidbody2D& rb);
  void ApplyMass(Rigidbody2D& rb);
  void ApplyType(Rigidbody2D& rb);
  void CreateFixture(Collider2D& c, b2Body* body);
  void ReshapeFixture(Collider2D& c);
  void RefreshMaterial(Collider2D& c);
  void ReleaseBody(Rigidbody2D& rb);
  void ReleaseFixture(Collider2D& c, bool suspend);
  void ReleaseCollider(Collider2D& c);
  Rigidbody2D* ResolveBody(const Collider2D& c) const;
  void WriteBack();
  void GuardContinuous();
  bool CrossesSolid(const Collider2D& circle, Vec2 from, Vec2 to);
  void RefreshProxies(b2Body* body);
  void LogOnce(bool& flag, const std::string& line);
  Collider2D* FindAt(Vec2 point, uint32_t layerMask);
  uint64_t PairKey(const Collider2D* a, const Collider2D* b) const;
  static int LayerOf(b2Fixture* fixture);
  static bool Immovable(b2Body* body);

  // Registration by the components.
  void AddBody(Rigidbody2D& rb);
  void RemoveBody(Rigidbody2D& rb);
  void AddActiveCollider(Collider2D& c);
  void RemoveActiveCollider(Collider2D& c);
  void MarkSubtreeDirty(Object& root);

  // Events.
  void OnBegin(b2Contact* contact);
  void OnEnd(b2Contact* contact);
  /// Ends the suspended contacts of one collider, or (null) those that did not touch again in the
  /// step just run.
  void ExpireSuspended(const Collider2D* only);
  /// After Box2D has been changed outside a step: delivers what that produced if game code may
  /// run now, or leaves it for the next delivery point.
  void AfterChange();
  void Deliver(bool skipRemoved);
  void DeliverEvent(const Event& e, bool skipRemoved);
  void SweepRemovals();

  Scene& scene_;
  PhysicsLayers& layers_;
  std::unique_ptr<Callbacks> callbacks_;
  std::unique_ptr<b2World> world_;
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> colliders_;  // enabled and active
  std::vector<Event> events_;
  std::unordered_map<uint64_t, Suspended> suspended_;
  std::vector<b2Fixture*> query_;
  struct Solid {  // a shape that does not yield, in world space, for the continuous guard
    Collider2D* collider;
    b2Body* body;
    Vec2 centre;
    float angle;
    Vec2 lo, hi;  // its bounding box
  };
  std::vector<Solid> solids_;
  std::vector<Rigidbody2D*> swept_;  // the swept bodies stepped this step
  std::vector<SweptShape> sweptShapes_;
  std::vector<Collider2D*> sweptMarked_;  // colliders whose sweptShape_ is set
  uint32_t sweptLayers_ = 0;              // layers the swept bodies collide with
  int sweptTouches_ = 0;                  // contacts held by swept bodies
  // The grid of the step's shapes: cell (x, y) lists cellItems_[cellStart_[i] .. cellStart_[i +
  // 1]).
  Vec2 gridOrigin_;
  float gridCell_ = 1;
  int gridWidth_ = 0, gridHeight_ = 0;
  std::vector<uint32_t> cellStart_, cellItems_;
  uint32_t sweptStamp_ = 0;
  struct TriggerMet {
    uint32_t shape;
    float when;
  };
  std::vector<TriggerMet> triggersMet_;
  uint32_t layersVersion_ = 0;
  uint32_t nextSerial_ = 1;
  uint64_t steps_ = 0;
  bool stepping_ = false;
  bool delivering_ = false;
  bool suspending_ = false;
  bool syncing_ = false;
  bool tail_ = true;  // after the late-frame phase, until the next frame's first step or input
};

}  // namespace kubrelo
