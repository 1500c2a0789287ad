#include "engine/anim/animation_state.h"

#include <gtest/gtest.h>

#include "anim_test_util.h"
#include "engine/anim/pose.h"
#include "engine/core/log.h"

namespace kubrelo {
namespace {

// Durations: Ball_off 0.5, Idle 1.0, Ball_on 0.25, loop 0.75. Steps of 1/16 s are exact in binary,
// so that boundaries can be asserted exactly.
constexpr float kStep = 1.0f / 16;

class AnimationStateTest : public ::testing::Test {
 protected:
  AnimationState state{testing::BallSkeleton()};

  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kStep) state.Update(kStep);
  }
  // The x of the first part is the playing animation's time.
  float PoseX() {
    std::vector<PartPose> pose;
    state.Apply(pose);
    return pose[0].position.x;
  }
};

TEST_F(AnimationStateTest, BallOffThenLoopingIdle) {
  ASSERT_TRUE(state.SetAnimation(0, "Ball_off", false));
  ASSERT_TRUE(state.AddAnimation(0, "Idle", true, 0));
  EXPECT_EQ(state.CurrentName(0), "Ball_off");
  Run(0.4375f);
  EXPECT_EQ(state.CurrentName(0), "Ball_off");
  EXPECT_FLOAT_EQ(PoseX(), 0.4375f);
  Run(kStep);  // 0.5: Ball_off has ended and Idle starts
  EXPECT_EQ(state.CurrentName(0), "Idle");
  EXPECT_FLOAT_EQ(state.GetCurrent(0)->time, 0.0f);
  Run(0.75f);
  EXPECT_FLOAT_EQ(PoseX(), 0.75f);
  Run(0.5f);  // 1.25 s into a 1 s loop
  EXPECT_EQ(state.CurrentName(0), "Idle");
  EXPECT_FLOAT_EQ(PoseX(), 0.25f) << "wrapped";
  Run(20);
  EXPECT_EQ(state.CurrentName(0), "Idle") << "loops for ever";
  EXPECT_TRUE(state.Queue(0).empty());
}

TEST_F(AnimationStateTest, BallOnThenLoopOnceAndHold) {
  state.SetAnimation(0, "Ball_on", false);
  state.AddAnimation(0, "loop", false, 0);
  Run(0.25f);
  EXPECT_EQ(state.CurrentName(0), "loop");
  EXPECT_FALSE(state.GetCurrent(0)->complete());
  Run(0.75f);
  EXPECT_EQ(state.CurrentName(0), "loop");
  EXPECT_TRUE(state.GetCurrent(0)->complete());
  Run(5);
  EXPECT_EQ(state.CurrentName(0), "loop") << "stays on the track";
  EXPECT_FLOAT_EQ(PoseX(), 0.75f) << "at its last pose";
}

TEST_F(AnimationStateTest, AQueuedListPlaysOnceEachInOrder) {
  // One name after another with no delay, as a designer's sequence player queues them.
  state.SetAnimation(0, "Ball_on", false);
  for (const char* name : {"Ball_off", "loop", "Ball_on"}) state.AddAnimation(0, name, false, 0);
  ASSERT_EQ(state.Queue(0).size(), 3u);
  struct Expect {
    float at;
    const char* name;
    float x;
  };
  // Starts: Ball_on 0, Ball_off 0.25, loop 0.75, Ball_on 1.5, ending at 1.75.
  float now = 0;
  for (Expect e : {Expect{0.125f, "Ball_on", 0.125f}, Expect{0.3125f, "Ball_off", 0.0625f},
                   Expect{0.75f, "loop", 0.0f}, Expect{1.4375f, "loop", 0.6875f},
                   Expect{1.5f, "Ball_on", 0.0f}, Expect{3.0f, "Ball_on", 0.25f}}) {
    Run(e.at - now);
    now = e.at;
    EXPECT_EQ(state.CurrentName(0), e.name) << "at " << e.at;
    EXPECT_FLOAT_EQ(PoseX(), e.x) << "at " << e.at;
  }
}

TEST_F(AnimationStateTest, ALongFrameLandsInTheRightEntryAtTheRightTime) {
  state.SetAnimation(0, "Ball_on", false);
  for (const char* name : {"Ball_off", "loop"}) state.AddAnimation(0, name, false, 0);
  state.Update(1.0f);  // past Ball_on (0.25) and Ball_off (to 0.75), 0.25 into loop
  EXPECT_EQ(state.CurrentName(0), "loop");
  EXPECT_FLOAT_EQ(state.GetCurrent(0)->time, 0.25f);
  EXPECT_TRUE(state.Queue(0).empty());
}

