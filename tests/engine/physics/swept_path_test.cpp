// The swept stepper against Box2D's world: the same scenes, once with the balls on the runtime's
// own stepper and once with every body in Box2D, must tell the game the same things (the same
// contacts and triggers, in the same order, at the same step, with the same points and normals)
// and leave the ball in the same place. Box2D's polygons carry a skin of 0.01, so places agree to
// a few hundredths, not exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace kubrelo::testing {
namespace {

constexpr float kHalfWidth = 3.0f, kHalfHeight = 4.75f, kWall = 0.5f;
constexpr int kBallLayer = 8;

struct Happening {
  std::string what;  // "enter Wall", "exit Block", "trigger Gate"
  uint64_t step;
  Vec2 point, normal;
};

// Writes down what its object (the ball) is told, with the physics step it is told at.
class Notes : public Component {
 public:
  std::vector<Happening> seen;
  void OnCollisionEnter2D(const Collision2D& c) override {
    seen.push_back(
        {"enter " + c.gameObject->name(), Step(), c.GetContact(0).point, c.GetContact(0).normal});
  }
  void OnCollisionExit2D(const Collision2D& c) override {
    seen.push_back({"exit " + c.gameObject->name(), Step(), {}, {}});
  }
  void OnTriggerEnter2D(Collider2D& other) override {
    seen.push_back({"trigger " + other.object().name(), Step(), {}, {}});
  }

 private:
  uint64_t Step() { return runtime().time().physicsStepCount; }
};

// Runs a hook before every physics step (a block that grows, moves, switches its collider).
class EachStep : public Component {
 public:
  std::function<void(Object&, int)> hook;
  void FixedUpdate() override { hook(object(), step_++); }

