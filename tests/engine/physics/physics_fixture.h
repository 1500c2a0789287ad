// A runtime with one scene for the physics tests, and a component that records what the world
// tells its object.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_world.h"

namespace kubrelo::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

/// Records every physics callback its object gets, and runs hooks from them.
class Recorder : public Component {
 public:
  struct Contact {
    std::string other;  // the other object's name
    int points = 0;
    Vec2 point, normal;
  };
  std::vector<Contact> enters, exits;
  std::vector<std::string> triggers;
  int mouseEnters = 0, mouseExits = 0;
  bool destroyed = false;
  int eventsAfterDestroy = 0;
  std::function<void(Recorder&, const Collision2D&)> onEnter, onExit;
  std::function<void(Recorder&, Collider2D&)> onTrigger;
  /// When set, every callback is also written here as "<object> enter <other>" and so on.
  std::vector<std::string>* journal = nullptr;

  void OnCollisionEnter2D(const Collision2D& c) override {
    eventsAfterDestroy += destroyed;
    Note("enter " + c.gameObject->name());
    enters.push_back({c.gameObject->name(), c.contactCount,
                      c.contactCount ? c.GetContact(0).point : Vec2{},
                      c.contactCount ? c.GetContact(0).normal : Vec2{}});
    if (onEnter) onEnter(*this, c);
  }
  void OnCollisionExit2D(const Collision2D& c) override {
    eventsAfterDestroy += destroyed;
    Note("exit " + c.gameObject->name());
    exits.push_back({c.gameObject->name(), 0, {}, {}});
    if (onExit) onExit(*this, c);
  }
  void OnTriggerEnter2D(Collider2D& other) override {
    eventsAfterDestroy += destroyed;
    Note("trigger " + other.object().name());
    triggers.push_back(other.object().name());
    if (onTrigger) onTrigger(*this, other);
  }
  void OnMouseEnter() override { ++mouseEnters; }
  void OnMouseExit() override { ++mouseExits; }
  void OnDestroy() override {
    destroyed = true;
    Note("destroyed");
  }

 private:
  void Note(const std::string& what) {
    if (journal) journal->push_back(object().name() + " " + what);
  }
};

/// A loaded scene built by the test's builder, stepped by whole frames of the real runtime.
class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { rt.log().SetEchoToStderr(false); }

  /// Loads a scene that the builder fills; the world starts without gravity unless asked.
  void Load(std::function<void(Scene&)> builder, bool gravity = false) {
    rt.RegisterScene("T", [builder, gravity](Scene& s) {
      if (!gravity) s.GetSystem<PhysicsWorld>().SetGravity({0, 0});
      builder(s);
    });
    ASSERT_TRUE(rt.LoadScene("T"));
  }
  Scene& scene() { return *rt.activeScene(); }
  PhysicsWorld& world() { return scene().GetSystem<PhysicsWorld>(); }

  /// Runs 1/60 s frames until n more physics steps have run.
  void Steps(int n) {
    uint64_t target = rt.time().physicsStepCount + static_cast<uint64_t>(n);
    while (rt.time().physicsStepCount < target) rt.RunFrame(kFrame, kFrame);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.RunFrame(kFrame, kFrame);
  }

  std::vector<std::string> journal;  // before the runtime: it outlives the scene's removals
  Runtime rt;
};

// Builders for the usual objects.
inline Object& MakeBall(Scene& s, std::string name, Vec2 at, float radius = 0.15f,
                        Vec2 velocity = {}) {
  Object& o = s.CreateObject(std::move(name));
  o.SetPosition(at);
  auto& rb = o.AddComponent<Rigidbody2D>();
  rb.SetGravityScale(0);
  rb.SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
  rb.SetVelocity(velocity);
  auto& c = o.AddComponent<CircleCollider2D>();
  c.SetRadius(radius);
  c.SetBounciness(1);
  c.SetFriction(0);
  c.SetBounceThreshold(0);
  return o;
}

/// A box collider with no body (static where its object is).
inline Object& MakeWall(Scene& s, std::string name, Vec2 at, Vec2 size) {
  Object& o = s.CreateObject(std::move(name));
  o.SetPosition(at);
  o.AddComponent<BoxCollider2D>().SetSize(size);
  return o;
}

}  // namespace kubrelo::testing
