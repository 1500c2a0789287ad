// The runtime's physics step against a bare Box2D world holding the same bodies: a 6 x 9.5
// walled box, 60 static boxes of 1.0 x 0.75 and N circles of radius 0.15 (fast bullets that do
// not collide with each other) flying at 15 units/s. The ratio of BM_RuntimePhysicsStep/N to
// BM_BareBox2dStep/N is the runtime's overhead per step (target: at most 1.3).
//
// The runtime's circles are built as the game builds balls: each an object under a ball group,
// with two child objects (animation, trail), a Rigidbody2D and a CircleCollider2D on its own
// layer that ignores itself; the boxes are colliders without bodies under a field object. A
// step is Scene::RunFixedStep: the components' FixedUpdate pass, synchronisation, the Box2D step,
// write-back and event delivery.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_world.h"

namespace kubrelo {
namespace {

constexpr float kHalfWidth = 3.0f, kHalfHeight = 4.75f, kWall = 0.2f;
constexpr float kRadius = 0.15f, kSpeed = 15.0f, kStep = 0.02f;

struct Box {
  Vec2 centre, size;
};
struct Ball {
  Vec2 position, velocity;
};

// The same layout for both worlds: four walls, then 60 boxes placed at random in the upper
// three quarters of the box (they may overlap, as a crowded field's neighbours touch), then the
// circles at random free places with random directions.
struct Layout {
  std::vector<Box> walls, boxes;
  std::vector<Ball> balls;

  explicit Layout(int n) {
    walls = {{{-kHalfWidth - kWall / 2, 0}, {kWall, 2 * kHalfHeight + 2 * kWall}},
             {{kHalfWidth + kWall / 2, 0}, {kWall, 2 * kHalfHeight + 2 * kWall}},
             {{0, kHalfHeight + kWall / 2}, {2 * kHalfWidth, kWall}},
             {{0, -kHalfHeight - kWall / 2}, {2 * kHalfWidth, kWall}}};
    Random random(42);
    for (int i = 0; i < 60; ++i)
      boxes.push_back({{random.Range(-2.5f, 2.5f), random.Range(-2.4f, 4.375f)}, {1.0f, 0.75f}});
    while (static_cast<int>(balls.size()) < n) {
      Vec2 p{random.Range(-kHalfWidth + kRadius, kHalfWidth - kRadius),
             random.Range(-kHalfHeight + kRadius, kHalfHeight - kRadius)};
      bool free = true;
      for (const Box& b : boxes)
        free &= std::abs(p.x - b.centre.x) > b.size.x / 2 + kRadius ||
                std::abs(p.y - b.centre.y) > b.size.y / 2 + kRadius;
      if (!free) continue;
      float a = random.Range(0, 360) * kDegToRad;
      balls.push_back({p, Vec2{std::cos(a), std::sin(a)} * kSpeed});
    }
  }
};

void BM_BareBox2dStep(benchmark::State& state) {
  Layout layout(static_cast<int>(state.range(0)));
  b2World world({0, 0});
  auto addStatic = [&](const Box& b) {
    b2BodyDef def;
    def.position = {b.centre.x, b.centre.y};
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape shape;
    shape.SetAsBox(b.size.x / 2, b.size.y / 2);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.friction = 0.4f;
    body->CreateFixture(&fd);
  };
  for (const Box& b : layout.walls) addStatic(b);
  for (const Box& b : layout.boxes) addStatic(b);
  for (const Ball& ball : layout.balls) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = {ball.position.x, ball.position.y};
    def.linearVelocity = {ball.velocity.x, ball.velocity.y};
    def.gravityScale = 0;
    def.bullet = true;
    def.angularDamping = 0.05f;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape shape;
    shape.m_radius = kRadius;
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 1;
    fd.friction = 0;
    fd.restitution = 1;
    fd.restitutionThreshold = 0;
    fd.filter.categoryBits = 0x0002;
    fd.filter.maskBits = 0xFFFF & ~0x0002;
    body->CreateFixture(&fd);
  }
  for (int i = 0; i < 5; ++i) world.Step(kStep, 8, 3);
  for (auto _ : state) world.Step(kStep, 8, 3);
  state.counters["bodies"] = world.GetBodyCount();
}

void RuntimePhysicsStep(benchmark::State& state, bool swept) {
  Layout layout(static_cast<int>(state.range(0)));
  Runtime rt;
  rt.log().SetEchoToStderr(false);
  PhysicsLayers& layers = PhysicsLayers::Of(rt);
  layers.sweptBodies = swept;
  layers.SetName(8, "Ball");
  layers.IgnoreLayerCollision(8, 8);
  rt.RegisterScene("Bench", [&](Scene& s) {
    s.GetSystem<PhysicsWorld>().SetGravity({0, 0});
    Object& walls = s.CreateObject("Walls");
    for (const Box& b : layout.walls) {
      Object& o = s.CreateObject("Wall", &walls);
      o.SetPosition(b.centre);
      o.AddComponent<BoxCollider2D>().SetSize(b.size);
    }
    Object& field = s.CreateObject("Field");
    for (const Box& b : layout.boxes) {
      Object& o = s.CreateObject("Block(Clone)", &field);
      o.SetPosition(b.centre);
      o.SetLocalScale({b.size.x, b.size.y, 0});  // a unit box scaled, as the field's blocks are
      o.AddComponent<BoxCollider2D>();
    }
    Object& group = s.CreateObject("BallGroup");
    for (const Ball& ball : layout.balls) {
      Object& o = s.CreateObject("Ball(Clone)", &group);
      o.SetTag("Ball");
      o.SetLayer(8);
      o.SetPosition(ball.position);
      o.SetLocalScale({0.3f, 0.3f, 1});
      s.CreateObject("Skeleton", &o);
      s.CreateObject("Trail", &o);
      auto& rb = o.AddComponent<Rigidbody2D>();
      rb.SetGravityScale(0);
      rb.SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
      rb.SetVelocity(ball.velocity);
      auto& c = o.AddComponent<CircleCollider2D>();  // radius 0.5 at scale 0.3
      c.SetFriction(0);
      c.SetBounciness(1);
      c.SetBounceThreshold(0);
    }
  });
  rt.LoadScene("Bench");
  Scene& scene = *rt.activeScene();
  for (int i = 0; i < 5; ++i) scene.RunFixedStep(kStep);
  for (auto _ : state) scene.RunFixedStep(kStep);
  state.counters["bodies"] = scene.GetSystem<PhysicsWorld>().bodyCount();
}

// The runtime's step with every body in Box2D (its overhead over bare Box2D), and with the balls on
// the runtime's swept stepper.
void BM_RuntimePhysicsStep(benchmark::State& state) {
  RuntimePhysicsStep(state, false);
}
void BM_PhysicsStepBalls(benchmark::State& state) {
  RuntimePhysicsStep(state, true);
}

BENCHMARK(BM_BareBox2dStep)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepBalls)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RuntimePhysicsStep)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kubrelo