 private:
  int step_ = 0;
};

struct Case {
  const char* name;
  Vec2 start, velocity;
  int steps;
  std::function<void(Scene&)> build;  // the shapes besides the four walls
};

struct Outcome {
  std::vector<Happening> seen;
  Vec2 position, velocity;
};

Outcome Play(const Case& c, bool swept) {
  Runtime rt;
  rt.log().SetEchoToStderr(false);
  PhysicsLayers& layers = PhysicsLayers::Of(rt);
  layers.SetName(kBallLayer, "Ball");
  layers.IgnoreLayerCollision(kBallLayer, kBallLayer);
  layers.sweptBodies = swept;
  Object* ball = nullptr;
  rt.RegisterScene("T", [&](Scene& s) {
    s.GetSystem<PhysicsWorld>().SetGravity({0, 0});
    MakeWall(s, "Left", {-kHalfWidth - kWall / 2, 0}, {kWall, 2 * kHalfHeight + 2 * kWall});
    MakeWall(s, "Right", {kHalfWidth + kWall / 2, 0}, {kWall, 2 * kHalfHeight + 2 * kWall});
    MakeWall(s, "Top", {0, kHalfHeight + kWall / 2}, {2 * kHalfWidth, kWall});
    MakeWall(s, "Bottom", {0, -kHalfHeight - kWall / 2}, {2 * kHalfWidth, kWall});
    c.build(s);
    ball = &MakeBall(s, "Ball", c.start, 0.15f, c.velocity);
    ball->SetLayer(kBallLayer);
    ball->AddComponent<Notes>();
  });
  EXPECT_TRUE(rt.LoadScene("T"));
  while (rt.time().physicsStepCount < static_cast<uint64_t>(c.steps)) rt.RunFrame(kFrame, kFrame);
  Outcome out;
  out.seen = ball->GetComponent<Notes>()->seen;
  out.position = ball->position().xy();
  out.velocity = ball->GetComponent<Rigidbody2D>()->velocity();
  return out;
}

std::string Listed(const Outcome& o) {
  std::string text;
  for (const Happening& h : o.seen) text += " [" + h.what + " at " + std::to_string(h.step) + "]";
  return text;
}

// A kinematic block moved by its transform, as the field moves its blocks.
Object& MakeBlock(Scene& s, const std::string& name, Vec2 at, Vec2 size) {
  Object& o = s.CreateObject(name);
  o.SetPosition(at);
  o.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
  o.AddComponent<BoxCollider2D>().SetSize(size);
  return o;
}

TEST(SweptPathTest, TellsTheGameWhatBox2dTellsIt) {
  const Case cases[] = {
      {"into a corner", {2.0f, -3.75f}, {10, -10}, 30, [](Scene&) {}},
      {"along a wall", {kHalfWidth - 0.15f, -3.0f}, {0, 10}, 40, [](Scene&) {}},
      {"onto a wall at a shallow angle", {0, -4.0f}, {20, -1.3f}, 40, [](Scene&) {}},
      {"grazing a block's corner",
       {-2.0f, 0.55f},
       {15, 0},
       20,
       [](Scene& s) {
         MakeBlock(s, "Block", {0, 0}, {1.0f, 0.75f});
       }},
      {"into a block growing in",
       {0, -2.0f},
       {0, 8},
       30,
       [](Scene& s) {
         Object& block = MakeBlock(s, "Block", {0, 0}, {1.0f, 0.75f});
         block.SetLocalScale({0, 0, 1});
         block.AddComponent<EachStep>().hook = [](Object& o, int step) {
           float grown = std::min(1.0f, 0.1f * static_cast<float>(step));
           o.SetLocalScale({grown, grown, 1});
         };
       }},
      {"a block moving up under it",
       {0, 1.0f},
       {0, -2},
       40,
       [](Scene& s) {
         Object& block = MakeBlock(s, "Block", {0, -1.0f}, {1.0f, 0.75f});
         block.AddComponent<EachStep>().hook = [](Object& o, int) {
           o.SetPosition({0, o.position().y + 0.06f, 0});
         };
       }},
      {"through a trigger",
       {-2.0f, -2.0f},
       {12, 12},
       30,
       [](Scene& s) {
         Object& gate = MakeWall(s, "Gate", {0, 0}, {0.5f, 0.5f});
         gate.GetComponent<BoxCollider2D>()->SetIsTrigger(true);
       }},
      {"pierce on and off",
       {0, -3.0f},
       {0, 12},
       50,
       [](Scene& s) {
         Object& block = MakeBlock(s, "Block", {0, 0}, {1.0f, 0.75f});
         Object& core = s.CreateObject("Core", &block);
         core.AddComponent<BoxCollider2D>().SetSize({0.5f, 0.5f});
         core.GetComponent<BoxCollider2D>()->SetIsTrigger(true);
         // The block lets balls through for its first 20 steps, then stops them again.
         block.AddComponent<EachStep>().hook = [](Object& o, int step) {
           o.GetComponent<BoxCollider2D>()->SetEnabled(step >= 20);
         };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome box2d = Play(c, false), swept = Play(c, true);
    ASSERT_FALSE(box2d.seen.empty()) << "the case shows nothing";
    ASSERT_EQ(swept.seen.size(), box2d.seen.size())
        << "Box2D:" << Listed(box2d) << "\nswept:" << Listed(swept);
    for (size_t i = 0; i < box2d.seen.size(); ++i) {
      const Happening &b = box2d.seen[i], &w = swept.seen[i];
      SCOPED_TRACE(b.what + " at step " + std::to_string(b.step));
      EXPECT_EQ(w.what, b.what);
      EXPECT_EQ(w.step, b.step);
      EXPECT_NEAR(w.point.x, b.point.x, 0.03f);
      EXPECT_NEAR(w.point.y, b.point.y, 0.03f);
      EXPECT_NEAR(w.normal.x, b.normal.x, 0.02f);
      EXPECT_NEAR(w.normal.y, b.normal.y, 0.02f);
    }
    EXPECT_NEAR(swept.position.x, box2d.position.x, 0.06f);
    EXPECT_NEAR(swept.position.y, box2d.position.y, 0.06f);
    EXPECT_NEAR(swept.velocity.x, box2d.velocity.x, 0.05f);
    EXPECT_NEAR(swept.velocity.y, box2d.velocity.y, 0.05f);
  }
}

}  // namespace
}  // namespace kubrelo::testing
