// Fast small circles in a walled box with blocks of every kind the game uses (static, kinematic
// moved by its transform, frozen dynamic moved by its transform, thin bars, a turned box): none
// may leave the box, pass through a block, or come to rest inside one.
//
// The default run fires 3,000 circles, about 300 in flight at a time; with KUBRELO_SOAK=1 in the
// environment the soak test fires 20,000, about 1,000 at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/ref.h"
#include "physics_fixture.h"

namespace kubrelo::testing {
namespace {

constexpr float kHalfWidth = 3.0f, kHalfHeight = 4.75f;  // inside of the walls
constexpr float kWall = 0.2f;

struct Block {
  Object* object;
  Vec2 half;
};

// Moves a block back and forth along one axis by its transform, one small step per physics step.
class Shuttle : public Component {
 public:
  Vec2 from, to;
  int period = 80;  // steps for a round trip
  void FixedUpdate() override {
    ++t_;
    float phase = static_cast<float>(t_ % period) / static_cast<float>(period);
    float f = phase < 0.5f ? phase * 2 : 2 - phase * 2;
    object().SetPosition(from + (to - from) * f);
  }

 private:
  int t_ = 0;
};

struct Tally {
  int fired = 0;
  int escaped = 0;
  int inside = 0;     // a centre found inside a block after a step
  int tunnelled = 0;  // a centre's path of one step crossing a block
  std::vector<std::string> faults;
};

// Fires perStep circles each step until total are fired; each flies for life steps, then goes.
class Launcher : public Component {
 public:
  int total = 0, perStep = 0, life = 0;
  struct Flying {
    Ref<Object> ball;
    int born;
    Vec2 last;
  };
  std::vector<Flying> flying;
  int step = 0;
  int fired = 0;

