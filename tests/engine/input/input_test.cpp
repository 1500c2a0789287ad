// Input as the game reads it each frame: the touch list with its phases, the mouse button's
// pressed / held / released, and the pointer.
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/runtime.h"

namespace kubrelo {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt.log().SetEchoToStderr(false);
    input = &rt.Install(std::make_unique<Input>());
    rt.AddRuntimeSystem(input);
    rt.RegisterScene("Empty", [](Scene&) {});
    rt.LoadScene("Empty");
  }
  void Frame() { rt.RunFrame(kFrame, kFrame); }
  /// The frame's touches as (finger, phase) pairs.
  std::vector<std::pair<int, int>> Touches() const {
    std::vector<std::pair<int, int>> out;
    for (const Touch& t : input->touches()) out.emplace_back(t.fingerId, static_cast<int>(t.phase));
    return out;
  }
  using T = std::vector<std::pair<int, int>>;

  Runtime rt;
  Input* input = nullptr;
};

TEST_F(InputTest, PhasesAreNumberedAsTheGameReadsThem) {
  EXPECT_EQ(static_cast<int>(TouchPhase::Began), 0);
  EXPECT_EQ(static_cast<int>(TouchPhase::Moved), 1);
  EXPECT_EQ(static_cast<int>(TouchPhase::Stationary), 2);
  EXPECT_EQ(static_cast<int>(TouchPhase::Ended), 3);
  EXPECT_EQ(static_cast<int>(TouchPhase::Canceled), 4);
}

TEST_F(InputTest, AFingersLifeFromDownToUp) {
  input->QueueTouch(3, TouchPhase::Began, {100, 200});
  Frame();
  EXPECT_EQ(Touches(), (T{{3, 0}}));
  EXPECT_EQ(input->touches()[0].position, (Vec2{100, 200}));
  Frame();  // down, no news: stationary, where it was
  EXPECT_EQ(Touches(), (T{{3, 2}}));
  EXPECT_EQ(input->touches()[0].position, (Vec2{100, 200}));
  // Several moves within one frame are one move to the latest place.
  input->QueueTouch(3, TouchPhase::Moved, {110, 200});
  input->QueueTouch(3, TouchPhase::Moved, {120, 210});
  Frame();
  EXPECT_EQ(Touches(), (T{{3, 1}}));
  EXPECT_EQ(input->touches()[0].position, (Vec2{120, 210}));
  input->QueueTouch(3, TouchPhase::Ended, {125, 215});
  Frame();
  EXPECT_EQ(Touches(), (T{{3, 3}}));
  Frame();
  EXPECT_EQ(input->touchCount(), 0);
}

TEST_F(InputTest, ATapWithinOneFrameIsReportedOverTwo) {
  input->QueueTouch(0, TouchPhase::Began, {10, 10});
  input->QueueTouch(0, TouchPhase::Ended, {10, 10});
  Frame();
  EXPECT_EQ(Touches(), (T{{0, 0}}));
  Frame();
  EXPECT_EQ(Touches(), (T{{0, 3}}));
  Frame();
  EXPECT_EQ(Touches(), T{});
  // A cancel ends a finger too, and the same id can come back.
  input->QueueTouch(0, TouchPhase::Began, {10, 10});
  input->QueueTouch(0, TouchPhase::Canceled, {10, 10});
  input->QueueTouch(0, TouchPhase::Began, {20, 20});
  Frame();
  Frame();
  EXPECT_EQ(Touches(), (T{{0, 4}}));
  Frame();
  EXPECT_EQ(Touches(), (T{{0, 0}}));
  EXPECT_EQ(input->touches()[0].position, (Vec2{20, 20}));
}

TEST_F(InputTest, TwoFingersKeepTheirOrderAndTheirOwnPhasesAndTheFirstDrivesThePointer) {
  input->QueueTouch(5, TouchPhase::Began, {100, 100});
  Frame();
  input->QueueTouch(2, TouchPhase::Began, {300, 300});
  Frame();
  EXPECT_EQ(Touches(), (T{{5, 2}, {2, 0}}));
  EXPECT_EQ(input->mousePosition(), (Vec2{100, 100}));  // the second finger does not take it
  input->QueueTouch(2, TouchPhase::Moved, {310, 300});
  input->QueueTouch(5, TouchPhase::Moved, {150, 100});
  Frame();
  EXPECT_EQ(Touches(), (T{{5, 1}, {2, 1}}));
  EXPECT_EQ(input->mousePosition(), (Vec2{150, 100}));
  input->QueueTouch(5, TouchPhase::Ended, {150, 100});
  Frame();
  Frame();  // the first finger is gone: the other one is first now
  EXPECT_EQ(Touches(), (T{{2, 2}}));
  EXPECT_EQ(input->mousePosition(), (Vec2{310, 300}));
}

