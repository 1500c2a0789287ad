/*
 * Plays skeletons on objects of a real Runtime, where time passes only through RunFrame, and reads
 * back the animation state, the pose and the child objects. The ball skeleton moves its part along
 * x by one unit a second, so the x of the pose is the time of the playing animation. The first
 * three tests share AnimScene; the others build their own scene, with skeletons made by hand where
 * turning, scale and tint have to be worked out.
 */
#include "engine/anim/skeleton_animation.h"

#include <gtest/gtest.h>

#include "anim_test_util.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/state_dump.h"

namespace kubrelo {
namespace {

constexpr float kFrame = 1.0f / 64;  // exact in binary: boundaries land on frames

// A runtime whose scene holds a ball-like object: a root with child 0 carrying the animation.
struct AnimScene {
  // The scene has to be registered before it can be loaded by name, and ball() and anim() rely on
  // it being loaded.
  AnimScene() {
    runtime.log().SetEchoToStderr(false);
    runtime.RegisterScene("S", [](Scene& scene) {
      Object& ball = scene.CreateObject("Ball");
      scene.CreateObject("Visual", &ball).AddComponent<SkeletonAnimation>(testing::BallSkeleton());
    });
    runtime.LoadScene("S");
  }
  // Looked up again on each call, so it holds only while the ball is still the first root of the
  // active scene.
  Object& ball() { return *runtime.activeScene()->roots()[0]; }
  SkeletonAnimation& anim() { return *ball().GetChild(0)->GetComponent<SkeletonAnimation>(); }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) runtime.RunFrame(kFrame, kFrame);
  }
  Runtime runtime;
};

TEST(SkeletonAnimation, AdvancesInGameTimeEveryFrame) {
  AnimScene s;
  SkeletonAnimation& anim = s.anim();
  // The pose already has its part before a frame has run.
  ASSERT_EQ(anim.pose().size(), 1u);
  anim.state().SetAnimation(0, "Ball_off", false);
  anim.state().AddAnimation(0, "Idle", true, 0);
  s.Run(16);  // 0.25 s
  EXPECT_EQ(anim.state().CurrentName(0), "Ball_off");
  EXPECT_FLOAT_EQ(anim.pose()[0].position.x, 0.25f) << "posed in the frame it advanced";
  // Now 32 frames or 0.5 s in, exactly the length of Ball_off, so Idle has just begun at time 0.
  s.Run(16);
  EXPECT_EQ(anim.state().CurrentName(0), "Idle");
  // 200 frames are 3.125 s, which is three rounds of the one-second loop and 0.125 s more.
  s.Run(64 * 3 + 8);
  EXPECT_EQ(anim.state().CurrentName(0), "Idle");
  EXPECT_FLOAT_EQ(anim.pose()[0].position.x, 0.125f);

  // At double speed 8 frames count as 0.25 s, taking x from 0.125 to 0.375.
  anim.timeScale = 2;
  s.Run(8);
  EXPECT_FLOAT_EQ(anim.pose()[0].position.x, 0.375f);
}

TEST(SkeletonAnimation, TheStateDumpNamesEachTracksAnimation) {
  AnimScene s;
  s.runtime.Install(std::make_unique<StateDump>());
  AddAnimationToDump(s.runtime);
  s.anim().state().SetAnimation(0, "Ball_on", false);
  s.anim().state().AddAnimation(0, "loop", false, 0);
  s.anim().state().SetAnimation(2, "Idle", true);
  // Half a second is enough for Ball_on, 0.25 s long, to give way to the queued loop.
  s.Run(32);
  nlohmann::ordered_json out;
  s.runtime.Find<StateDump>()->WriteInto(s.runtime, out);
  ASSERT_EQ(out["animation"].size(), 1u);
  EXPECT_EQ(out["animation"][0]["object"], "Ball/Visual");
  // Track 1 was never used but keeps its place as an empty name, so that a position in the list is
  // still the track number.
  EXPECT_EQ(out["animation"][0]["tracks"], (nlohmann::ordered_json{"loop", "", "Idle"}));
}

