// Bodies: types, velocity, one-step forces, gravity, mass, constraints, and the two-way sync
// between objects and bodies.
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace kubrelo::testing {
namespace {

// Length of one physics step in seconds, from which the expected values below are worked out. It
// is longer than the fixture's 1/60 s frame, so a frame can pass without a step: use Steps, not
// Frames, where elapsed physics time matters.
constexpr float kStep = 0.02f;

// Moves its object by a fixed amount before every physics step, as the field's moves do.
class Mover : public Component {
 public:
  explicit Mover(Vec2 perStep) : perStep_(perStep) {}
  // The move goes through the object and leaves the body alone, so tests that use this depend on
  // the object-to-body sync.
  void FixedUpdate() override { object().SetPosition(object().position() + Vec3(perStep_)); }

 private:
  Vec2 perStep_;
};

class BodyTest : public PhysicsTest {};

TEST_F(BodyTest, ForceChangesVelocityByForceTimesStepOverMassForOneStepOnly) {
  struct Case {
    float mass;
    Vec2 force;
  };
  // Expected velocities are 10 * 0.02 / 1 = 0.2 for the first case, (0.1, -0.04) for mass 2, and
  // 500 * 0.02 / 0.25 = 40 upwards for the last. The scene is loaded anew for each case, so no
  // velocity carries over.
  for (Case c : {Case{1, {10, 0}}, Case{2, {10, -4}}, Case{0.25f, {0, 500}}}) {
    SCOPED_TRACE(c.mass);
    Rigidbody2D* rb = nullptr;
    Load([&](Scene& s) { rb = MakeBall(s, "Ball", {0, 0}).GetComponent<Rigidbody2D>(); });
    rb->SetMass(c.mass);
    // Two halves added before one step act as their sum.
    rb->AddForce(c.force * 0.5f);
    rb->AddForce(c.force * 0.5f);
    Steps(1);
    Vec2 expected = c.force * (kStep / c.mass);
    EXPECT_NEAR(rb->velocity().x, expected.x, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, expected.y, 1e-5f);
    Steps(3);  // the force is gone: the velocity stays
    EXPECT_NEAR(rb->velocity().x, expected.x, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, expected.y, 1e-5f);
  }
}

TEST_F(BodyTest, OnlyFreeDynamicBodiesTakeForcesAndFall) {
  struct Case {
    const char* name;
    RigidbodyType2D type;
    RigidbodyConstraints2D constraints;
    bool moves;
  };
  const Case cases[] = {
      {"dynamic", RigidbodyType2D::Dynamic, RigidbodyConstraints2D::None, true},
      {"dynamic, rotation frozen", RigidbodyType2D::Dynamic, RigidbodyConstraints2D::FreezeRotation,
       true},
      {"dynamic, all frozen", RigidbodyType2D::Dynamic, RigidbodyConstraints2D::FreezeAll, false},
      {"kinematic", RigidbodyType2D::Kinematic, RigidbodyConstraints2D::None, false},
      {"static", RigidbodyType2D::Static, RigidbodyConstraints2D::None, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object* o = nullptr;
    Load(
        [&](Scene& s) {
          o = &s.CreateObject("Body");
          o->SetPosition({1, 2});
          auto& rb = o->AddComponent<Rigidbody2D>();
          rb.SetBodyType(c.type);
          rb.SetConstraints(c.constraints);
          o->AddComponent<BoxCollider2D>();
        },
        /*gravity=*/true);
    auto* rb = o->GetComponent<Rigidbody2D>();
    // One step of 100 at mass 1 gives 2 units/s, so after ten steps a free body has gone about 0.4
    // units from x = 1, well past the limit of 1.1.
    rb->AddForce({100, 0});
    Steps(10);
    if (c.moves) {
      EXPECT_GT(o->position().x, 1.1f);
      EXPECT_LT(o->position().y, 1.9f);
    } else {
      EXPECT_EQ(o->position(), Vec3(1, 2, 0));
      EXPECT_EQ(rb->velocity(), Vec2{});
    }
  }
}

TEST_F(BodyTest, GravityScaleAndMassOfAFallingBody) {
  Rigidbody2D* rb = nullptr;
  Load([&](Scene& s) {
    // Load zeroes gravity before it calls the builder, so this value stands. MakeBall's gravity
    // scale of 0 has to be replaced as well, or the ball would hang still.
    s.GetSystem<PhysicsWorld>().SetGravity({0, -10});
    rb = MakeBall(s, "Ball", {0, 0}).GetComponent<Rigidbody2D>();
    rb->SetGravityScale(0.5f);
    rb->SetMass(3);  // mass does not change how fast things fall
  });
  Steps(5);
  EXPECT_NEAR(rb->velocity().y, -10 * 0.5f * kStep * 5, 1e-4f);
  EXPECT_FLOAT_EQ(rb->mass(), 3);
}

TEST_F(BodyTest, DynamicBodiesWriteTheirPoseBackThroughTheirParents) {
  Object* ball = nullptr;
  Load([&](Scene& s) {
    Object& group = s.CreateObject("BallGroup");
    group.SetPosition({10, 0, 5});
    ball = &MakeBall(s, "Ball", {0, 0}, 0.15f, {1, 0});
    // With false the local pose is kept, so the ball made at (0, 0) lands at the group's (10, 0,
    // 5) in the world. Keeping the world pose would give x = 0.2 below, not 10.2.
    ball->SetParent(&group, false);
    // Drag would slow the spin, and the angle below would fall short of 90 * 0.02 * 10 = 18
    // degrees.
    ball->GetComponent<Rigidbody2D>()->SetAngularDrag(0);
    ball->GetComponent<Rigidbody2D>()->SetAngularVelocity(90);
  });
  Steps(10);
  EXPECT_NEAR(ball->position().x, 10.2f, 1e-5f);
  // The world x of 10.2 has to be stored less the group's 10, or the parent's position would be
  // counted twice.
  EXPECT_NEAR(ball->localPosition().x, 0.2f, 1e-5f);
  EXPECT_FLOAT_EQ(ball->position().z, 5);  // depth is the object's business
  EXPECT_NEAR(ball->rotation(), 18, 1e-3f);
}

TEST_F(BodyTest, MovingAnObjectMovesItsBodyBeforeTheNextStep) {
  Object* ball = nullptr;
  Object* group = nullptr;
  Load([&](Scene& s) {
    group = &s.CreateObject("BallGroup");
    ball = &MakeBall(s, "Ball", {0, 0}, 0.15f, {1, 0});
    ball->SetParent(group, false);
  });
  Steps(1);
  ball->SetPosition({5, 5});
  // Queries see the move at once; the body keeps its velocity.
  EXPECT_EQ(world().OverlapPoint({5, 5}), ball->GetComponent<Collider2D>());
  Steps(1);
  // One step at 1 unit/s from the new place. A body that had missed the move would write back
  // about 0.04 and undo it.
  EXPECT_NEAR(ball->position().x, 5.02f, 1e-5f);
  EXPECT_NEAR(ball->position().y, 5, 1e-5f);
  // Moving the parent moves the child's body too.
  group->SetPosition({0, -3});
  Steps(1);
  EXPECT_NEAR(ball->position().x, 5.04f, 1e-5f);
  EXPECT_NEAR(ball->position().y, 2, 1e-5f);
  EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->position().y, 2, 1e-5f);
}

TEST_F(BodyTest, KinematicBoxMovedByItsTransformPushesWhatItMeets) {
  Object* box = nullptr;
  Object* ball = nullptr;
  Recorder* ballEvents = nullptr;
  Load([&](Scene& s) {
    box = &s.CreateObject("Block");
    box->AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    box->AddComponent<BoxCollider2D>();
    box->AddComponent<Mover>(Vec2{0.075f, 0});  // one field row's worth in ten steps
    ball = &MakeBall(s, "Ball", {0.8f, 0});
    // MakeBall sets a bounciness of 1, with which the ball would leap ahead of the box; 0 keeps it
    // near the face. The gap to close is 0.8 - 0.5 - 0.15 = 0.15, two of the mover's steps.
    ball->GetComponent<CircleCollider2D>()->SetBounciness(0);
    ballEvents = &ball->AddComponent<Recorder>();
  });
  Steps(10);
  EXPECT_NEAR(box->position().x, 0.75f, 1e-5f);  // the object is where the mover put it
  EXPECT_NEAR(box->GetComponent<Rigidbody2D>()->position().x, 0.75f, 1e-4f);  // and so is the body
  // The ball was pushed ahead of the box's face, not left inside it.
  EXPECT_GE(ball->position().x, 0.75f + 0.5f + 0.15f - 0.02f);
  EXPECT_GT(ball->GetComponent<Rigidbody2D>()->velocity().x, 0);
  ASSERT_EQ(ballEvents->enters.size(), 1u);
  EXPECT_EQ(ballEvents->enters[0].other, "Block");
}

TEST_F(BodyTest, BodyTypeChangesAtRunTime) {
  Object* o = nullptr;
  Load(
      [&](Scene& s) {
        o = &s.CreateObject("Body");
        o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>();
      },
      /*gravity=*/true);
  auto* rb = o->GetComponent<Rigidbody2D>();
  Steps(5);
  EXPECT_LT(rb->velocity().y, 0);
  rb->SetBodyType(RigidbodyType2D::Static);
  // Read before another step runs: the change to static must clear the velocity at once.
  EXPECT_EQ(rb->velocity(), Vec2{});
  Vec3 held = o->position();
  Steps(5);
  EXPECT_EQ(o->position(), held);
  rb->SetBodyType(RigidbodyType2D::Kinematic);
  rb->SetVelocity({2, 0});  // a kinematic body with a velocity of its own moves by it
  Steps(5);
  EXPECT_NEAR(o->position().x, held.x + 0.2f, 1e-5f);
  EXPECT_NEAR(o->position().y, held.y, 1e-5f);
  rb->SetBodyType(RigidbodyType2D::Dynamic);
  // Drops the 2 units/s left from the kinematic stage, so the last stage is a fall from rest.
  rb->SetVelocity({});
  Steps(5);
  EXPECT_LT(o->position().y, held.y - 0.01f);
}

TEST_F(BodyTest, FrozenBodyStaysPutWhenHitAndBouncesTheBallBackAsAWallWould) {
  Object* block = nullptr;
  Object* ball = nullptr;
  Load(
      [&](Scene& s) {
        block = &s.CreateObject("Block");
        auto& rb = block->AddComponent<Rigidbody2D>();
        rb.SetConstraints(RigidbodyConstraints2D::FreezeAll);
        block->AddComponent<BoxCollider2D>();
        block->AddComponent<Recorder>();
        // The ball's gravity scale of 0 keeps it level although gravity is on for the block. It
        // meets the face after 2 - 0.5 - 0.15 = 1.35 units, about 0.17 s, so 40 steps (0.8 s)
        // leave time for the rebound.
        ball = &MakeBall(s, "Ball", {-2, 0}, 0.15f, {8, 0});
      },
      /*gravity=*/true);
  Steps(40);
  EXPECT_EQ(block->position(), Vec3(0, 0, 0));
  EXPECT_NEAR(block->GetComponent<Rigidbody2D>()->position().x, 0, 1e-5f);
  EXPECT_NEAR(block->GetComponent<Rigidbody2D>()->position().y, 0, 1e-5f);
  EXPECT_EQ(block->GetComponent<Rigidbody2D>()->velocity(), Vec2{});
  // Nearly the full 8 units/s must come back: a block that took up some of the momentum would
  // leave the ball slower.
  EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->velocity().x, -8, 0.05f);
  EXPECT_EQ(block->GetComponent<Recorder>()->enters.size(), 1u);
  // Unfrozen, it falls.
  block->GetComponent<Rigidbody2D>()->SetConstraints(RigidbodyConstraints2D::None);
  Steps(5);
  EXPECT_LT(block->position().y, -0.01f);
}

TEST_F(BodyTest, FrozenBodyOverlappingAStaticOneIsNotPushedOut) {
  Object* block = nullptr;
  Recorder* events = nullptr;
  Load([&](Scene& s) {
    MakeWall(s, "Wall", {0, 0}, {1, 1});
    block = &s.CreateObject("Block");
    // Both boxes are 1 wide and their centres 0.9 apart, so they overlap by 0.1 from the start,
    // which a solver would normally undo by pushing the dynamic one out.
    block->SetPosition({0.9f, 0});
    block->AddComponent<Rigidbody2D>().SetConstraints(RigidbodyConstraints2D::FreezeAll);
    block->AddComponent<BoxCollider2D>();
    events = &block->AddComponent<Recorder>();
  });
  Steps(20);
  EXPECT_NEAR(block->GetComponent<Rigidbody2D>()->position().x, 0.9f, 1e-6f);
  EXPECT_NEAR(block->GetComponent<Rigidbody2D>()->position().y, 0, 1e-6f);
  ASSERT_EQ(events->enters.size(), 1u);  // the contact is still reported
  EXPECT_EQ(events->enters[0].other, "Wall");
}

TEST_F(BodyTest, FrozenBodySweepsAlongWithItsObject) {
  Object* block = nullptr;
  Object* ball = nullptr;
  Load([&](Scene& s) {
    block = &s.CreateObject("Block");
    // Freezing holds the body against forces and hits, not against moves of its object: ten moves
    // of -0.075 still carry it 0.75 down, sweeping the ball ahead of it.
    block->AddComponent<Rigidbody2D>().SetConstraints(RigidbodyConstraints2D::FreezeAll);
    block->AddComponent<BoxCollider2D>();
    block->AddComponent<Mover>(Vec2{0, -0.075f});
    ball = &MakeBall(s, "Ball", {0, -0.8f});
    ball->GetComponent<CircleCollider2D>()->SetBounciness(0);
  });
  Steps(10);
  EXPECT_NEAR(block->position().y, -0.75f, 1e-5f);
  EXPECT_LE(ball->position().y, -0.75f - 0.5f - 0.15f + 0.02f);
}

TEST_F(BodyTest, InvalidValuesAreRefused) {
  Rigidbody2D* rb = nullptr;
  Load([&](Scene& s) { rb = MakeBall(s, "Ball", {0, 0}).GetComponent<Rigidbody2D>(); });
  float nan = std::numeric_limits<float>::quiet_NaN();
  // One bad component refuses the whole vector: y = 1 is valid, yet the velocity is expected to
  // stay (0, 0).
  rb->SetVelocity({nan, 1});
  rb->AddForce({std::numeric_limits<float>::infinity(), 0});
  rb->SetMass(0);
  rb->SetMass(-1);
  rb->SetGravityScale(nan);
  rb->SetDrag(-1);
  Steps(2);
  EXPECT_EQ(rb->velocity(), Vec2{});
  EXPECT_FLOAT_EQ(rb->mass(), 1);
  EXPECT_FLOAT_EQ(rb->gravityScale(), 0);
  EXPECT_FLOAT_EQ(rb->drag(), 0);
  // Too large a mass is clamped, not refused: the result is 1e6 and not the earlier 1.
  rb->SetMass(1e9f);
  EXPECT_FLOAT_EQ(rb->mass(), 1e6f);
}

}  // namespace
}  // namespace kubrelo::testing