  void FixedUpdate() override {
    ++step;
    for (auto& f : flying)
      if (step - f.born >= life) scene().Destroy(f.ball.get());
    std::erase_if(flying, [&](const Flying& f) { return step - f.born >= life; });
    for (int i = 0; i < perStep && fired < total; ++i, ++fired) {
      Random& r = random();
      float radius = r.Range(0.1f, 0.5f);
      float speed = i == 0 ? 40.0f : r.Range(10, 40);
      float angle = r.Range(10, 170) * kDegToRad;
      Vec2 at{r.Range(-kHalfWidth + radius + 0.05f, kHalfWidth - radius - 0.05f), -4.2f};
      Object& ball =
          MakeBall(scene(), "Ball", at, radius, Vec2{std::cos(angle), std::sin(angle)} * speed);
      ball.SetLayer(layer);
      flying.push_back({Ref<Object>(ball), step, at});
    }
  }
  int layer = 0;
};

bool InsideBox(Vec2 p, const Block& b, float shrink) {
  Vec3 c = b.object->position();
  float a = -b.object->rotation() * kDegToRad;
  Vec2 d{p.x - c.x, p.y - c.y};
  Vec2 l{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
  return std::abs(l.x) < b.half.x - shrink && std::abs(l.y) < b.half.y - shrink;
}

bool SegmentCrossesBox(Vec2 p, Vec2 q, const Block& b, float shrink) {
  // Samples are enough: a step's chord is at most 0.8 long and the thinnest block is 0.2.
  for (int i = 0; i <= 32; ++i) {
    float t = static_cast<float>(i) / 32;
    if (InsideBox(p + (q - p) * t, b, shrink)) return true;
  }
  return false;
}

Tally RunField(Runtime& rt, int total, int perStep, int life, bool swept) {
  rt.log().SetEchoToStderr(false);
  std::vector<Block> blocks;
  Launcher* launcher = nullptr;
  PhysicsLayers& layers = PhysicsLayers::Of(rt);
  layers.sweptBodies = swept;
  layers.SetName(8, "Ball");
  layers.IgnoreLayerCollision(8, 8);
  rt.RegisterScene("Field", [&](Scene& s) {
    s.GetSystem<PhysicsWorld>().SetGravity({0, 0});
    MakeWall(s, "Left", {-kHalfWidth - kWall / 2, 0}, {kWall, 2 * kHalfHeight + 2 * kWall});
    MakeWall(s, "Right", {kHalfWidth + kWall / 2, 0}, {kWall, 2 * kHalfHeight + 2 * kWall});
    MakeWall(s, "Top", {0, kHalfHeight + kWall / 2}, {2 * kHalfWidth, kWall});
    MakeWall(s, "Bottom", {0, -kHalfHeight - kWall / 2}, {2 * kHalfWidth, kWall});
    auto add = [&](Object& o, Vec2 size) { blocks.push_back({&o, size * 0.5f}); };
    // Every gap between two shapes (or a shape and a wall) is either too narrow for the
    // smallest circle or wider than the largest: a gap just the width of a circle pinches it
    // between two shapes that both refuse to move, which no solver can resolve (the game's
    // field has none: its cells are 1.0 wide, its balls at most 0.3 in radius).
    // A row of static blocks, two of them flush with the walls.
    for (float x : {-2.5f, -0.4f, 2.5f})
      add(MakeWall(s, "Block", {x, 1.5f}, {1, 0.75f}), {1, 0.75f});
    // A thin static post and a turned block below the row.
    add(MakeWall(s, "Post", {-1.75f, -0.525f}, {0.2f, 1.2f}), {0.2f, 1.2f});
    Object& turned = MakeWall(s, "Turned", {0.3f, -0.3f}, {0.6f, 0.4f});
    turned.SetRotation(30);
    add(turned, {0.6f, 0.4f});
    // A thin kinematic bar moved sideways above the row, and a frozen dynamic block moved up
    // and down below the post, by their transforms.
    Object& moving = s.CreateObject("Moving");
    moving.SetPosition({-1, 3.3f});
    moving.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    moving.AddComponent<BoxCollider2D>().SetSize({1, 0.2f});
    auto& shuttle = moving.AddComponent<Shuttle>();
    shuttle.from = {-1, 3.3f};
    shuttle.to = {1, 3.3f};
    add(moving, {1, 0.2f});
    Object& frozen = s.CreateObject("Frozen");
    frozen.SetPosition({0, -3.0f});
    frozen.AddComponent<Rigidbody2D>().SetConstraints(RigidbodyConstraints2D::FreezeAll);
    frozen.AddComponent<BoxCollider2D>().SetSize({1, 0.75f});
    auto& lift = frozen.AddComponent<Shuttle>();
    lift.from = {0, -3.0f};
    lift.to = {0, -2.6f};
    lift.period = 60;
    add(frozen, {1, 0.75f});

    launcher = &s.CreateObject("Launcher").AddComponent<Launcher>();
    launcher->total = total;
    launcher->perStep = perStep;
    launcher->life = life;
    launcher->layer = 8;
  });
  rt.LoadScene("Field");

  Tally tally;
  uint64_t lastStep = rt.time().physicsStepCount;
  while (launcher->fired < total || !launcher->flying.empty()) {
    rt.RunFrame(kFrame, kFrame);
    if (rt.time().physicsStepCount == lastStep) continue;
    lastStep = rt.time().physicsStepCount;
    for (auto& f : launcher->flying) {
      Object* ball = f.ball.get();
      if (!ball || ball->removalPending()) continue;
      Vec2 p = ball->position().xy();
      // The first few faults are described, to show what went wrong.
      auto note = [&](int& count, const std::string& what) {
        ++count;
        if (tally.faults.size() >= 5) return;
        Vec2 v = ball->GetComponent<Rigidbody2D>()->velocity();
        tally.faults.push_back(what + " at step " + std::to_string(lastStep) + ": radius " +
                               std::to_string(ball->GetComponent<CircleCollider2D>()->radius()) +
                               " from (" + std::to_string(f.last.x) + ", " +
                               std::to_string(f.last.y) + ") to (" + std::to_string(p.x) + ", " +
                               std::to_string(p.y) + "), speed " + std::to_string(v.Length()));
      };
      if (std::abs(p.x) > kHalfWidth || std::abs(p.y) > kHalfHeight) note(tally.escaped, "escaped");
      for (const Block& b : blocks) {
        if (InsideBox(p, b, 0)) {
          note(tally.inside, "inside " + b.object->name());
        } else if (SegmentCrossesBox(f.last, p, b, 0.02f)) {
          note(tally.tunnelled, "through " + b.object->name());
        }
      }
      f.last = p;
    }
  }
  tally.fired = launcher->fired;
  return tally;
}

void ExpectNoneLost(uint64_t seed, int total, int perStep, int life, bool swept = true) {
  Runtime rt(seed);
  Tally t = RunField(rt, total, perStep, life, swept);
  EXPECT_EQ(t.fired, total);
  EXPECT_EQ(t.escaped, 0);
  EXPECT_EQ(t.inside, 0);
  EXPECT_EQ(t.tunnelled, 0);
  for (const std::string& fault : t.faults) ADD_FAILURE() << fault;
}

// The circles on the runtime's swept stepper, and all in Box2D's world.
TEST(PhysicsRobustnessTest, FastCirclesNeverEscapeOrPassThroughBlocks) {
  ExpectNoneLost(7, 3000, 6, 50);
}
TEST(PhysicsRobustnessTest, FastCirclesNeverEscapeOrPassThroughBlocksInBox2d) {
  ExpectNoneLost(7, 3000, 6, 50, false);
}

TEST(PhysicsSoakTest, TwentyThousandFastCircles) {
  if (!std::getenv("KUBRELO_SOAK")) GTEST_SKIP() << "set KUBRELO_SOAK=1 to run";
  ExpectNoneLost(11, 20000, 10, 100);
}

}  // namespace
}  // namespace kubrelo::testing