TEST(SkeletonAnimation, InactiveVisualsDoNotAdvance) {
  AnimScene s;
  SkeletonAnimation& anim = s.anim();
  anim.state().SetAnimation(0, "Idle", true);
  s.Run(8);
  // The root is switched off while the animation sits on its child, so this also checks that the
  // state of the parent counts. The 32 frames in between add nothing: 8 frames before and 8 after
  // make 16 / 64 = 0.25 s.
  s.ball().SetActive(false);
  s.Run(32);
  EXPECT_FLOAT_EQ(anim.state().GetCurrent(0)->time, 0.125f);
  s.ball().SetActive(true);
  s.Run(8);
  EXPECT_FLOAT_EQ(anim.state().GetCurrent(0)->time, 0.25f);

  // From here on `anim` refers to a destroyed component and must not be used. A frame runs before
  // the system's count is checked.
  s.runtime.activeScene()->Destroy(&s.ball());
  s.Run(1);
  EXPECT_EQ(s.runtime.activeScene()->GetSystem<SkeletonAnimationSystem>().count(), 0);
}

TEST(SkeletonAnimation, PartsComposeThroughTheirParentsAndMoveNamedChildren) {
  auto data = std::make_shared<SkeletonData>();
  data->parts.push_back(
      {.name = "arm", .position = {1, 0}, .rotation = 90, .tint = {1, 0.5f, 1, 0.5f}});
  // The parent is given as an index into the parts, here the arm at 0.
  data->parts.push_back({.name = "hand",
                         .parent = 0,
                         .position = {2, 0},
                         .scale = {0.5f, 0.5f},
                         .tint = {0.5f, 1, 1, 1}});
  Animation wave{"Wave", 1.0f, {}};
  PartTimeline t;
  t.part = 0;
  // Keys are pairs of time and degrees, blended linearly: halfway between 90 and 180 is 135.
  t.rotation = {{0, 90}, {1, 180}};
  wave.timelines.push_back(t);
  data->animations.push_back(wave);

  Runtime runtime;
  runtime.log().SetEchoToStderr(false);
  runtime.RegisterScene("S", [data](Scene& scene) {
    // The child objects bear the names of the parts, which is how the pose finds the objects it
    // moves.
    Object& root = scene.CreateObject("Puppet");
    Object& arm = scene.CreateObject("arm", &root);
    // A part has no depth of its own, so the 3 set here must survive when the pose writes x and y.
    arm.SetLocalPosition({0, 0, 3});
    scene.CreateObject("hand", &arm);
    root.AddComponent<SkeletonAnimation>(data);
  });
  runtime.LoadScene("S");
  Object& root = *runtime.activeScene()->roots()[0];
  auto& anim = *root.GetComponent<SkeletonAnimation>();

  // Setup pose: the arm at (1, 0) turned 90 degrees, so the hand 2 along it is at (1, 2).
  Vec2 hand = anim.pose()[1].toSkeleton.Apply({0, 0});
  EXPECT_NEAR(hand.x, 1.0f, 1e-5f);
  EXPECT_NEAR(hand.y, 2.0f, 1e-5f);
  Vec2 corner = anim.pose()[1].toSkeleton.Apply({1, 0});  // the hand's scale halves its space
  EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
  EXPECT_NEAR(corner.y, 2.5f, 1e-5f);
  EXPECT_EQ(anim.pose()[1].tint, (Color{0.5f, 1, 1, 1}));
  // The drawn tint is the product of both, channel by channel: (0.5, 1, 1, 1) times the arm's (1,
  // 0.5, 1, 0.5). The part's own tint stays apart from it.
  EXPECT_EQ(anim.pose()[1].drawTint, (Color{0.5f, 0.5f, 1, 0.5f})) << "the parent's tint carries";

  anim.state().SetAnimation(0, "Wave", false);
  for (int i = 0; i < 32; ++i) runtime.RunFrame(kFrame, kFrame);  // 0.5 s: 135 degrees
  Object& arm = *root.GetChild(0);
  EXPECT_FLOAT_EQ(arm.localRotation(), 135.0f);
  EXPECT_EQ(arm.localPosition(), (Vec3{1, 0, 3})) << "depth kept";
  EXPECT_EQ(arm.GetChild(0)->localScale(), (Vec3{0.5f, 0.5f, 1}));
  EXPECT_EQ(arm.GetChild(0)->localPosition(), (Vec3{2, 0, 0}));
  // World and skeleton space can be compared directly because the root was never moved, turned or
  // scaled.
  Vec3 world = arm.GetChild(0)->position();
  Vec2 posed = anim.pose()[1].toSkeleton.Apply({0, 0});
  EXPECT_NEAR(world.x, posed.x, 1e-5f) << "the child object and the pose agree";
  EXPECT_NEAR(world.y, posed.y, 1e-5f);
}