TEST_F(InputTest, MouseButtonPressedHeldReleased) {
  struct Expect {
    bool down, held, up;
  };
  auto check = [&](Expect e) {
    EXPECT_EQ(input->mouseButtonDown(), e.down);
    EXPECT_EQ(input->mouseButton(), e.held);
    EXPECT_EQ(input->mouseButtonUp(), e.up);
  };
  input->QueueMouseButton(true, {50, 60});
  Frame();
  check({true, true, false});
  EXPECT_EQ(input->mousePosition(), (Vec2{50, 60}));
  Frame();
  check({false, true, false});
  input->QueueMouseButton(false, {70, 80});
  Frame();
  check({false, false, true});
  EXPECT_EQ(input->mousePosition(), (Vec2{70, 80}));
  Frame();
  check({false, false, false});
  // Pressed and released within a frame: pressed in this frame, released in the next.
  input->QueueMouseButton(true, {1, 1});
  input->QueueMouseButton(false, {2, 2});
  Frame();
  check({true, true, false});
  EXPECT_EQ(input->mousePosition(), (Vec2{1, 1}));
  Frame();
  check({false, false, true});
  EXPECT_EQ(input->mousePosition(), (Vec2{2, 2}));
  // A repeated press while held changes nothing.
  input->QueueMouseButton(true, {3, 3});
  Frame();
  input->QueueMouseButton(true, {4, 4});
  Frame();
  check({false, true, false});
}

TEST_F(InputTest, PointerFollowsMouseEventsInTheOrderTheyCame) {
  input->QueueMouseMove({10, 10});
  Frame();
  EXPECT_EQ(input->mousePosition(), (Vec2{10, 10}));
  // A move after a press in the same frame is where the pointer is.
  input->QueueMouseButton(true, {20, 20});
  input->QueueMouseMove({30, 30});
  Frame();
  EXPECT_TRUE(input->mouseButtonDown());
  EXPECT_EQ(input->mousePosition(), (Vec2{30, 30}));
  // A release that has to wait for the next frame keeps the moves after it waiting too.
  input->QueueMouseButton(false, {40, 40});
  input->QueueMouseButton(true, {50, 50});
  input->QueueMouseMove({60, 60});
  Frame();
  EXPECT_TRUE(input->mouseButtonUp());
  EXPECT_EQ(input->mousePosition(), (Vec2{40, 40}));
  Frame();
  EXPECT_TRUE(input->mouseButtonDown());
  EXPECT_EQ(input->mousePosition(), (Vec2{60, 60}));
}

TEST_F(InputTest, ATouchMovesThePointer) {
  input->QueueMouseMove({10, 10});
  Frame();
  input->QueueTouch(1, TouchPhase::Began, {200, 400});
  Frame();
  EXPECT_EQ(input->mousePosition(), (Vec2{200, 400}));
  EXPECT_FALSE(input->mouseButton());  // the touch list carries the touch, not the button
}

TEST_F(InputTest, KeysAndPadButtonsByNameChangeOncePerFrameAndAnUnpluggedPadLetsGo) {
  // A key tapped within one frame: pressed in this frame, released in the next.
  input->QueueNamedKey("Space", true);
  input->QueueNamedKey("Space", false);
  input->QueuePadButton("a", true);
  input->QueuePadAxis("leftx", -0.25f);
  input->QueuePadAxis("leftx", 0.6f);  // the frame's latest value counts
  input->QueuePadAxis("lefttrigger", 3.0f);
  Frame();
  EXPECT_TRUE(input->keys().pressed("Space"));
  EXPECT_TRUE(input->keys().held("Space"));
  EXPECT_TRUE(input->padButtons().pressed("a"));
  EXPECT_FLOAT_EQ(input->padAxis("leftx"), 0.6f);
  EXPECT_FLOAT_EQ(input->padAxis("lefttrigger"), 1.0f);
  EXPECT_FLOAT_EQ(input->padAxis("righty"), 0.0f);
  Frame();
  EXPECT_FALSE(input->keys().held("Space"));
  EXPECT_TRUE(input->keys().released("Space"));
  EXPECT_TRUE(input->padButtons().held("a"));
  EXPECT_FALSE(input->padButtons().pressed("a"));
  EXPECT_FLOAT_EQ(input->padAxis("leftx"), 0.6f) << "an axis stays where it was put";

  // A named key that stands for an editing key also reaches text fields and shortcuts.
  input->QueueNamedKey("Escape", true);
  input->QueueNamedKey("Left Shift", true);
  Frame();
  ASSERT_EQ(input->keyEvents().size(), 1u);
  EXPECT_EQ(input->keyEvents()[0].key, Key::Escape);
  EXPECT_TRUE(input->keys().held("Left Shift"));

  input->QueuePadRemoved();
  Frame();
  EXPECT_FALSE(input->padButtons().held("a"));
  EXPECT_TRUE(input->padButtons().released("a"));
  EXPECT_FLOAT_EQ(input->padAxis("leftx"), 0.0f);
  EXPECT_FLOAT_EQ(input->padAxis("lefttrigger"), 0.0f);
}

}  // namespace
}  // namespace kubrelo
