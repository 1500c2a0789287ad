// Colliders: size by world scale, offset, scale 0, bodies of ancestors, enable and disable,
// triggers, bounciness and friction.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "physics_fixture.h"

namespace kubrelo::testing {
namespace {

class Scaler : public Component {
 public:
  // Added to the local scale before each physics step. A test may change it while the scene runs;
  // zero halts the growth.
  Vec3 perStep;
  void FixedUpdate() override { object().SetLocalScale(object().localScale() + perStep); }
};

class ColliderTest : public PhysicsTest {};

TEST_F(ColliderTest, SizeFollowsTheWorldScale) {
  struct Case {
    const char* name;
    bool box;
    Vec3 parentScale, scale;
    // World points on either side of the expected edge, so a shape slightly too small fails the
    // first and one slightly too large the second.
    Vec2 inside, outside;
  };
  // The box comes out 2 * 0.5 = 1 wide and 0.5 * 1.5 = 0.75 tall, so its top edge at 0.375 lies
  // between the tested 0.37 and 0.38. The uneven circle has radius 0.5 * 0.4 = 0.2.
  const Case cases[] = {
      // A radius 0.5 circle scaled 0.3 (a ball) has radius 0.15.
      {"circle", false, {1, 1, 1}, {0.3f, 0.3f, 1}, {0.14f, 0}, {0.16f, 0}},
      // Non-uniform scale: the larger axis sizes the circle.
      {"circle, x and y differ", false, {1, 1, 1}, {0.2f, 0.4f, 1}, {0.19f, 0}, {0.21f, 0}},
      // Scales multiply down the tree; a depth scale of 0 does not matter in 2D.
      {"box under a scaled parent",
       true,
       {2, 0.5f, 0},
       {0.5f, 1.5f, 1},
       {0.49f, 0.37f},
       {0.49f, 0.38f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Collider2D* collider = nullptr;
    Load([&](Scene& s) {
      Object& parent = s.CreateObject("Parent");
      parent.SetLocalScale(c.parentScale);
      Object& o = s.CreateObject("Shape", &parent);
      o.SetLocalScale(c.scale);
      if (c.box) {
        collider = &o.AddComponent<BoxCollider2D>();
      } else {
        collider = &o.AddComponent<CircleCollider2D>();
      }
    });
    Steps(1);
    EXPECT_TRUE(collider->OverlapPoint(c.inside));
    EXPECT_FALSE(collider->OverlapPoint(c.outside));
  }
}

TEST_F(ColliderTest, OffsetIsInTheObjectsOwnSpace) {
  BoxCollider2D* box = nullptr;
  Load([&](Scene& s) {
    Object& o = s.CreateObject("Turned");
    o.SetPosition({1, 1});
    o.SetRotation(90);
    o.SetLocalScale({2, 2, 1});
    box = &o.AddComponent<BoxCollider2D>();
    box->SetOffset({1, 0});
    box->SetSize({0.5f, 0.25f});
  });
  Steps(1);
  // Offset (1, 0) scaled by 2 and turned by 90 degrees: the box sits 2 units above the object,
  // 0.5 wide and 1 tall.
  EXPECT_TRUE(box->OverlapPoint({1, 3}));
  // Near a corner: the box spans x from 0.75 to 1.25 and y from 2.5 to 3.5.
  EXPECT_TRUE(box->OverlapPoint({1.2f, 3.45f}));
  // A box whose offset was turned but whose shape was not would be 1 wide, reach x = 1.5 and cover
  // this point.
  EXPECT_FALSE(box->OverlapPoint({1.3f, 3}));
  // An offset that was scaled but not turned would put the box here.
  EXPECT_FALSE(box->OverlapPoint({3, 1}));
}

TEST_F(ColliderTest, ColliderAtScaleZeroTakesNoPartUntilItGrows) {
  Object* block = nullptr;
  Recorder* ballEvents = nullptr;
  Object* ball = nullptr;
  Load([&](Scene& s) {
    block = &MakeWall(s, "Block", {0, 0}, {1, 1});
    block->SetLocalScale({0, 0, 0});
    ball = &MakeBall(s, "Ball", {-2, 0}, 0.15f, {5, 0});
    ballEvents = &ball->AddComponent<Recorder>();
  });
  Steps(1);
  EXPECT_FALSE(block->GetComponent<Collider2D>()->simulated());
  Steps(40);  // the ball flies through where the block is
  EXPECT_TRUE(ballEvents->enters.empty());
  // 41 steps of 0.1 units take the ball from -2 to about 2.1.
  EXPECT_GT(ball->position().x, 1);
  // Grown, it stops the next ball.
  block->SetLocalScale({1, 1, 0});
  // The move keeps the ball's 5 units/s, so it flies at the block again. No contact was recorded
  // on the first pass, so the count below belongs to this one.
  ball->SetPosition({-2, 0});
  Steps(40);
  // The z scale is 0 here too, and must not keep the collider out as zero x and y did.
  EXPECT_TRUE(block->GetComponent<Collider2D>()->simulated());
  ASSERT_EQ(ballEvents->enters.size(), 1u);
  EXPECT_LT(ball->position().x, -0.6f);
}

TEST_F(ColliderTest, GrowingShapeKeepsItsContacts) {
  Object* block = nullptr;
  Recorder* events = nullptr;
  Load([&](Scene& s) {
    block = &s.CreateObject("Block");
    block->AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    block->AddComponent<BoxCollider2D>();
    block->SetLocalScale({0.5f, 0.5f, 1});
    events = &block->AddComponent<Recorder>();
    // At half scale the block's face is at 0.25, just where the ball's edge is (0.4 - 0.15), so
    // the two touch from the start.
    Object& ball = MakeBall(s, "Ball", {0.4f, 0});
    // With MakeBall's bounciness of 1 the ball could spring off the growing face, and the contact
    // would really end.
    ball.GetComponent<CircleCollider2D>()->SetBounciness(0);
  });
  Steps(2);
  ASSERT_EQ(events->enters.size(), 1u);
  // Scaling up by 0.05 a step pushes the ball along; the contact goes on throughout.
  auto& grow = block->AddComponent<Scaler>();
  grow.perStep = {0.05f, 0.05f, 0};
  Steps(10);
  grow.perStep = {};
  Steps(2);
  // The half width grows from 0.25 to 0.5 over the ten steps. If resizing replaced the contact, an
  // exit and a second enter would show up here.
  EXPECT_EQ(events->enters.size(), 1u);
  EXPECT_EQ(events->exits.size(), 0u);
}

TEST_F(ColliderTest, ColliderWithoutABodyMovesWithTheNearestAncestorsBody) {
  Object* block = nullptr;
  Collider2D* trigger = nullptr;
  Recorder* triggerEvents = nullptr;
  Recorder* ballEvents = nullptr;
  Load([&](Scene& s) {
    Object& field = s.CreateObject("Field");
    block = &s.CreateObject("Block", &field);
    block->AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    block->AddComponent<BoxCollider2D>().SetSize({1, 0.75f});
    Object& child = s.CreateObject("Pierce", block);
    child.SetLocalPosition({0, 2});
    trigger = &child.AddComponent<BoxCollider2D>();
    trigger->SetIsTrigger(true);
    triggerEvents = &child.AddComponent<Recorder>();
    // The ball flies at y = 5, where the trigger arrives only if it follows the block up to y = 3.
    // The block's own box then ends at 3.375, below the ball's path, so it adds no solid contact.
    Object& ball = MakeBall(s, "Ball", {-3, 5}, 0.15f, {5, 0});
    ballEvents = &ball.AddComponent<Recorder>();
  });
  Steps(1);
  EXPECT_EQ(trigger->attachedRigidbody(), block->GetComponent<Rigidbody2D>());
  EXPECT_TRUE(trigger->OverlapPoint({0, 2}));
  block->SetPosition({0, 3});  // the trigger follows its block
  Steps(1);
  EXPECT_TRUE(trigger->OverlapPoint({0, 5}));
  EXPECT_FALSE(trigger->OverlapPoint({0, 2}));
  Steps(60);
  // The entry reaches the Recorder on the child that holds the collider, although the body belongs
  // to the block.
  ASSERT_EQ(triggerEvents->triggers.size(), 1u);
  EXPECT_EQ(triggerEvents->triggers[0], "Ball");
  EXPECT_EQ(ballEvents->triggers, std::vector<std::string>{"Pierce"});
  EXPECT_TRUE(ballEvents->enters.empty());  // a trigger is no solid contact
}

TEST_F(ColliderTest, DisabledColliderAndTriggerMakeNoSolidContact) {
  for (bool trigger : {false, true}) {
    SCOPED_TRACE(trigger ? "trigger" : "disabled");
    Object* ball = nullptr;
    Object* wall = nullptr;
    Recorder* events = nullptr;
    Load([&](Scene& s) {
      wall = &MakeWall(s, "Wall", {0, 0}, {0.5f, 3});
      if (trigger) {
        wall->GetComponent<Collider2D>()->SetIsTrigger(true);
      } else {
        wall->GetComponent<Collider2D>()->SetEnabled(false);
      }
      ball = &MakeBall(s, "Ball", {-2, 0}, 0.15f, {5, 0});
      events = &ball->AddComponent<Recorder>();
    });
    Steps(50);
    EXPECT_TRUE(events->enters.empty());
    EXPECT_TRUE(events->exits.empty());
    // The ball goes from -2 to 3, right through the wall, and any solid contact on the way would
    // have changed its speed.
    EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->velocity().x, 5, 1e-4f);
    EXPECT_EQ(events->triggers.size(), trigger ? 1u : 0u);
  }
}

TEST_F(ColliderTest, OneTriggerEntryPerEntry) {
  Recorder* zone = nullptr;
  Load([&](Scene& s) {
    // A ball bouncing between two walls crosses the trigger between them again and again.
    MakeWall(s, "Left", {-3, 0}, {0.2f, 4});
    MakeWall(s, "Right", {3, 0}, {0.2f, 4});
    Object& pickup = MakeWall(s, "Pickup", {0, 0}, {1, 1});
    pickup.GetComponent<Collider2D>()->SetIsTrigger(true);
    zone = &pickup.AddComponent<Recorder>();
    // The ball's centre turns at 2.75 either side (wall face 2.9 less radius 0.15) and enters the
    // trigger at 0.65 from the middle. Entries are thus 5.5 units, or 0.55 s, apart, and a fourth
    // would come only at about 1.79 s.
    MakeBall(s, "Ball", {-2, 0}, 0.15f, {10, 0});
  });
  // At 10 units/s it enters the trigger at about 0.14 s, 0.69 s and 1.24 s.
  Steps(25);  // 0.5 s
  EXPECT_EQ(zone->triggers.size(), 1u);
  Steps(50);  // 1.5 s
  EXPECT_EQ(zone->triggers.size(), 3u);
  EXPECT_TRUE(zone->enters.empty());
}

TEST_F(ColliderTest, ReenabledColliderCollidesAgainAndTriggerSwitchIsAContactChange) {
  Object* wall = nullptr;
  Object* ball = nullptr;
  Recorder* events = nullptr;
  Load([&](Scene& s) {
    wall = &MakeWall(s, "Wall", {0, 0}, {0.5f, 3});
    ball = &MakeBall(s, "Ball", {0.4f, 0});  // resting against the wall
    events = &ball->AddComponent<Recorder>();
  });
  Steps(2);
  ASSERT_EQ(events->enters.size(), 1u);
  wall->GetComponent<Collider2D>()->SetEnabled(false);
  // A frame is shorter than a physics step and may contain none, so the exit must not wait for the
  // next step.
  Frames(1);
  EXPECT_EQ(events->exits.size(), 1u);
  wall->GetComponent<Collider2D>()->SetEnabled(true);
  Steps(2);
  EXPECT_EQ(events->enters.size(), 2u);
  // Nothing moves, yet the solid contact has to end with an exit and the overlap has to be
  // reported as a trigger entry.
  wall->GetComponent<Collider2D>()->SetIsTrigger(true);
  Steps(2);
  EXPECT_EQ(events->exits.size(), 2u);
  EXPECT_EQ(events->triggers.size(), 1u);
}

TEST_F(ColliderTest, BouncinessAndFriction) {
  // Bounciness: a ball at 6 units/s against a wall comes back at 6 times its bounciness.
  for (float bounciness : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(bounciness);
    Object* ball = nullptr;
    Load([&](Scene& s) {
      MakeWall(s, "Wall", {0, 0}, {0.5f, 3});
      ball = &MakeBall(s, "Ball", {-1, 0}, 0.15f, {6, 0});
      // Set on the ball alone; the wall keeps its default. Contact comes after 1 - 0.25 - 0.15 =
      // 0.6 units, or 0.1 s, well within the 30 steps.
      ball->GetComponent<Collider2D>()->SetBounciness(bounciness);
    });
    Steps(30);
    EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->velocity().x, -6 * bounciness, 0.05f);
  }
  // Friction: a box sliding at 2 units/s on a floor under gravity 10 stops after 2 / (mu g) s.
  for (float friction : {0.0f, 0.4f}) {
    SCOPED_TRACE(friction);
    Rigidbody2D* rb = nullptr;
    Load(
        [&](Scene& s) {
          s.GetSystem<PhysicsWorld>().SetGravity({0, -10});
          Object& floor = MakeWall(s, "Floor", {0, -0.5f}, {40, 1});
          // The floor and the box get the same value, so the result does not hang on how two
          // different frictions are mixed.
          floor.GetComponent<Collider2D>()->SetFriction(friction);
          Object& box = s.CreateObject("Box");
          // The box is 1 tall and the floor's top is at y = 0, so it starts at rest on the floor
          // with no drop to disturb the slide.
          box.SetPosition({0, 0.5f});
          rb = &box.AddComponent<Rigidbody2D>();
          rb->SetVelocity({2, 0});
          box.AddComponent<BoxCollider2D>().SetFriction(friction);
        },
        /*gravity=*/true);
    Steps(35);  // 0.7 s: with mu 0.4 it stopped at 0.5 s
    EXPECT_NEAR(rb->velocity().x, friction > 0 ? 0 : 2, 0.02f);
  }
}

TEST_F(ColliderTest, ShapesThatBox2dWouldAbortOnStayOutOfTheWorld) {
  Object* far = nullptr;
  Collider2D* speck = nullptr;
  Collider2D* nowhere = nullptr;
  Load([&](Scene& s) {
    far = &s.CreateObject("Far");
    far->AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    Object& child = s.CreateObject("Speck", far);
    child.SetLocalPosition({100, 0});
    auto& circle = child.AddComponent<CircleCollider2D>();
    circle.SetRadius(0.01f);
    speck = &circle;
    Object& lost = s.CreateObject("Nowhere");
    lost.SetPosition({std::numeric_limits<float>::quiet_NaN(), 0});
    nowhere = &lost.AddComponent<BoxCollider2D>();
  });
  Steps(2);
  EXPECT_FALSE(speck->simulated());
  EXPECT_FALSE(nowhere->simulated());
  // The type change and two more steps give the world another occasion to report the speck; the
  // message must still be in the log just once.
  far->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Dynamic);
  Steps(2);
  const auto& lines = rt.log().lines();
  EXPECT_EQ(
      std::count(lines.begin(), lines.end(),
                 "Collider on Speck is too small for its distance from its body; it takes no part"),
      1);
  // Back in reach, it takes part.
  speck->object().SetLocalPosition({1, 0});
  Steps(1);
  EXPECT_TRUE(speck->simulated());
}

}  // namespace
}  // namespace kubrelo::testing