TEST_F(AnimationStateTest, SetAnimationDropsTheQueue) {
  state.SetAnimation(0, "Ball_off", false);
  state.AddAnimation(0, "Idle", true, 0);
  Run(0.25f);
  state.SetAnimation(0, "Ball_on", false);  // a volley starts before the landing has finished
  state.AddAnimation(0, "loop", false, 0);
  Run(0.25f);
  EXPECT_EQ(state.CurrentName(0), "loop") << "the old Idle was dropped";
  Run(2);
  EXPECT_EQ(state.CurrentName(0), "loop");
}

TEST_F(AnimationStateTest, DelaysAfterLoopingAndPositiveDelays) {
  // After a looping animation: at the end of the loop it is in when queued.
  state.SetAnimation(0, "Idle", true);
  Run(2.25f);
  state.AddAnimation(0, "Ball_on", false, 0);
  EXPECT_FLOAT_EQ(state.Queue(0).front().delay, 3.0f);
  Run(0.6875f);
  EXPECT_EQ(state.CurrentName(0), "Idle");
  Run(kStep);
  EXPECT_EQ(state.CurrentName(0), "Ball_on");

  // A positive delay counts from the start of the previous one, and may cut it short.
  state.SetAnimation(0, "Idle", false);
  state.AddAnimation(0, "loop", false, 0.375f);
  Run(0.375f);
  EXPECT_EQ(state.CurrentName(0), "loop");

  // A negative delay starts that much before the previous one ends.
  state.SetAnimation(0, "Ball_off", false);
  state.AddAnimation(0, "Idle", false, -0.125f);
  Run(0.375f);
  EXPECT_EQ(state.CurrentName(0), "Idle");

  // Queued on an empty track: waits its delay, showing the setup pose meanwhile.
  state.ClearTrack(0);
  EXPECT_EQ(state.GetCurrent(0), nullptr);
  state.AddAnimation(0, "loop", false, 0.5f);
  Run(0.25f);
  EXPECT_FLOAT_EQ(PoseX(), 0.0f);
  Run(0.375f);
  EXPECT_FLOAT_EQ(PoseX(), 0.125f);
}

TEST_F(AnimationStateTest, HigherTracksOverrideWhatTheyKey) {
  auto data = testing::BallSkeleton();
  Animation tinted{"Tinted", 1.0f, {}};
  PartTimeline t;
  t.part = 0;
  t.tint = {{0, {1, 0, 0, 1}}};
  tinted.timelines.push_back(t);
  data->animations.push_back(tinted);
  data->animations.push_back(testing::Clock("Far", 10.0f));
  AnimationState s(data);
  s.SetAnimation(0, "Idle", true);
  s.SetAnimation(1, "Tinted", true);
  s.SetAnimation(2, "Far", false);
  s.Update(0.5f);
  std::vector<PartPose> pose;
  s.Apply(pose);
  EXPECT_FLOAT_EQ(pose[0].position.x, 0.5f) << "Far (track 2) keys x too: at 0.5 it gives 0.5";
  EXPECT_EQ(pose[0].tint, (Color{1, 0, 0, 1})) << "track 1 tints";
  s.SetAnimation(2, "Far", false);  // restart Far at 0 to tell it apart from Idle
  s.Update(0.25f);
  s.Apply(pose);
  EXPECT_FLOAT_EQ(pose[0].position.x, 0.25f);
  s.ClearTrack(2);
  s.Apply(pose);
  EXPECT_FLOAT_EQ(pose[0].position.x, 0.75f) << "back to Idle on track 0";
  s.ClearTracks();
  s.Apply(pose);
  EXPECT_FLOAT_EQ(pose[0].position.x, 0.0f) << "setup pose";
  EXPECT_EQ(pose[0].tint, Color{});
}

TEST_F(AnimationStateTest, UnknownNamesChangeNothingAndAreLogged) {
  Log log;
  log.SetEchoToStderr(false);
  state.SetLog(&log);
  state.SetAnimation(0, "Idle", true);
  EXPECT_FALSE(state.SetAnimation(0, "Jump", false));
  EXPECT_FALSE(state.AddAnimation(0, "Jump", false, 0));
  EXPECT_FALSE(state.SetAnimation(-1, "Idle", false));
  EXPECT_EQ(state.CurrentName(0), "Idle");
  EXPECT_TRUE(state.Queue(0).empty());
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0], "Animation not found: Jump (skeleton Ball)");
  EXPECT_EQ(state.CurrentName(7), "");
  EXPECT_EQ(state.GetCurrent(7), nullptr);
}

}  // namespace
}  // namespace kubrelo
