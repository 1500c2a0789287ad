// The presentation components on their own, in a bare runtime driven frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/text.h"
#include "fx/anim_control_destroy.h"
#include "fx/anim_sequence_player.h"
#include "fx/fps_display.h"
#include "fx/log_callback.h"

namespace kubrelo {
namespace {

// Frames of 1/64 s: binary fractions keep game time exact, so boundaries are exact.
constexpr float kFrame = 1.0f / 64.0f;

/// Loads a one-off scene built by `build` into the runtime.
template <class F>
void LoadWith(Runtime& rt, F build) {
  rt.RegisterScene("T", build);
  rt.LoadScene("T");
}

/// A scene with one frame-rate label.
FPSDisplay* LoadFrameRateLabel(Runtime& rt, Text** label) {
  FPSDisplay* fps = nullptr;
  LoadWith(rt, [&](Scene& s) {
    Object& o = s.CreateObject("FPS");
    *label = &o.AddComponent<Text>();
    fps = &o.AddComponent<FPSDisplay>();
    fps->display_Text = *label;
  });
  return fps;
}

TEST(FPSDisplayTest, RefreshesOnlyAfterMoreThanHalfASecondGathered) {
  Runtime rt;
  rt.log().SetEchoToStderr(false);
  Text* label = nullptr;
  FPSDisplay* fps = LoadFrameRateLabel(rt, &label);
  // Frames of 0.25 s game time, each 1/16 s of real time.
  rt.RunFrame(0.25f, 0.0625f);
  rt.RunFrame(0.25f, 0.0625f);
  EXPECT_EQ(fps->gathered(), 0.5f);
  rt.RunFrame(0.25f, 0.0625f);  // exactly 0.5 s gathered: not yet
  EXPECT_EQ(label->text, "");
  EXPECT_EQ(fps->avgFrameRate, 0);
  EXPECT_EQ(fps->gathered(), 0.75f);
  rt.RunFrame(0.25f, 0.0625f);  // more than 0.5 s: refresh; this frame's time is not gathered
  EXPECT_EQ(label->text, "16");
  EXPECT_EQ(fps->avgFrameRate, 16);
  EXPECT_EQ(fps->gathered(), 0.0f);
  rt.RunFrame(0.25f, 1.0f / 30.0f);
  EXPECT_EQ(label->text, "16");
  EXPECT_EQ(fps->gathered(), 0.25f);
}

TEST(FPSDisplayTest, ShowsOneFrameRateTruncated) {
  struct Case {
    float realDt;
    int shown;
  };
  // The rate of the refreshing frame alone, truncated toward zero; a frame of no real time
  // (a paused clock) keeps the rate shown before instead of dividing by zero.
  const Case cases[] = {{1 / 59.9f, 59}, {1 / 30.5f, 30}, {0.0625f, 16}, {0.5f, 2}, {0, 0}};
  for (const Case& c : cases) {
    Runtime rt;
    Text* label = nullptr;
    FPSDisplay* fps = LoadFrameRateLabel(rt, &label);
    // Slow frames of real time until the label refreshes on a frame of the case's duration.
    rt.RunFrame(0.3f, 0.1f);
    rt.RunFrame(0.3f, 0.1f);
    rt.RunFrame(0.3f, c.realDt);
    EXPECT_EQ(label->text, std::to_string(c.shown)) << "real frame " << c.realDt;
    EXPECT_EQ(fps->avgFrameRate, c.shown);
  }
}

TEST(FPSDisplayTest, PerPresentedFrameShowsHowOftenTheScreenChangesAndTheSpeed) {
  struct Case {
    int speed;
    bool perPresentedFrame;
    std::string rate, unit;
  };
  // Presented frames of 1/60 s real time; at 4x each of the four game frames carries a quarter
  // of it. The designers' label (game frames) reads four times the presented rate there.
  const Case cases[] = {{1, true, "59", "fps"},
                        {2, true, "59", "fps at 2x"},
                        {4, true, "59", "fps at 4x"},
                        {4, false, "239", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.speed) + (c.perPresentedFrame ? "x presented" : "x game"));
    Runtime rt;
    rt.log().SetEchoToStderr(false);
    Text* label = nullptr;
    FPSDisplay* fps = LoadFrameRateLabel(rt, &label);
    fps->perPresentedFrame = c.perPresentedFrame;
    Text* unit = nullptr;
    if (c.perPresentedFrame) {
      unit = &rt.activeScene()->CreateObject("Unit").AddComponent<Text>();
      fps->speed_Text = unit;
    }
    rt.SetGameSpeed(c.speed);
    const float real = 1.0f / 60.0f;
    for (int i = 0; i < 40; ++i)
      rt.RunPresentedFrame(real, real / static_cast<float>(c.speed), c.speed);
    EXPECT_EQ(label->text, c.rate);
    if (unit) {
      EXPECT_EQ(unit->text, c.unit);
    }
  }
}

TEST(LogCallbackTest, MirrorsTheLatestLineWhileEnabledOnly) {
  Runtime rt;
  rt.log().SetEchoToStderr(false);
  LogCallback* mirror = nullptr;
  Text *output = nullptr, *stack = nullptr;
  Object* holder = nullptr;
  LoadWith(rt, [&](Scene& s) {
    Object& o = s.CreateObject("Log");
    holder = &o;
    output = &s.CreateObject("Output", &o).AddComponent<Text>();
    stack = &s.CreateObject("Stack", &o).AddComponent<Text>();
    mirror = &o.AddComponent<LogCallback>();
    mirror->output = output;
    mirror->stack = stack;
  });
  const size_t before = 0;
  EXPECT_EQ(rt.log().subscriberCount(), before + 1);
  rt.log().Write("first");
  rt.log().Write("second");
  EXPECT_EQ(output->text, "second");
  EXPECT_EQ(stack->text, "");

  // A message with a trace shows it; the next one, with none, clears the stack label. The type
  // changes nothing.
  mirror->HandleLog("boom", "at Update\nat RunFrame", LogType::Error);
  EXPECT_EQ(output->text, "boom");
  EXPECT_EQ(stack->text, "at Update\nat RunFrame");
  rt.log().Write("calm");
  EXPECT_EQ(output->text, "calm");
  EXPECT_EQ(stack->text, "");

  // Disabled: unsubscribed, nothing shown; enabled again: one subscription, not two.
  mirror->SetEnabled(false);
  EXPECT_EQ(rt.log().subscriberCount(), before);
  rt.log().Write("unseen");
  EXPECT_EQ(output->text, "calm");
  mirror->SetEnabled(true);
  mirror->SetEnabled(true);
  EXPECT_EQ(rt.log().subscriberCount(), before + 1);
  rt.log().Write("seen");
  EXPECT_EQ(output->text, "seen");

  // Its object hidden: the same as disabled.
  holder->SetActive(false);
  EXPECT_EQ(rt.log().subscriberCount(), before);
  rt.log().Write("hidden");
  EXPECT_EQ(output->text, "seen");
  holder->SetActive(true);
  EXPECT_EQ(rt.log().subscriberCount(), before + 1);

  // Removed: unsubscribed for good, and later lines reach nothing that is gone.
  rt.activeScene()->Destroy(holder);
  rt.RunFrame(kFrame, kFrame);
  EXPECT_EQ(rt.log().subscriberCount(), before);
  rt.log().Write("after");
  rt.UnloadScene();
  EXPECT_EQ(rt.log().subscriberCount(), before);
}

TEST(AnimControlDestroyTest, RemovesItsObjectThreeTenthsOfASecondAfterStart) {
  Runtime rt;
  Ref<Object> effect;
  LoadWith(rt, [&](Scene& s) {
    Object& o = s.CreateObject("Effect");
    s.CreateObject("Child", &o);
    o.AddComponent<AnimControl_Destroy>();
    effect = &o;
  });
  rt.RunFrame(kFrame, kFrame);  // start-up: the sequence begins
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->GetComponent<AnimControl_Destroy>()->RunningSequences("DestroyAfterTime"), 1);
  // 0.3 s is 19.2 frames of 1/64 s: still there after 19 more, gone after the 20th.
  for (int i = 0; i < 19; ++i) rt.RunFrame(kFrame, kFrame);
  EXPECT_TRUE(effect);
  rt.RunFrame(kFrame, kFrame);
  EXPECT_FALSE(effect);
  EXPECT_EQ(rt.activeScene()->CountNamed("Child"), 0);
}

