// Fast-forward changes only how many game frames run per presented frame: the same game played
// at normal speed and with the button pressed every turn ends in the same state.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/headless.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_scripting.h"
#include "game/bottom_wall.h"
#include "game/fast_forward.h"
#include "game/game_harness.h"
#include "game/touch_contol.h"

namespace kubrelo {
namespace {

using testing::GameHarness;

constexpr float kFrame = 1.0f / 60.0f;
const Vec2 kButton{-0.7f, 5.76f};  // the fast-forward button in the top band, in world units

/// A player at the window: input lands on presented frames, the game runs at its speed.
class Player {
 public:
  explicit Player(uint64_t seed) : h_(seed) {}

  GameHarness& h() { return h_; }
  TouchContol* controller() { return h_.Find<TouchContol>(); }
  FastForward* fastForward() { return h_.Find<FastForward>(); }

  /// One presented frame; notes the first game frame at which no volley runs.
  void Present() {
    h_.rt().RunPresentedFrame(kFrame, kFrame, INT_MAX, [this] {
      if (!VolleyRunning() && volleyEnd_ == 0) volleyEnd_ = h_.rt().time().frameCount;
      return true;
    });
  }
  void PresentUntilFrame(uint64_t frame) {
    while (h_.rt().time().frameCount < frame) Present();
  }

  bool VolleyRunning() {
    TouchContol* c = controller();
    return c && c->RunningSequences("ShootBall") > 0;
  }
  bool Aimable() {
    TouchContol* c = controller();
    return c && c->AimingOpen();
  }

  /// A drag with the mouse, one presented frame a step, released to fire.
  void Fire(Vec2 from, Vec2 to) {
    h_.MouseDown(from);
    Present();
    for (int i = 1; i <= 3; ++i) {
      h_.MouseMove(from + (to - from) * (static_cast<float>(i) / 3));
      Present();
    }
    h_.MouseUp(to);
    Present();  // the release fires: the volley starts in this frame
    volleyEnd_ = 0;
  }

  void Click(Vec2 at) {
    h_.MouseDown(at);
    Present();
    h_.MouseUp(at);
    Present();
  }

  uint64_t volleyEnd() const { return volleyEnd_; }

