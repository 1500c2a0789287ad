/*
 * Drives focus by keyboard and gamepad over a small canvas of buttons and checks which one holds
 * the focus and which one gets clicked. The set-up builds the buttons, records their clicks by
 * name and runs one frame. The tests then queue input, run frames so that it takes effect, and
 * read the focus back as an object name. Both tests rely on the focus starting empty, so that the
 * first Down lands on A1.
 */
#include "engine/ui/focus_navigator.h"

#include <string>
#include <vector>

#include "engine/render/draw_list.h"
#include "ui_fixture.h"

namespace kubrelo {
namespace {

class FocusNavigatorTest : public UiFixture {
 protected:
  void SetUp() override {
    // B1 stands 10 units higher than B2, yet the walk has to take them as one row, from left to
    // right.
    Load([this](Scene& s, Object& canvas) {
      // Two rows, the second given out of order, and a button hidden under a panel.
      for (auto [name, x, y] : {std::tuple{"B2", 200.0f, 0.0f},
                                {"A1", -200.0f, 300.0f},
                                {"B1", -200.0f, 10.0f},
                                std::tuple{"A2", 200.0f, 300.0f},
                                {"Covered", 0.0f, -500.0f}}) {
        Object& o = Box(s, name, canvas, {x, y}, {300, 120});
        Button& b = o.AddComponent<Button>();
        b.onClick.AddListener([this, n = std::string(name)] { clicked.push_back(n); });
      }
      Box(s, "Panel", canvas, {0, -500}, {800, 400});  // drawn later: on top of Covered
      navigator = &s.CreateObject("Keys").AddComponent<FocusNavigator>();
    });
    Frame();
  }
  // Press and release get a frame each, so a second Tap of the same key counts as a new press.
  void Tap(const std::string& key) {
    input->QueueNamedKey(key, true);
    Frame();
    input->QueueNamedKey(key, false);
    Frame();
  }
  std::string Focused() {
    return navigator->focused() ? navigator->focused()->object().name() : "";
  }

  FocusNavigator* navigator = nullptr;
  std::vector<std::string> clicked;
};

TEST_F(FocusNavigatorTest, ArrowsWalkTheReachableControlsInReadingOrderAndReturnPresses) {
  EXPECT_EQ(Focused(), "");
  std::vector<std::string> order;
  for (int i = 0; i < 5; ++i) {
    Tap("Down");
    order.push_back(Focused());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"A1", "A2", "B1", "B2", "A1"}))
      << "a covered control is skipped";
  Tap("Up");
  EXPECT_EQ(Focused(), "B2") << "back past the first wraps to the last";
  Tap("Return");
  EXPECT_EQ(clicked, (std::vector<std::string>{"B2"}));

  // The d-pad and the stick (once per push) do the same; A presses.
  input->QueuePadButton("dpleft", true);
  Frame();
  EXPECT_EQ(Focused(), "B1");
  input->QueuePadAxis("lefty", 0.9f);
  Frame();
  Frame();
  EXPECT_EQ(Focused(), "B2") << "a held stick moves once";
  input->QueuePadButton("a", true);
  Frame();
  EXPECT_EQ(clicked, (std::vector<std::string>{"B2", "B2"}));
}

TEST_F(FocusNavigatorTest, AFrameShowsAroundTheFocusOnlyAndAClosedNavigatorIgnoresTheKeys) {
  DrawList list;
  BuildDrawList(&scene(), 1080, 1920, &list);
  // Counted while nothing has the focus, so the difference below is the frame alone.
  size_t without = list.items.size();
  Tap("Down");
  BuildDrawList(&scene(), 1080, 1920, &list);
  EXPECT_EQ(list.items.size(), without + 4) << "four sides of a frame";

  navigator->isOpen = [] { return false; };
  // An open navigator would move on to A2 here.
  Tap("Down");
  EXPECT_EQ(Focused(), "A1");
  Tap("Return");
  EXPECT_TRUE(clicked.empty());
}

}  // namespace
}  // namespace kubrelo