// A skeleton with animations of known lengths and no parts: the state is what is tested.
std::shared_ptr<SkeletonData> Rig() {
  auto data = std::make_shared<SkeletonData>();
  data->name = "Rig";
  for (auto [name, duration] : std::vector<std::pair<std::string, float>>{
           {"a", 0.5f}, {"b", 0.25f}, {"c", 0.125f}, {"d", 0.25f}})
    data->animations.push_back(Animation{name, duration, {}});
  return data;
}

/// The animations current frame after frame, each with the number of frames it was current.
std::vector<std::pair<std::string, int>> Played(Runtime& rt, SkeletonAnimation& anim, int frames) {
  std::vector<std::pair<std::string, int>> seen;
  for (int i = 0; i < frames; ++i) {
    std::string now = anim.state().CurrentName(0);
    if (seen.empty() || seen.back().first != now) seen.emplace_back(now, 0);
    ++seen.back().second;
    rt.RunFrame(kFrame, kFrame);
  }
  return seen;
}

TEST(AnimControlTestTest, PlaysTheFirstStateThenEachQueuedNameOnce) {
  struct Case {
    std::vector<std::string> stateArray;
    std::vector<std::string> played;
  };
  const Case cases[] = {{{}, {"a"}}, {{"b", "c", "d"}, {"a", "b", "c", "d"}}};
  for (const Case& c : cases) {
    Runtime rt;
    SkeletonAnimation* anim = nullptr;
    LoadWith(rt, [&](Scene& s) {
      Object& o = s.CreateObject("Ball");
      anim = &o.AddComponent<SkeletonAnimation>(Rig());
      Anim_Control_Test& player = o.AddComponent<Anim_Control_Test>();
      player.firstState = "a";
      player.stateArray = c.stateArray;
    });
    rt.RunFrame(kFrame, kFrame);  // start-up
    ASSERT_EQ(anim->state().CurrentName(0), "a");
    ASSERT_FALSE(anim->state().GetCurrent(0)->loop);
    const auto& queue = anim->state().Queue(0);
    ASSERT_EQ(queue.size(), c.stateArray.size());
    for (size_t i = 0; i < queue.size(); ++i) {
      EXPECT_EQ(queue[i].name(), c.stateArray[i]);
      EXPECT_FALSE(queue[i].loop);
    }
    // Two seconds: every animation once, in order, each right after the one before (b is
    // 16 frames long, c 8), and then the last one rests at its end.
    auto played = Played(rt, *anim, 128);
    std::vector<std::string> names;
    for (const auto& p : played) names.push_back(p.first);
    EXPECT_EQ(names, c.played);
    if (played.size() == 4) {
      EXPECT_EQ(played[1].second, 16);
      EXPECT_EQ(played[2].second, 8);
    }
    EXPECT_TRUE(anim->state().GetCurrent(0)->complete());
    EXPECT_TRUE(anim->state().Queue(0).empty());
  }
}

}  // namespace
}  // namespace kubrelo