 private:
  GameHarness h_;
  uint64_t volleyEnd_ = 0;
};

/// Plays `turns` volleys of a fixed script (restarting after a lost game); with `pressing`, the
/// fast-forward button is pressed 1, 2 or 3 times in each volley (2x, 4x, back to 1x).
nlohmann::ordered_json PlayScript(bool pressing, int turns, int* presses) {
  Player p(11);
  p.h().Load("MainScene");
  const float aims[] = {-0.45f, 0.3f, 0.85f, -0.15f, 0.55f, -0.9f, 0.1f};
  *presses = 0;
  uint64_t nextStart = 120;
  for (int turn = 0; turn < turns; ++turn) {
    // Every turn opens at a game frame fixed by the last one's end, whatever the speed was.
    p.PresentUntilFrame(nextStart);
    if (p.controller()->isGameOver) {
      if (Result<void> pressed = PressWidget(p.h().scene(), "RestartButton"); !pressed)
        ADD_FAILURE() << pressed.error();
      p.Present();
      p.PresentUntilFrame(p.h().rt().time().frameCount + 120);
    }
    if (pressing) p.fastForward()->showAfter = 0.5f;  // every volley is long enough to press
    EXPECT_TRUE(p.Aimable()) << "turn " << turn;
    if (!p.Aimable()) break;
    p.Fire({0, -2}, {aims[turn % 7], -1});
    int wanted = pressing ? 1 + turn % 3 : 0, done = 0;
    int guard = 0;
    while (p.volleyEnd() == 0 && ++guard < 60 * 120) {
      Object* button = p.h().scene().Find("FastForwardButton");
      if (done < wanted && button->activeSelf() && p.VolleyRunning()) {
        p.Click(kButton);
        ++done;
        ++*presses;
      } else {
        p.Present();
      }
    }
    EXPECT_GT(p.volleyEnd(), 0u) << "turn " << turn << " never ended";
    nextStart = p.volleyEnd() + 30;
  }
  p.PresentUntilFrame(nextStart);
  EXPECT_EQ(p.h().rt().gameSpeed(), 1);
  return BuildDump(p.h().rt());
}

TEST(FastForwardTest, ThirtyTurnsEndInTheSameStateAtAnySpeed) {
  int presses1 = 0, presses2 = 0;
  nlohmann::ordered_json normal = PlayScript(false, 30, &presses1);
  nlohmann::ordered_json fast = PlayScript(true, 30, &presses2);
  EXPECT_EQ(presses1, 0);
  EXPECT_EQ(presses2, 60);  // 1 + 2 + 3 presses in every three turns

  // Normal speed presents every game frame.
  uint64_t frames = normal["frame"];
  EXPECT_EQ(normal["presentedFrames"], frames);
  EXPECT_EQ(normal["framesAt2x"], 0);
  EXPECT_EQ(normal["framesAt4x"], 0);
  // Fast: two game frames a presented one at 2x, four at 4x.
  uint64_t at2 = fast["framesAt2x"], at4 = fast["framesAt4x"], presented = fast["presentedFrames"];
  EXPECT_GT(at2, 0u);
  EXPECT_GT(at4, 0u);
  EXPECT_EQ(at2 % 2, 0u);
  EXPECT_EQ(at4 % 4, 0u);
  EXPECT_EQ(fast["frame"], frames);
  EXPECT_EQ(frames - presented, at2 / 2 + at4 * 3 / 4);
  RecordProperty("gameFrames", std::to_string(frames));
  RecordProperty("presentedFrames", std::to_string(presented));
  RecordProperty("framesAt2x", std::to_string(at2));
  RecordProperty("framesAt4x", std::to_string(at4));
  RecordProperty("stage", normal["BlockManager"]["shootCount"].dump());

  for (const char* key : {"presentedFrames", "framesAt2x", "framesAt4x"}) {
    normal.erase(key);
    fast.erase(key);
  }
  EXPECT_GT(normal["BlockManager"]["shootCount"].get<int>(), 0);
  EXPECT_EQ(normal, fast) << "first difference: "
                          << nlohmann::ordered_json::diff(normal, fast).dump().substr(0, 600);
}

TEST(FastForwardTest, TheButtonAppearsAfterSixSecondsOfVolleyAndStepsTheSpeed) {
  Player p(5);
  p.h().Load("MainScene");
  ASSERT_TRUE(p.h().FramesUntil([&] { return p.Aimable(); }, 600));
  // Eighty balls take over seven seconds to fire: a long volley.
  p.controller()->ballCount = 80;
  Object* button = p.h().scene().Find("FastForwardButton");
  Text* speed = p.h().scene().Find("FastForwardSpeedText")->GetComponent<Text>();
  EXPECT_FALSE(button->activeSelf());
  p.Fire({0, -2}, {0.2f, -1});
  ASSERT_TRUE(p.VolleyRunning());
  FastForward* ff = p.fastForward();
  while (ff->volleyTime() < 6.0f - 1e-4f) {
    EXPECT_FALSE(button->activeSelf()) << ff->volleyTime();
    p.Present();
  }
  // The frame in which six seconds are reached shows it.
  EXPECT_TRUE(button->activeSelf()) << ff->volleyTime();
  EXPECT_LT(ff->volleyTime(), 6.0f + kFrame);

  const int expected[] = {2, 4, 1, 2};
  const char* shown[] = {"x2", "x4", "", "x2"};
  for (int i = 0; i < 4; ++i) {
    p.Click(kButton);
    EXPECT_EQ(p.h().rt().gameSpeed(), expected[i]);
    EXPECT_EQ(speed->text, shown[i]);
  }
  // The turn's end brings normal speed back and hides the button; no aim started by the presses.
  int guard = 0;
  while (p.VolleyRunning() && ++guard < 60 * 60) p.Present();
  p.Present();
  EXPECT_EQ(p.h().rt().gameSpeed(), 1);
  EXPECT_FALSE(button->activeSelf());
  EXPECT_EQ(speed->text, "");
  EXPECT_EQ(p.controller()->RunningSequences("ShootBall"), 0);
}

TEST(FastForwardTest, LeavingTheGameMidVolleyLeavesNormalSpeed) {
  Player p(5);
  p.h().Load("MainScene");
  ASSERT_TRUE(p.h().FramesUntil([&] { return p.Aimable(); }, 600));
  p.controller()->ballCount = 30;
  p.fastForward()->showAfter = 0.2f;
  p.Fire({0, -2}, {-0.3f, -1});
  for (int i = 0; i < 30; ++i) p.Present();
  p.Click(kButton);
  ASSERT_EQ(p.h().rt().gameSpeed(), 2);
  p.h().Load("App_Scene");
  EXPECT_EQ(p.h().rt().gameSpeed(), 1);
}

// The headless runner counts game frames: at 2x, 101 frames are 50 presented pairs and one
// single frame, and a script's event lands on the game frame it names even inside a pair.
TEST(FastForwardTest, TheHeadlessRunnerCountsGameFramesAndPresentedOnes) {
  GameHarness h;
  h.Load("App_Scene");
  h.rt().SetGameSpeed(2);
  std::string dump = h.dataDir() + "/dump.json", script = h.dataDir() + "/input.txt";
  Options options;
  options.frames = 101;
  options.dumpFile = dump;
  ASSERT_EQ(RunHeadless(h.rt(), options, WidgetScripting{PressWidget, SetWidget}), 0);
  nlohmann::json d = nlohmann::json::parse(std::ifstream(dump));
  EXPECT_EQ(d["frame"], 101);
  EXPECT_EQ(d["presentedFrames"], 51);
  EXPECT_EQ(d["framesAt2x"], 100);
  EXPECT_EQ(d["framesAt4x"], 0);

  // A second run with an event for its game frame 7, the first frame of its fourth pair: the
  // run stops just before that frame, with 6 frames run.
  std::ofstream(script) << "7 click NoSuchButton\n";
  options.inputFile = script;
  EXPECT_EQ(RunHeadless(h.rt(), options, WidgetScripting{PressWidget, SetWidget}), 1);
  EXPECT_EQ(h.rt().time().frameCount, 101u + 6u);
  h.rt().SetGameSpeed(1);
}

}  // namespace
}  // namespace kubrelo