TEST(SkeletonAnimation, PartCornersPlaceThePictureInTheWorld) {
  auto data = std::make_shared<SkeletonData>();
  data->parts.push_back({.name = "bar",
                         .picture = "x",
                         .pivot = {0.25f, 0},
                         .size = {2, 1},
                         .position = {1, 0},
                         .rotation = 90});
  Runtime runtime;
  runtime.log().SetEchoToStderr(false);
  runtime.RegisterScene("S", [data](Scene& scene) {
    Object& o = scene.CreateObject("Bar");
    o.SetPosition({10, 5, 2});
    o.SetLocalScale({2, 2, 1});
    o.AddComponent<SkeletonAnimation>(data);
  });
  runtime.LoadScene("S");
  auto& anim = *runtime.activeScene()->roots()[0]->GetComponent<SkeletonAnimation>();
  // In the skeleton: the part's origin at (1, 0), its picture from -0.5 to 1.5 along its x (which
  // points up, turned 90 degrees) and 0 to 1 along its y (pointing left); then doubled and moved.
  std::array<Vec3, 4> c = anim.PartCorners(0);
  // The first corner is (-0.5, 0) in the part. Turned 90 degrees it is (0, -0.5), from the part's
  // origin (1, -0.5), doubled (2, -1), and moved by (10, 5) it is (12, 4). The others follow
  // counter-clockwise as seen in the part, and z is the object's own.
  Vec3 expected[4] = {{12, 4, 2}, {12, 8, 2}, {10, 8, 2}, {10, 4, 2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(c[static_cast<size_t>(i)].x, expected[i].x, 1e-5f) << i;
    EXPECT_NEAR(c[static_cast<size_t>(i)].y, expected[i].y, 1e-5f) << i;
    EXPECT_FLOAT_EQ(c[static_cast<size_t>(i)].z, 2) << i;
  }
}

TEST(SkeletonAnimation, StartsTheSkeletonsDefaultAnimation) {
  auto data = testing::BallSkeleton();
  data->defaultAnimation = "Idle";
  Runtime runtime;
  runtime.log().SetEchoToStderr(false);
  runtime.RegisterScene("S", [data](Scene& scene) {
    scene.CreateObject("Visual").AddComponent<SkeletonAnimation>(data);
  });
  runtime.LoadScene("S");
  auto& anim = *runtime.activeScene()->roots()[0]->GetComponent<SkeletonAnimation>();
  EXPECT_EQ(anim.state().CurrentName(0), "Idle");
  EXPECT_TRUE(anim.state().GetCurrent(0)->loop);
  // Changing the skeleton must also drop what was playing, or the looping Idle would still be on
  // track 0.
  anim.SetSkeletonData(testing::BallSkeleton());
  EXPECT_EQ(anim.state().CurrentName(0), "") << "a skeleton without a default starts empty";
}

TEST(SkeletonAnimation, CopiesOfOneTemplateAnimateIndependently) {
  Runtime runtime;
  runtime.log().SetEchoToStderr(false);
  auto data = testing::BallSkeleton();
  // The lambda holds the shared pointer, so each copy made from the template gets the same
  // skeleton but a component of its own.
  runtime.resources().AddTemplate("Prefabs/Balls/Ball_1", [data](Object& root) {
    root.scene().CreateObject("Visual", &root).AddComponent<SkeletonAnimation>(data);
  });
  runtime.RegisterScene("S", [](Scene&) {});
  runtime.LoadScene("S");
  Scene& scene = *runtime.activeScene();
  const Template* t = runtime.resources().LoadTemplate("Prefabs/Balls/Ball_1");
  Object& a = scene.Instantiate(*t, {0, 0});
  auto& animA = *a.GetChild(0)->GetComponent<SkeletonAnimation>();
  animA.state().SetAnimation(0, "Idle", true);
  // One long frame of 0.25 s, run before the second copy exists. The next one adds 0.125 s to
  // both, leaving the first at 0.375 and the second at 0.125.
  runtime.RunFrame(kFrame * 16, kFrame * 16);
  Object& b = scene.Instantiate(*t, {1, 0});
  auto& animB = *b.GetChild(0)->GetComponent<SkeletonAnimation>();
  animB.state().SetAnimation(0, "Ball_on", false);
  runtime.RunFrame(kFrame * 8, kFrame * 8);
  EXPECT_FLOAT_EQ(animA.state().GetCurrent(0)->time, 0.375f);
  EXPECT_EQ(animB.state().CurrentName(0), "Ball_on");
  EXPECT_FLOAT_EQ(animB.state().GetCurrent(0)->time, 0.125f);
  EXPECT_EQ(animA.skeletonData(), animB.skeletonData()) << "one shared skeleton";
}

}  // namespace
}  // namespace kubrelo
