// The window's frame loop on a fake clock: however slow the frames come, a presented frame runs
// at most the speed's game time plus one physics step, so a slow machine plays slower instead of
// piling ever more physics steps onto each late frame.
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/runtime.h"

namespace kubrelo {
namespace {

struct Paced {
  double gameSeconds = 0;  // game time of one presented frame, once the loop has settled
  uint64_t mostSteps = 0;  // physics steps of the busiest presented frame
};

// Presents `frames` frames, each `realSeconds` of the fake clock after the last.
Paced RunLoop(int speed, double realSeconds, int frames) {
  Runtime rt;
  rt.log().SetEchoToStderr(false);
  rt.RegisterScene("S", [](Scene&) {});
  rt.LoadScene("S");
  rt.SetTargetFrameRate(60);
  rt.SetGameSpeed(speed);
  FramePacer pacer;
  Paced paced;
  double now = 100.0;
  for (int i = 0; i < frames; ++i) {
    double before = rt.time().time;
    uint64_t steps = rt.time().physicsStepCount;
    EXPECT_EQ(pacer.RunPresentedFrame(rt, now, 1000), speed);
    paced.gameSeconds = rt.time().time - before;
    paced.mostSteps = std::max(paced.mostSteps, rt.time().physicsStepCount - steps);
    now += realSeconds;
  }
  return paced;
}

TEST(FramePacerTest, ASlowClockNeverFeedsMoreThanTheSpeedAndOneStep) {
  struct Case {
    int speed;
    double realSeconds;  // how long each presented frame takes on the fake clock
    double gameSeconds;  // game time each presented frame then runs
  };
  const double frame = 1.0 / 60, step = 0.02;
  const Case cases[] = {
      {1, frame, frame},       // keeping up: game time is real time
      {4, frame, 4 * frame},   // fast-forward, keeping up
      {1, 0.025, 0.025},       // a little late: caught up within one step
      {1, 0.1, frame + step},  // ten frames a second: the game plays slower
      {2, 0.1, 2 * frame + step}, {4, 0.1, 4 * frame + step},
      {4, 0.3, 4 * frame + step},  // far slower still: no more game time than at 0.1 s
      {4, 5.0, 4 * frame + step},  // a stalled window resumes calmly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("speed " + std::to_string(c.speed) + ", " + std::to_string(c.realSeconds) +
                 " s a frame");
    Paced paced = RunLoop(c.speed, c.realSeconds, 200);
    EXPECT_NEAR(paced.gameSeconds, c.gameSeconds, 1e-5);
    // The steps a presented frame runs follow from its game time: at most one beyond its share.
    double share = c.speed * frame / step;
    EXPECT_LE(static_cast<double>(paced.mostSteps), std::ceil(share) + 1);
  }
}

TEST(FramePacerTest, GameFrameSecondsIsTheRealTimeUpToTheShareAndOneStep) {
  EXPECT_FLOAT_EQ(FramePacer::GameFrameSeconds(0.01f, 60, 1, 0.02f), 0.01f);
  EXPECT_FLOAT_EQ(FramePacer::GameFrameSeconds(1.0f, 60, 1, 0.02f), 1.0f / 60 + 0.02f);
  EXPECT_FLOAT_EQ(FramePacer::GameFrameSeconds(1.0f, 60, 4, 0.02f), 1.0f / 60 + 0.005f);
  // A clock that went backwards or did not move: one frame at the target rate.
  EXPECT_FLOAT_EQ(FramePacer::GameFrameSeconds(-1.0f, 60, 1, 0.02f), 1.0f / 60);
  EXPECT_FLOAT_EQ(FramePacer::GameFrameSeconds(0.0f, 30, 2, 0.02f), 1.0f / 30);
}

}  // namespace
}  // namespace kubrelo
