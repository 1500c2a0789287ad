// The controls as a player meets them: presses by pointer and touch through Input, what
// interactable and hidden do, toggle groups, slider values and text entry.
#include <string>
#include <vector>

#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"
#include "ui_fixture.h"

namespace kubrelo {
namespace {

// Each fixture builds a small canvas inside Load, keeps raw pointers to the controls under test
// and attaches listeners that write down what the controls report. A test then queues mouse, touch
// or key events on the shared input and runs Frame() so they take effect before anything is
// checked; Tap can be followed by checks directly. Calls straight on a control, such as SetIsOn or
// SetValue, are checked without a frame between. Because the listeners append to counters and
// vectors, the tests can check the order of reports and their absence as well as the final state.
class ButtonTest : public UiFixture {
 protected:
  void SetUp() override {
    Load([this](Scene& s, Object& canvas) {
      button = &Box(s, "Button", canvas, {0, 0}, {300, 120}).AddComponent<Button>();
      button->onClick.AddListener([this] { ++clicks; });
      // A label on the button: it catches nothing, the press goes to the button.
      Object& label = s.CreateObject("Label", &button->object());
      UiRect(label).sizeDelta = {300, 120};
      label.AddComponent<Text>().text = "Go";
    });
  }
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ButtonTest, ATapClicksOnReleaseAndOnlyOverTheSameButton) {
  Vec2 at = CenterOf(button->object());
  // Press and release go in separate frames so that the held state can be seen between them.
  input->QueueMouseButton(true, at);
  Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(button->pressed());
  input->QueueMouseButton(false, at);
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->pressed());

