// Layers and the collision matrix; circle casts.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/sweep.h"
#include "physics_fixture.h"

namespace kubrelo::testing {
namespace {

TEST(PhysicsLayersTest, NamesMasksAndMatrix) {
  PhysicsLayers layers;
  // Layer 0 already carries the name "Default" before the test sets any name.
  EXPECT_EQ(layers.NameToLayer("Default"), 0);
  EXPECT_TRUE(layers.SetName(8, "Block"));
  EXPECT_TRUE(layers.SetName(31, "Wall"));
  EXPECT_TRUE(layers.SetName(8, "Block"));   // the same name again: fine
  EXPECT_FALSE(layers.SetName(9, "Block"));  // another layer has it
  EXPECT_FALSE(layers.SetName(32, "Ball"));
  EXPECT_FALSE(layers.SetName(-1, "Ball"));
  EXPECT_FALSE(layers.SetName(5, ""));
  EXPECT_EQ(layers.NameToLayer("Block"), 8);
  EXPECT_EQ(layers.NameToLayer("Nope"), -1);
  EXPECT_EQ(layers.LayerToName(31), "Wall");
  EXPECT_EQ(layers.LayerToName(40), "");
  // A name no layer has adds no bit: NameToLayer gives -1 for "Nope", which must never be used as
  // a shift count. The unsigned 1u matters for layer 31, whose bit is the top one of the mask.
  EXPECT_EQ(layers.GetMask({"Block", "Wall", "Nope"}), (1u << 8) | (1u << 31));

  // The version is a change counter: it must rise when the matrix really changes and stay put when
  // a call leaves it as it was, so that comparing two readings shows whether anything changed.
  uint32_t v = layers.version();
  EXPECT_TRUE(layers.Collides(8, 8));
  layers.IgnoreLayerCollision(8, 31);
  EXPECT_GT(layers.version(), v);
  EXPECT_FALSE(layers.Collides(31, 8));  // symmetric
  EXPECT_TRUE(layers.GetIgnoreLayerCollision(8, 31));
  // Just the bit of layer 31 is cleared. Layer 8 keeps its own bit, since only the pair 8 and 31
  // was switched off.
  EXPECT_EQ(layers.GetLayerCollisionMask(8), ~(1u << 31));
  v = layers.version();
  layers.IgnoreLayerCollision(8, 31);  // no change, no new version
  EXPECT_EQ(layers.version(), v);
  layers.IgnoreLayerCollision(8, 31, false);
  EXPECT_TRUE(layers.Collides(8, 31));
  // A layer number outside 0 to 31 collides with nothing.
  EXPECT_FALSE(layers.Collides(8, 32));
}

class QueryTest : public PhysicsTest {
 protected:
  PhysicsLayers& layers() { return PhysicsLayers::Of(rt); }
  // Returns the layer with this name, or gives the name to the first unnamed layer from 8 up.
  // Asking twice for one name gives the same number, so a test may call this in any order and
  // before or after loading its scene.
  int Layer(const char* name) {
    int l = layers().NameToLayer(name);
    if (l < 0) {
      for (l = 8; !layers().LayerToName(l).empty(); ++l) {
      }
      layers().SetName(l, name);
    }
    return l;
  }
};

TEST_F(QueryTest, BallsOnAnIgnoredLayerPassThroughEachOtherButNotWalls) {
  int ball = Layer("Ball");
  layers().IgnoreLayerCollision(ball, ball);
  Object* a = nullptr;
  Object* b = nullptr;
  Recorder* aEvents = nullptr;
  Load([&](Scene& s) {
    a = &MakeBall(s, "A", {-1, 0}, 0.15f, {5, 0});
    b = &MakeBall(s, "B", {1, 0}, 0.15f, {-5, 0});
    a->SetLayer(ball);
    b->SetLayer(ball);
    // The recorder sits on A alone, so the counts below are of what A was told, not B.
    aEvents = &a->AddComponent<Recorder>();
    MakeWall(s, "Wall", {3, 0}, {0.2f, 4});
  });
  Steps(40);  // they cross at 0.2 s; a reaches the wall at 0.77 s
  ASSERT_EQ(aEvents->enters.size(), 1u);
  EXPECT_EQ(aEvents->enters[0].other, "Wall");
  // B started at x = 1 moving left, so being left of -1 means it went past A's starting place
  // instead of being turned back.
  EXPECT_LT(b->position().x, -1);
  // The matrix changes at run time: now they meet.
  layers().IgnoreLayerCollision(ball, ball, false);
  // The centres are put 0.2 apart while the radii add up to 0.3, so the balls already overlap when
  // the pair is switched back on. A's velocity is cleared because it still has whatever the wall
  // left it with.
  a->SetPosition({-1, 2});
  a->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
  b->SetPosition({-1, 2.2f});
  b->GetComponent<Rigidbody2D>()->SetVelocity({0, -1});
  Steps(10);
  // The recorder is not cleared in between: entry 0 is still the wall, and B is the second.
  EXPECT_EQ(aEvents->enters.size(), 2u);
  EXPECT_EQ(aEvents->enters[1].other, "B");
}

// Distance from a point to the boundary of a box (centre, half extents, angle).
float DistanceToBoxBoundary(Vec2 p, Vec2 centre, Vec2 half, float angle) {
  // The point is turned back by the box's angle about its centre, so that the box lies along the
  // axes and each axis can be measured alone.
  float c = std::cos(-angle), s = std::sin(-angle);
  Vec2 d = p - centre;
  Vec2 l{d.x * c - d.y * s, d.x * s + d.y * c};
  // Each is negative within that pair of faces. For half extents 0.5 and the point (2, 0.1), dx =
  // 1.5 and dy = -0.4, so the distance is 1.5; with both positive the nearest place is a corner
  // and both count.
  float dx = std::abs(l.x) - half.x, dy = std::abs(l.y) - half.y;
  if (dx <= 0 && dy <= 0) return -std::max(dx, dy);  // inside: to the nearest face
  return Vec2{std::max(dx, 0.0f), std::max(dy, 0.0f)}.Length();
}

TEST(SweepTest, CircleAgainstBoxTouchesOnTheBoxSurface) {
  struct Case {
    const char* name;
    Vec2 origin, dir;
    float r;
    Vec2 centre, half;
    float angle;
    float distance;  // expected, or < 0 to check only the surface
  };
  // Casts take a unit direction here, so that distance is a length: (s2, s2) has length 1.
  float s2 = std::sqrt(0.5f);
  // In the grazing case the centre's line passes 0.15 below the corner, less than the radius 0.2,
  // so the circle catches it about 0.13 before the corner's x. That hit is on the corner, not on a
  // face.
  const Case cases[] = {
      {"straight at a face", {0, -3}, {0, 1}, 0.21f, {0, 0}, {0.5f, 0.375f}, 0, 3 - 0.375f - 0.21f},
      {"at a corner", {-2, -2}, {s2, s2}, 0.2f, {0, 0}, {0.5f, 0.5f}, 0, -1},
      {"grazing a corner", {-1, -0.65f}, {1, 0}, 0.2f, {0, 0}, {0.5f, 0.5f}, 0, -1},
      {"turned box", {3, 0.1f}, {-1, 0}, 0.1f, {0, 0}, {0.5f, 0.25f}, 0.7f, -1},
      {"a ray", {0.3f, 5}, {0, -1}, 0, {0, 0}, {0.5f, 0.5f}, 0, 4.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sweep::Hit h = sweep::CircleVsBox(c.origin, c.dir, 100, c.r, c.centre, c.half, c.angle);
    ASSERT_TRUE(h.hit);
    EXPECT_NEAR(DistanceToBoxBoundary(h.point, c.centre, c.half, c.angle), 0, 1e-5f);
    if (c.distance >= 0) {
      EXPECT_NEAR(h.distance, c.distance, 1e-5f);
    }
    // The circle's centre is r from the point, along the normal.
    Vec2 centroid = c.origin + c.dir * h.distance;
    EXPECT_NEAR((centroid - h.point).Length(), c.r, 1e-4f);
    // The ray has r = 0, so its centre lies on the hit point and their difference gives no
    // direction; the normal must still have length 1.
    EXPECT_NEAR(h.normal.Length(), 1, 1e-5f);
    EXPECT_LT(Dot(h.normal, c.dir), 0);
  }
  // Misses: past the box, too short, moving away.
  EXPECT_FALSE(sweep::CircleVsBox({-2, 1}, {1, 0}, 100, 0.2f, {0, 0}, {0.5f, 0.5f}, 0).hit);
  // The gap is 3 - 0.5 - 0.2 = 2.3, more than the 2 allowed.
  EXPECT_FALSE(sweep::CircleVsBox({0, -3}, {0, 1}, 2, 0.2f, {0, 0}, {0.5f, 0.5f}, 0).hit);
  EXPECT_FALSE(sweep::CircleVsBox({0, -3}, {0, -1}, 100, 0.2f, {0, 0}, {0.5f, 0.5f}, 0).hit);
  // Starting in touch: distance 0, the nearest surface point.
  sweep::Hit in = sweep::CircleVsBox({0, -0.6f}, {0, -1}, 100, 0.2f, {0, 0}, {0.5f, 0.5f}, 0);
  // The centre is 0.1 below the bottom face with a radius of 0.2. Overlap counts as a hit even
  // though the cast moves away, so here the normal points along the cast, unlike in the cases
  // above.
  ASSERT_TRUE(in.hit);
  EXPECT_EQ(in.distance, 0);
  EXPECT_NEAR(in.point.y, -0.5f, 1e-6f);
  EXPECT_NEAR(in.normal.y, -1, 1e-6f);
}

TEST(SweepTest, CircleAgainstCircle) {
  sweep::Hit h = sweep::CircleVsCircle({-5, 0}, {1, 0}, 100, 0.2f, {0, 0}, 0.5f);
  ASSERT_TRUE(h.hit);
  EXPECT_NEAR(h.distance, 4.3f, 1e-5f);
  EXPECT_NEAR(h.point.x, -0.5f, 1e-5f);
  EXPECT_NEAR(h.normal.x, -1, 1e-5f);
  EXPECT_FALSE(sweep::CircleVsCircle({-5, 0.8f}, {1, 0}, 100, 0.2f, {0, 0}, 0.5f).hit);
  EXPECT_FALSE(sweep::CircleVsCircle({-5, 0}, {1, 0}, 4, 0.2f, {0, 0}, 0.5f).hit);
}

TEST(SweepTest, SegmentsMeetingShapes) {
  struct Case {
    const char* name;
    Vec2 p, q;
    bool box, circle;  // meets the unit box turned by 45 degrees / the circle of radius 0.5
  };
  const Case cases[] = {
      {"through both", {-2, 0}, {2, 0}, true, true},
      {"ends inside", {-2, 0}, {-0.6f, 0}, true, false},  // the turned box reaches out to 0.707
      {"past the box's corner", {-2, 0.75f}, {2, 0.75f}, false, false},
      {"a point inside", {0.1f, 0.1f}, {0.1f, 0.1f}, true, true},
      {"short of both", {-2, 0}, {-1, 0}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The shapes count as filled: a segment wholly inside meets them without crossing an edge. The
    // case with p equal to q also requires that a segment of no length works.
    EXPECT_EQ(sweep::SegmentMeetsBox(c.p, c.q, {0, 0}, {0.5f, 0.5f}, 45 * kDegToRad), c.box);
    EXPECT_EQ(sweep::SegmentMeetsCircle(c.p, c.q, {0, 0}, 0.5f), c.circle);
  }
}

TEST_F(QueryTest, CircleCastSeesOnlyTheMaskedLayersAndHitsTheBoxSurface) {
  int block = Layer("Block"), wall = Layer("Wall"), ball = Layer("Ball");
  Object* box = nullptr;
  Load([&](Scene& s) {
    MakeWall(s, "Top", {0, 5}, {6, 0.2f}).SetLayer(wall);
    box = &MakeWall(s, "Block", {0.3f, 2}, {1, 0.75f});
    box->SetLayer(block);
    box->SetRotation(20);
    MakeBall(s, "InTheWay", {0, 0.5f}).SetLayer(ball);
    MakeWall(s, "Default", {0, 1}, {0.2f, 0.2f});
  });
  // No layer is named "Block02", so it adds nothing and the mask holds two layers.
  uint32_t mask = layers().GetMask({"Block", "Block02", "Wall"});
  // The ball at y = 0.5 and the small box at y = 1 are both nearer than the block, so hitting the
  // block shows that the mask filters before the nearest hit is chosen.
  RaycastHit2D hit = world().CircleCast({0, -4}, 0.21f, {0, 1}, 100, mask);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit.collider->object(), box);
  // The helper takes half the wall's size and radians, where SetRotation was given degrees.
  EXPECT_NEAR(DistanceToBoxBoundary(hit.point, {0.3f, 2}, {0.5f, 0.375f}, 20 * kDegToRad), 0,
              1e-4f);
  EXPECT_NEAR((hit.centroid - hit.point).Length(), 0.21f, 1e-4f);
  // The cast goes straight up from y = -4, so the centre's rise is the distance; the fraction is
  // that distance over the maximum of 100.
  EXPECT_NEAR(hit.distance, hit.centroid.y + 4, 1e-4f);
  EXPECT_NEAR(hit.fraction, hit.distance / 100, 1e-6f);
  // Without the block's layer the cast goes on to the wall; without any, nothing.
  hit = world().CircleCast({0, -4}, 0.21f, {0, 1}, 100, layers().GetMask({"Wall"}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->object().name(), "Top");
  // The wall's centre is at 5 and its half height is 0.1.
  EXPECT_NEAR(hit.point.y, 4.9f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, -1, 1e-5f);
  hit = world().CircleCast({0, -4}, 0.21f, {0, 1}, 100, 0);
  EXPECT_FALSE(hit);
  EXPECT_EQ(hit.point, Vec2{});  // the empty result
  EXPECT_EQ(hit.distance, 0);
  // Too short to reach: nothing. Everything: the ball in the way.
  EXPECT_FALSE(world().CircleCast({0, -4}, 0.21f, {0, 1}, 4, mask));
  hit = world().CircleCast({0, -4}, 0.21f, {0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->object().name(), "InTheWay");
}

TEST_F(QueryTest, CastStartingInsideAndTriggersFollowTheWorldsSettings) {
  Load([&](Scene& s) {
    MakeWall(s, "Floor", {0, -1}, {6, 0.2f});
    Object& t = MakeWall(s, "Pickup", {0, 1}, {1, 1});
    t.GetComponent<Collider2D>()->SetIsTrigger(true);
    MakeWall(s, "Top", {0, 5}, {6, 0.2f});
  });
  // The floor's top face is at -0.9 and the circle's lowest point at -1.06, so the cast starts
  // overlapping the floor.
  RaycastHit2D hit = world().CircleCast({0, -0.85f}, 0.21f, {0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->object().name(), "Floor");
  EXPECT_EQ(hit.distance, 0);
  // The settings add up from here: with this one off the floor is skipped and the trigger is met
  // first; with triggers off too, the cast goes on to the top wall.
  world().queriesStartInColliders = false;
  hit = world().CircleCast({0, -0.85f}, 0.21f, {0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->object().name(), "Pickup");
  world().queriesHitTriggers = false;
  hit = world().CircleCast({0, -0.85f}, 0.21f, {0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->object().name(), "Top");
  // Bad input is an empty result, not a crash.
  float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(world().CircleCast({nan, 0}, 0.2f, {0, 1}, 10));
  EXPECT_FALSE(world().CircleCast({0, 0}, 0.2f, {0, 0}, 10));
  // An infinite length is valid input, unlike the two above. Both settings are still off, so the
  // pickup is passed again.
  hit = world().CircleCast({0, 0}, 0.2f, {0, 1}, std::numeric_limits<float>::infinity());
  EXPECT_EQ(hit.collider->object().name(), "Top");
}

TEST_F(QueryTest, CastSeesMovesAndScaleChangesMadeSinceTheLastStep) {
  Object* block = nullptr;
  Load([&](Scene& s) { block = &MakeWall(s, "Block", {0, 2}, {1, 1}); });
  // The world steps once with the block at x = 0, so a cast that used the places from that step
  // would still find it there after the move.
  Steps(1);
  block->SetPosition({3, 2});
  EXPECT_FALSE(world().CircleCast({0, 0}, 0.2f, {0, 1}, 10));
  RaycastHit2D hit = world().CircleCast({3, 0}, 0.2f, {0, 1}, 10);
  ASSERT_TRUE(hit);
  // No step runs between the move and the cast: the block's bottom face is at 2 - 0.5.
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-5f);
  // A block scaled to nothing has no surface to hit, even with the cast aimed straight at its
  // centre.
  block->SetLocalScale({0, 0, 1});
  EXPECT_FALSE(world().CircleCast({3, 0}, 0.2f, {0, 1}, 10));
}

}  // namespace
}  // namespace kubrelo::testing
