// Contact and trigger events: pairs, counts, points, both sides, and what game code may do from
// inside them.
#include <gtest/gtest.h>

#include <memory>

#include "physics_fixture.h"

namespace kubrelo::testing {
namespace {

class EventsTest : public PhysicsTest {};

TEST_F(EventsTest, CircleThatLandsOnAWallAndLeavesGivesOneBeginAndOneEndOnBothSides) {
  Recorder* ball = nullptr;
  Recorder* floor = nullptr;
  Load([&](Scene& s) {
    Object& f = MakeWall(s, "Floor", {0, -1}, {6, 0.2f});
    f.SetTag("Bottom");
    floor = &f.AddComponent<Recorder>();
    floor->journal = &journal;
    Object& b = MakeBall(s, "Ball", {0, 0}, 0.15f, {0, -4});
    b.SetTag("Ball");
    ball = &b.AddComponent<Recorder>();
    ball->journal = &journal;
    ball->onEnter = [](Recorder&, const Collision2D& c) {
      // The other object, its tag and its components are there to read.
      EXPECT_TRUE(c.gameObject->CompareTag("Bottom"));
      EXPECT_NE(c.gameObject->GetComponent<Recorder>(), nullptr);
      EXPECT_EQ(c.rigidbody, nullptr);  // the floor has no body of its own
      EXPECT_NEAR(c.relativeVelocity.y, 4, 1e-3f);
    };
  });
  Steps(60);
  EXPECT_EQ(journal, (std::vector<std::string>{"Floor enter Ball", "Ball enter Floor",
                                               "Floor exit Ball", "Ball exit Floor"}));
  // One world point, on the floor's top face (y = -0.9), under the ball; normals point away
  // from the other collider.
  ASSERT_EQ(ball->enters[0].points, 1);
  EXPECT_NEAR(ball->enters[0].point.x, 0, 1e-4f);
  EXPECT_NEAR(ball->enters[0].point.y, -0.9f, 0.011f);
  EXPECT_NEAR(ball->enters[0].normal.y, 1, 1e-5f);
  EXPECT_NEAR(floor->enters[0].normal.y, -1, 1e-5f);
  // The ball bounced back up and is gone: a second pass, then, gives a second pair.
}

TEST_F(EventsTest, VelocitySetInsideACallbackHolds) {
  Recorder* floor = nullptr;
  Object* ball = nullptr;
  Load([&](Scene& s) {
    floor = &MakeWall(s, "Floor", {0, -1}, {6, 0.2f}).AddComponent<Recorder>();
    floor->onEnter = [](Recorder&, const Collision2D& c) {
      c.rigidbody->SetVelocity({0, 0});  // the landing rule: the ball stays where it touched
    };
    ball = &MakeBall(s, "Ball", {0, 0}, 0.15f, {0, -4});
  });
  Steps(60);
  // The step that found the contact had already bounced the ball: it stops within that step's
  // travel of the floor and never comes back.
  EXPECT_EQ(floor->enters.size(), 1u);
  EXPECT_NEAR(ball->position().y, -0.75f, 4 * 0.02f);
  EXPECT_EQ(ball->GetComponent<Rigidbody2D>()->velocity(), Vec2{});
}

// Index of a line in the journal, or its size when absent.
long At(const std::vector<std::string>& journal, const std::string& line) {
  return std::find(journal.begin(), journal.end(), line) - journal.begin();
}

// Lines mentioning the object after the given index.
int MentionsAfter(const std::vector<std::string>& journal, long index, const std::string& name) {
  int n = 0;
  for (size_t i = static_cast<size_t>(index) + 1; i < journal.size(); ++i)
    n += journal[i].find(name) != std::string::npos;
  return n;
}

TEST_F(EventsTest, RemovingABodyInsideItsOwnContactCallback) {
  Load([&](Scene& s) {
    Object& f = MakeWall(s, "Floor", {0, -1}, {6, 0.2f});
    f.AddComponent<Recorder>().journal = &journal;
    for (int i = 0; i < 3; ++i) {
      Object& b = MakeBall(s, "Ball" + std::to_string(i), {-1.0f + i, 0}, 0.15f, {0, -4});
      auto& r = b.AddComponent<Recorder>();
      r.journal = &journal;
      r.onEnter = [](Recorder& self, const Collision2D&) { self.scene().Destroy(&self.object()); };
    }
  });
  Steps(1);
  int bodiesBefore = world().bodyCount();
  Steps(30);
  EXPECT_EQ(world().bodyCount(), bodiesBefore - 3);
  for (int i = 0; i < 3; ++i) {
    std::string ball = "Ball" + std::to_string(i);
    SCOPED_TRACE(ball);
    EXPECT_EQ(scene().Find(ball), nullptr);
    // Both sides' enters, then both exits while the ball still exists, then its removal, and
    // nothing about it after that.
    EXPECT_LT(At(journal, ball + " enter Floor"), At(journal, ball + " exit Floor"));
    EXPECT_LT(At(journal, "Floor enter " + ball), At(journal, "Floor exit " + ball));
    EXPECT_LT(At(journal, ball + " exit Floor"), At(journal, ball + " destroyed"));
    EXPECT_LT(At(journal, "Floor exit " + ball), At(journal, ball + " destroyed"));
    EXPECT_EQ(MentionsAfter(journal, At(journal, ball + " destroyed"), ball), 0);
  }
}

TEST_F(EventsTest, ObjectRemovedDuringAFrameReportsItsExitsWhileItStillExists) {
  Object* ball = nullptr;
  Load([&](Scene& s) {
    MakeWall(s, "Floor", {0, -1}, {6, 0.2f}).AddComponent<Recorder>().journal = &journal;
    ball = &MakeBall(s, "Ball", {0, -0.75f});  // resting on the floor
    ball->AddComponent<Recorder>().journal = &journal;
  });
  Steps(2);
  ASSERT_EQ(At(journal, "Floor enter Ball"), 0);
  scene().Destroy(ball);  // as a sequence would, between steps
  Frames(1);
  EXPECT_LT(At(journal, "Floor exit Ball"), At(journal, "Ball destroyed"));
  EXPECT_LT(At(journal, "Ball exit Floor"), At(journal, "Ball destroyed"));
  EXPECT_EQ(MentionsAfter(journal, At(journal, "Ball destroyed"), "Ball"), 0);
}

// Removes another object from its OnDestroy: that one goes in the same removal pass.
class TakesAlong : public Component {
 public:
  Object* other = nullptr;
  void OnDestroy() override { scene().Destroy(other); }
};

TEST_F(EventsTest, ObjectRemovedWhileOthersAreRemovedReportsToTheSurvivorsOnly) {
  Object* ball = nullptr;
  Object* owner = nullptr;
  Load([&](Scene& s) {
    MakeWall(s, "Floor", {0, -1}, {6, 0.2f}).AddComponent<Recorder>().journal = &journal;
    ball = &MakeBall(s, "Ball", {0, -0.75f});
    ball->AddComponent<Recorder>().journal = &journal;
    owner = &s.CreateObject("Owner");
    owner->AddComponent<TakesAlong>().other = ball;
  });
  Steps(2);
  scene().Destroy(owner);
  Frames(1);
  EXPECT_EQ(scene().Find("Ball"), nullptr);
  EXPECT_NE(At(journal, "Floor exit Ball"), static_cast<long>(journal.size()));
  EXPECT_EQ(MentionsAfter(journal, At(journal, "Ball destroyed"), "Ball"), 0);
}

TEST_F(EventsTest, WorldChangesInsideCallbacksAreSafe) {
  // Each case runs the change from the ball's contact with the block and checks what follows.
  struct Case {
    const char* name;
    std::function<void(Object& ball, Object& block, const Collision2D&)> change;
    std::function<void(Object* ball, Object* block, Recorder& ballEvents)> check;
  };
  const Case cases[] = {
      {"disable the block's collider",
       [](Object&, Object& block, const Collision2D&) {
         block.GetComponent<Collider2D>()->SetEnabled(false);
       },
       [](Object*, Object* block, Recorder& r) {
         EXPECT_EQ(r.enters.size(), 1u);
         EXPECT_EQ(r.exits.size(), 1u);
         EXPECT_FALSE(block->GetComponent<Collider2D>()->simulated());
       }},
      {"make the block dynamic and free",
       [](Object&, Object& block, const Collision2D&) {
         auto* rb = block.GetComponent<Rigidbody2D>();
         rb->SetBodyType(RigidbodyType2D::Dynamic);
         rb->SetConstraints(RigidbodyConstraints2D::None);
       },
       [](Object*, Object* block, Recorder& r) {
         EXPECT_EQ(block->GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Dynamic);
         // The type change is no second contact; the ball bounced off and the contact ended.
         EXPECT_EQ(r.enters.size(), 1u);
         EXPECT_EQ(r.exits.size(), 1u);
       }},
      {"remove the block",
       [](Object&, Object& block, const Collision2D&) { block.scene().Destroy(&block); },
       [](Object*, Object* block, Recorder& r) {
         EXPECT_EQ(block, nullptr);
         EXPECT_EQ(r.enters.size(), 1u);
         EXPECT_EQ(r.exits.size(), 1u);
       }},
      {"push the ball (the slow-ball rule)",
       [](Object& ball, Object&, const Collision2D&) {
         auto* rb = ball.GetComponent<Rigidbody2D>();
         rb->AddForce(rb->velocity().Normalized() * 50.0f);
       },
       [](Object* ball, Object*, Recorder&) {
         // Bounced back at 5, then pushed by 50 * 0.02 / 1 along its new way.
         EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->velocity().x, -6, 0.05f);
       }},
      {"deactivate the ball",
       [](Object& ball, Object&, const Collision2D&) { ball.SetActive(false); },
       [](Object* ball, Object*, Recorder& r) {
         EXPECT_EQ(r.exits.size(), 1u);
         EXPECT_EQ(ball->GetComponent<Rigidbody2D>()->attachedColliders().size(), 0u);
       }},
      {"make a new ball",
       [](Object& ball, Object&, const Collision2D&) {
         MakeBall(ball.scene(), "Second", {-3, 1}, 0.15f, {5, 0});
       },
       [](Object* ball, Object*, Recorder&) {
         Object* second = ball->scene().Find("Second");
         ASSERT_NE(second, nullptr);
         EXPECT_GT(second->position().x, -3);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object* ball = nullptr;
    Object* block = nullptr;
    Load([&](Scene& s) {
      block = &s.CreateObject("Block");
      auto& rb = block->AddComponent<Rigidbody2D>();
      rb.SetBodyType(RigidbodyType2D::Kinematic);
      block->AddComponent<BoxCollider2D>();
      ball = &MakeBall(s, "Ball", {-1.5f, 0}, 0.15f, {5, 0});
      auto& r = ball->AddComponent<Recorder>();
      Object* blk = block;
      r.onEnter = [&c, blk](Recorder& self, const Collision2D& col) {
        if (self.enters.size() == 1) c.change(self.object(), *blk, col);
      };
    });
    Ref<Object> blockRef(block);
    Steps(40);
    c.check(ball, blockRef.get(), *ball->GetComponent<Recorder>());
    EXPECT_EQ(ball->GetComponent<Recorder>()->eventsAfterDestroy, 0);
  }
}

TEST_F(EventsTest, TypeChangeOfATouchingBodyIsNoNewContactButAnEndWhenItNoLongerTouches) {
  Object* floor = nullptr;
  Object* ball = nullptr;
  Recorder* events = nullptr;
  Load([&](Scene& s) {
    floor = &s.CreateObject("Floor");
    floor->SetPosition({0, -1});
    floor->AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    floor->AddComponent<BoxCollider2D>().SetSize({6, 0.2f});
    ball = &MakeBall(s, "Ball", {0, -0.75f});
    events = &ball->AddComponent<Recorder>();
  });
  Steps(2);
  ASSERT_EQ(events->enters.size(), 1u);
  floor->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
  Steps(3);
  EXPECT_EQ(events->enters.size(), 1u);
  EXPECT_EQ(events->exits.size(), 0u);
  // A static ball cannot touch a static floor: the contact ends.
  ball->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
  Steps(2);
  EXPECT_EQ(events->exits.size(), 1u);
  ball->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Dynamic);
  Steps(2);
  EXPECT_EQ(events->enters.size(), 2u);
}

TEST_F(EventsTest, DeactivatedObjectLeavesItsContactsAndMeetsThemAgainWhenBack) {
  Object* ball = nullptr;
  Recorder* floor = nullptr;
  Load([&](Scene& s) {
    floor = &MakeWall(s, "Floor", {0, -1}, {6, 0.2f}).AddComponent<Recorder>();
    ball = &MakeBall(s, "Ball", {0, -0.75f});
  });
  Steps(2);
  ball->SetActive(false);
  Frames(1);
  EXPECT_EQ(floor->exits.size(), 1u);
  Steps(3);
  EXPECT_EQ(floor->enters.size(), 1u);
  ball->SetActive(true);
  Steps(2);
  EXPECT_EQ(floor->enters.size(), 2u);
}

TEST_F(EventsTest, NothingIsDeliveredWhileTheSceneUnloads) {
  Recorder* floor = nullptr;
  Load([&](Scene& s) {
    floor = &MakeWall(s, "Floor", {0, -1}, {6, 0.2f}).AddComponent<Recorder>();
    MakeBall(s, "Ball", {0, -0.75f});
  });
  Steps(2);
  floor->onExit = [](Recorder&, const Collision2D&) { ADD_FAILURE() << "exit during unload"; };
  rt.UnloadScene();
}

}  // namespace
}  // namespace kubrelo::testing