  // Pressed on the button, released beside it: no click.
  input->QueueMouseButton(true, at);
  Frame();
  // The button is 300 wide, so 400 to the side is well past its edge, which lies 150 from the
  // centre.
  input->QueueMouseButton(false, {at.x + 400, at.y});
  Frame();
  EXPECT_EQ(clicks, 1);
  // Pressed beside it, released on it: no click either.
  input->QueueMouseButton(true, {at.x + 400, at.y});
  Frame();
  input->QueueMouseButton(false, at);
  Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NotInteractableHiddenOrDisabledButtonsIgnorePlayerAndScript) {
  // The same button goes through every row, so each `on` has to undo its `off` completely or the
  // next row starts from a broken state.
  struct Case {
    const char* what;
    std::function<void(Button&)> off, on;
  };
  std::vector<Case> cases = {
      {"not interactable", [](Button& b) { b.interactable = false; },
       [](Button& b) { b.interactable = true; }},
      {"hidden", [](Button& b) { b.object().SetActive(false); },
       [](Button& b) { b.object().SetActive(true); }},
      {"component disabled", [](Button& b) { b.SetEnabled(false); },
       [](Button& b) { b.SetEnabled(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks = 0;
    c.off(*button);
    // In the hidden row the centre is taken while the object is inactive, so its rectangle must
    // still be usable then.
    Tap(CenterOf(button->object()));
    // The script's way to press, which bypasses the pointer. It is only queued here, so the
    // Frame() below has to run before the count means anything.
    scene().GetSystem<UiSystem>().QueuePress(*button);
    Frame();
    EXPECT_EQ(clicks, 0);
    c.on(*button);
    Tap(CenterOf(button->object()));
    scene().GetSystem<UiSystem>().QueuePress(*button);
    Frame();
    // One click from the tap and one from the queued press.
    EXPECT_EQ(clicks, 2);
  }
}

TEST_F(ButtonTest, ATouchOnAButtonClicksItAndStaysInTheTouchList) {
  Vec2 at = CenterOf(button->object());
  std::vector<TouchPhase> seen;
  auto& probe = scene().CreateObject("Probe");
  // Reads the touch list as game code would, from a component's Update, to show that a press used
  // by the UI is not taken out of the list.
  struct Probe : Component {
    std::vector<TouchPhase>* seen;
    void Update() override {
      for (const Touch& t : runtime().Find<Input>()->touches()) seen->push_back(t.phase);
    }
  };
  // Must be set before the first Frame(), since Update writes through this pointer and it has no
  // initial value.
  probe.AddComponent<Probe>().seen = &seen;
  input->QueueTouch(3, TouchPhase::Began, at);
  Frame();
  input->QueueTouch(3, TouchPhase::Ended, at);
  Frame();
  EXPECT_EQ(clicks, 1);
  // Exact equality also rules out a phase seen twice or an extra one between the two frames.
  EXPECT_EQ(seen, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
}

TEST_F(ButtonTest, AnImageAboveTheButtonTakesThePressAndACancelledTouchClicksNothing) {
  // As large as the whole 1080 x 1920 screen and added to the canvas after the button, so it lies
  // on top. It has an image but no control.
  Object& overlay = Box(scene(), "Overlay", *scene().Find("Canvas"), {0, 0}, {1080, 1920});
  Vec2 at = CenterOf(button->object());
  // The topmost graphic decides: the search does not go on to the button beneath it.
  EXPECT_EQ(scene().GetSystem<UiSystem>().ControlAt(at), nullptr);
  Tap(at);
  EXPECT_EQ(clicks, 0);
  // With the overlay letting presses through, the touch below really reaches the button, so the
  // missing click is due to the cancel alone.
  overlay.GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(scene().GetSystem<UiSystem>().ControlAt(at), button);

  input->QueueTouch(0, TouchPhase::Began, at);
  Frame();
  input->QueueTouch(0, TouchPhase::Canceled, at);
  Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->pressed());
}

TEST_F(ButtonTest, ADisabledButtonLooksDimmedAndAHeldOneDarker) {
  const Graphic& image = *button->object().GetComponent<Image>();
  EXPECT_EQ(image.DrawnColor(), (Color{1, 1, 1, 1}));
  button->interactable = false;
  // No frame runs after the flag changes, so the drawn colour has to follow it at once.
  EXPECT_EQ(image.DrawnColor(), button->colors.disabledColor);
  // The label dims with its button.
  EXPECT_EQ(scene().Find("Label")->GetComponent<Text>()->DrawnColor(),
            button->colors.disabledColor);
  // Needed before the press, which a button that is not interactable would ignore.
  button->interactable = true;
  input->QueueMouseButton(true, CenterOf(button->object()));
  Frame();
  EXPECT_EQ(image.DrawnColor(), button->colors.pressedColor);
}

class ToggleTest : public UiFixture {
 protected:
  void SetUp() override {
    Load([this](Scene& s, Object& canvas) {
      Object& g = s.CreateObject("Group", &canvas);
      group = &g.AddComponent<ToggleGroup>();
      for (int i = 0; i < 3; ++i) {
        // Centres at x -300, 0 and 300 with a width of 200 leave gaps of 100, so a tap on one
        // toggle cannot touch its neighbour.
        Object& o = Box(s, "T" + std::to_string(i), canvas, {-300.0f + 300 * i, 0}, {200, 100});
        Toggle& t = o.AddComponent<Toggle>();
        t.SetGroup(group);
        t.onValueChanged.AddListener(
            [this, i](bool on) { events.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(&t);
      }
      alone = &Box(s, "Alone", canvas, {0, 400}, {200, 100}).AddComponent<Toggle>();
      alone->onValueChanged.AddListener(
          [this](bool on) { events.push_back(on ? "alone+" : "alone-"); });
    });
    Frame();  // the group's start-up puts its first toggle on
  }
  ToggleGroup* group = nullptr;
  std::vector<Toggle*> toggles;
  Toggle* alone = nullptr;
  // Reports in the order they arrive, the toggle's index followed by + for on or - for off, as in
  // "2+".
  std::vector<std::string> events;
};

TEST_F(ToggleTest, AGroupHasExactlyOneOn) {
  EXPECT_TRUE(toggles[0]->isOn());
  EXPECT_TRUE(events.empty());  // made valid quietly

  Tap(CenterOf(toggles[2]->object()));
  // The old toggle reports off before the new one reports on.
  EXPECT_EQ(events, (std::vector<std::string>{"0-", "2+"}));
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[2]->isOn());

  // A click on the one that is on, or switching it off, leaves it on and says nothing.
  events.clear();
  Tap(CenterOf(toggles[2]->object()));
  toggles[2]->SetIsOn(false);
  EXPECT_TRUE(toggles[2]->isOn());
  EXPECT_TRUE(events.empty());

  // Switched on from code: the same rule and the same handlers.
  toggles[1]->SetIsOn(true);
  EXPECT_EQ(events, (std::vector<std::string>{"2-", "1+"}));
  int on = 0;
  // Each bool adds 0 or 1, so the sum is the number of toggles that are on.
  for (Toggle* t : toggles) on += t->isOn();
  EXPECT_EQ(on, 1);
}

TEST_F(ToggleTest, AToggleAloneFlipsAndAGroupMayAllowNone) {
  Tap(CenterOf(alone->object()));
  Tap(CenterOf(alone->object()));
  EXPECT_EQ(events, (std::vector<std::string>{"alone+", "alone-"}));

  events.clear();
  group->allowSwitchOff = true;
  // Toggle 0 is the one the start-up put on, so this tap switches it off, which the group now
  // permits.
  Tap(CenterOf(toggles[0]->object()));
  EXPECT_EQ(events, (std::vector<std::string>{"0-"}));
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleTest, TheCheckmarkShowsTheState) {
  Object& mark = Box(scene(), "Check", toggles[1]->object(), {0, 0}, {50, 50});
  toggles[1]->graphic = mark.GetComponent<Image>();
  toggles[1]->SetIsOn(true);
  EXPECT_EQ(mark.GetComponent<Image>()->DrawnColor().a, 1.0f);
  // Toggle 1 is switched off only through the group here, and its checkmark must follow all the
  // same.
  toggles[0]->SetIsOn(true);
  EXPECT_EQ(mark.GetComponent<Image>()->DrawnColor().a, 0.0f);
}

TEST_F(ToggleTest, ARemovedToggleLeavesItsGroup) {
  // This is the toggle that is on. The removal takes effect in the next frame, after which
  // toggles[0] dangles and must not be used.
  scene().Destroy(&toggles[0]->object());
  Frame();
  EXPECT_EQ(group->toggles().size(), 2u);
  toggles[1]->SetIsOn(true);
  EXPECT_TRUE(toggles[1]->isOn());
}

class SliderTest : public UiFixture {
 protected:
  void SetUp() override {
    Load([this](Scene& s, Object& canvas) {
      Object& o = Box(s, "Slider", canvas, {0, 0}, {800, 60});
      slider = &o.AddComponent<Slider>();
      Object& fill = Box(s, "Fill", o, {0, 0}, {0, 0});
      // Stretched over its parent, the fill gets its width from its anchors, so the slider can
      // show a value by moving anchorMax.x.
      UiRect(fill).Stretch();
      slider->fillRect = &UiRect(fill);
      slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
    });
  }
  Slider* slider = nullptr;
  std::vector<float> values;
};

TEST_F(SliderTest, ValuesAreClampedAndOnlyChangesAreReported) {
  slider->SetValue(0.25f);
  slider->SetValue(0.25f);
  // With the range still 0 to 1, 7 becomes 1 and -3 becomes 0. The repeated 0.25 and the silent
  // 0.5 add no entry, which leaves three.
  slider->SetValue(7);
  slider->SetValue(-3);
  slider->SetValueWithoutNotify(0.5f);
  EXPECT_EQ(values, (std::vector<float>{0.25f, 1, 0}));
  EXPECT_EQ(slider->value(), 0.5f);
  // The fill follows even a change that the listeners are not told about.
  EXPECT_FLOAT_EQ(UiRect(*scene().Find("Fill")).anchorMax.x, 0.5f);

  slider->wholeNumbers = true;
  // Without the wider range 6.6 would be clamped to 1. The result 7 shows rounding to the nearest
  // whole number, where cutting off would give 6.
  slider->maxValue = 10;
  slider->SetValue(6.6f);
  EXPECT_EQ(slider->value(), 7.0f);
}

TEST_F(SliderTest, APressAndADragSetTheValueFromThePointer) {
  Vec2 c = CenterOf(slider->object());
  float half = 800 * 0.5f;  // the canvas is at 1:1 on a 1080 x 1920 screen
  // 200 left of the centre is 200 from the left end of an 800 wide slider: 200 / 800 = 0.25.
  input->QueueMouseButton(true, {c.x - half / 2, c.y});
  Frame();
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  input->QueueMouseMove({c.x + half * 2, c.y});  // past the end: the value stops at 1
  Frame();
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  input->QueueMouseButton(false, {c.x + half * 2, c.y});
  Frame();
  // One report from the press and one from the drag; the release at the same place adds none.
  ASSERT_EQ(values.size(), 2u);

  slider->interactable = false;
  // A press at the centre would set 0.5 if it were accepted.
  input->QueueMouseButton(true, c);
  Frame();
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

class InputFieldTest : public UiFixture {
 protected:
  void SetUp() override {
    Load([this](Scene& s, Object& canvas) {
      Object& o = Box(s, "Field", canvas, {0, 0}, {600, 90});
      field = &o.AddComponent<InputField>();
      Object& t = s.CreateObject("FieldText", &o);
      label = &t.AddComponent<Text>();
      field->textComponent = label;
      field->onValueChanged.AddListener([this](const std::string& v) { changes.push_back(v); });
      field->onEndEdit.AddListener([this](const std::string& v) { ends.push_back(v); });
      Box(s, "Elsewhere", canvas, {0, 500}, {200, 100});
    });
  }
  // Queues all the keys first and then runs a single frame, so the field has to work through them
  // in order within that frame.
  void Type(std::vector<KeyEvent> keys) {
    for (auto& k : keys) (k.key == Key::Text ? input->QueueText(k.text) : input->QueueKey(k.key));
    Frame();
  }
  InputField* field = nullptr;
  Text* label = nullptr;
  std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypingEditsAtTheCaret) {
  Type({{Key::Text, "lost"}});
  EXPECT_TRUE(changes.empty());  // not focused: the keys go nowhere

  Tap(CenterOf(field->object()));
  ASSERT_TRUE(field->isFocused());
  // Backspace leaves "héll" with the caret at 4, two steps left put it at 2, X goes in there, and
  // Delete at the start removes the h. The caret counts characters, not bytes: é takes two bytes
  // in UTF-8. Moving the caret reports no change, so seven keys give four reports.
  Type({{Key::Text, "héllo"},
        {Key::Backspace, {}},
        {Key::Left, {}},
        {Key::Left, {}},
        {Key::Text, "X"},
        {Key::Home, {}},
        {Key::Delete, {}}});
  EXPECT_EQ(field->text(), "éXll");
  EXPECT_EQ(label->text, "|éXll");  // the caret shows while focused
  EXPECT_EQ(changes, (std::vector<std::string>{"héllo", "héll", "héXll", "éXll"}));

  Type({{Key::Return, {}}});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(label->text, "éXll");
  EXPECT_EQ(ends, (std::vector<std::string>{"éXll"}));
}

TEST_F(InputFieldTest, EscapeRestoresAndAPressElsewhereEnds) {
  field->SetTextWithoutNotify("42");
  Tap(CenterOf(field->object()));
  // Escape drops the 7 and goes back to the text from when the field got focus. The end of editing
  // is still reported, with the restored text.
  Type({{Key::Text, "7"}, {Key::Escape, {}}});
  EXPECT_EQ(field->text(), "42");
  EXPECT_EQ(ends, (std::vector<std::string>{"42"}));

  Tap(CenterOf(field->object()));
  // The caret starts behind the existing text, so 42 becomes 421.
  Type({{Key::Text, "1"}});
  Tap(CenterOf(*scene().Find("Elsewhere")));
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"42", "421"}));
}

TEST_F(InputFieldTest, LimitsAndNumberFieldsKeepToWhatMayBeTyped) {
  // A limit of 0 means no limit.
  struct Case {
    InputContentType type;
    int limit;
    std::string typed, expected;
  };
  // A character that does not fit is skipped and the rest still goes in: the integer row loses the
  // a, the second minus and the point. The UTF-8 row is split into several literals because a hex
  // escape takes in every hex digit after it, so a b straight after \xAF would become part of the
  // escape.
  const Case cases[] = {
      {InputContentType::Standard, 4, "abcdef", "abcd"},
      {InputContentType::Standard, 0, "a\nb\tc", "abc"},
      {InputContentType::IntegerNumber, 0, "-12a3-4.5", "-12345"},
      {InputContentType::DecimalNumber, 0, "3.1.4-", "3.14"},
      // Only well-formed UTF-8 goes in: overlong forms, surrogates, past U+10FFFF, stray bytes.
      {InputContentType::Standard, 0,
       "a\xC0\xAF"
       "b\xED\xA0\x80"
       "c\xF4\x90\x80\x80"
       "d\xFF\x7F"
       "e\xC3\xA9",
       "abcde\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    field->contentType = c.type;
    field->characterLimit = c.limit;
    field->SetText("");
    Tap(CenterOf(field->object()));
    // Return ends the edit, so the SetText below works on a field without focus and the next row's
    // tap starts a new edit.
    Type({{Key::Text, c.typed}, {Key::Return, {}}});
    EXPECT_EQ(field->text(), c.expected);
    field->SetText(c.typed);  // code keeps to the same rules
    EXPECT_EQ(field->text(), c.expected);
  }
}

}  // namespace
}  // namespace kubrelo
