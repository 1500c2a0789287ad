// Widgets by name for the headless runner: press and set at the frame's input phase through the
// player's handlers, errors for names that do not pick one control, and the dump.
#include "engine/ui/widget_scripting.h"

#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "ui_fixture.h"

namespace kubrelo {
namespace {

// Builds one scene that serves all the tests: two buttons, two objects that share a name, a
// slider, an integer field, a group of two toggles, a lone toggle and a text without a control.
// The listeners write to one log, so the order of events across widgets can be compared.
class WidgetScriptingTest : public UiFixture {
 protected:
  void SetUp() override {
    Load([this](Scene& s, Object& canvas) {
      Button& ok = Box(s, "Ok", canvas, {0, 0}, {200, 100}).AddComponent<Button>();
      // Records the frame number, so a test can tell in which frame a press really ran. Listeners
      // capture this and no builder locals, since they run after the builder has returned.
      ok.onClick.AddListener(
          [this] { log.push_back("ok at frame " + std::to_string(rt.time().frameCount)); });
      // The button has no text of its own; the dump takes its "text" from this child.
      Object& label = s.CreateObject("OkLabel", &ok.object());
      label.AddComponent<Text>().text = "OK";
      Box(s, "Later", canvas, {0, 300}, {200, 100})
          .AddComponent<Button>()
          .onClick.AddListener([this] { log.push_back("later"); });
      Box(s, "Twin", canvas, {0, 0}, {10, 10});
      Box(s, "Twin", canvas, {0, 0}, {10, 10});
      Slider& slider = Box(s, "Volume", canvas, {0, -300}, {400, 40}).AddComponent<Slider>();
      // Four characters of the six-decimal form: 1.000000 becomes "1.00".
      slider.onValueChanged.AddListener(
          [this](float v) { log.push_back("volume " + std::to_string(v).substr(0, 4)); });
      InputField& field = Box(s, "Score", canvas, {0, -500}, {400, 80}).AddComponent<InputField>();
      field.contentType = InputContentType::IntegerNumber;
      field.onValueChanged.AddListener(
          [this](const std::string& v) { log.push_back("changed " + v); });
      field.onEndEdit.AddListener([this](const std::string& v) { log.push_back("ended " + v); });
      Object& group = s.CreateObject("Group", &canvas);
      auto& g = group.AddComponent<ToggleGroup>();
      // Neither toggle is switched on here. The group turns A on by the end of the first frame,
      // and the tests rely on that.
      for (const char* name : {"A", "B"}) {
        Toggle& t = Box(s, name, canvas, {0, 600}, {10, 10}).AddComponent<Toggle>();
        t.SetGroup(&g);
      }
      Box(s, "Solo", canvas, {0, 700}, {10, 10}).AddComponent<Toggle>();
      Object& title = s.CreateObject("Title", &canvas);
      title.AddComponent<Text>().text = "Hello";
    });
  }
  std::vector<std::string> log;
};

TEST_F(WidgetScriptingTest, PressesAndSetsRunAtTheInputPhaseOfTheirFrame) {
  // Moves past the first frame, so the queued press is expected in frame 2.
  Frame();  // frame 1
  if (Result<void> pressed = PressWidget(scene(), "Ok"); !pressed) FAIL() << pressed.error();
  EXPECT_TRUE(log.empty());  // queued, not run
  // 2.5 is above the slider's maximum and is clamped to it, hence "volume 1.00" in the log.
  if (Result<void> set = SetWidget(scene(), "Volume", "2.5"); !set) FAIL() << set.error();
  // The integer field drops the letter and the space, so "12x3 4" becomes "1234". The whole text
  // arrives as one change, followed by one end of edit.
  if (Result<void> set = SetWidget(scene(), "Score", "12x3 4"); !set) FAIL() << set.error();
  Frame();  // frame 2
  EXPECT_EQ(log, (std::vector<std::string>{"ok at frame 2", "volume 1.00", "changed 1234",
                                           "ended 1234"}));
  // A scripted press is no touch.
  EXPECT_EQ(input->touchCount(), 0);
  EXPECT_FALSE(input->mouseButtonDown());
}

// A control that is hidden or not interactable is no error: the request is accepted, and then has
// no effect when its frame runs.
TEST_F(WidgetScriptingTest, HiddenAndNotInteractableControlsDoNothing) {
  scene().Find("Later")->SetActive(false);
  scene().Find("Ok")->GetComponent<Button>()->interactable = false;
  if (Result<void> pressed = PressWidget(scene(), "Later"); !pressed)
    ADD_FAILURE() << pressed.error();
  if (Result<void> pressed = PressWidget(scene(), "Ok"); !pressed) ADD_FAILURE() << pressed.error();
  Frame();
  EXPECT_TRUE(log.empty());
  // Find also returns inactive objects, which is what lets this line bring the button back.
  scene().Find("Later")->SetActive(true);
  if (Result<void> pressed = PressWidget(scene(), "Later"); !pressed)
    ADD_FAILURE() << pressed.error();
  Frame();
  // One entry, not two: the press made while the button was hidden is dropped, not kept until it
  // shows.
  EXPECT_EQ(log, (std::vector<std::string>{"later"}));
}

TEST_F(WidgetScriptingTest, TogglesInAGroupTurnOnAndOneAloneFlips) {
  Frame();
  Toggle& a = *scene().Find("A")->GetComponent<Toggle>();
  Toggle& b = *scene().Find("B")->GetComponent<Toggle>();
  Toggle& solo = *scene().Find("Solo")->GetComponent<Toggle>();
  ASSERT_TRUE(a.isOn());
  // Two presses in the same frame: the second leaves B on. The lone toggle below goes on with one
  // press and off with the next.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(PressWidget(scene(), "B"));
  if (Result<void> pressed = PressWidget(scene(), "Solo"); !pressed) FAIL() << pressed.error();
  Frame();
  EXPECT_FALSE(a.isOn());
  EXPECT_TRUE(b.isOn());
  EXPECT_TRUE(solo.isOn());
  if (Result<void> pressed = PressWidget(scene(), "Solo"); !pressed) FAIL() << pressed.error();
  Frame();
  EXPECT_FALSE(solo.isOn());
}

TEST_F(WidgetScriptingTest, NamesThatPickNoSingleRightControlAreErrors) {
  struct Case {
    bool press;
    const char* name;
    const char* value;
    const char* message;
  };
  // The messages are compared whole, so any change of wording has to be made here too. The value
  // is not used in the rows that press.
  const Case cases[] = {
      {true, "Nobody", "", "no object is named 'Nobody' in scene Test"},
      {true, "Twin", "", "2 objects are named 'Twin' in scene Test: the name must be unique"},
      {true, "Title", "", "'Title' has no button or toggle"},
      {true, "Volume", "", "'Volume' is a slider, not a button or toggle: use set"},
      {false, "Ok", "1", "'Ok' has no slider or input field: use click"},
      {false, "Volume", "loud", "'Volume' is a slider and 'loud' is not a number"},
      {false, "Volume", "nan", "'Volume' is a slider and 'nan' is not a number"},
      {false, "Twin", "1", "2 objects are named 'Twin' in scene Test: the name must be unique"},
  };
  // No frame is run: these errors come back from the call itself and are not put off to the input
  // phase.
  for (const Case& c : cases) {
    Result<void> done =
        c.press ? PressWidget(scene(), c.name) : SetWidget(scene(), c.name, c.value);
    EXPECT_FALSE(done) << c.name;
    EXPECT_EQ(done.error(), c.message);
  }
}

TEST_F(WidgetScriptingTest, TheDumpListsWidgetsWithUniqueNames) {
  scene().Find("Later")->SetActive(false);
  scene().Find("Ok")->GetComponent<Button>()->interactable = false;
  scene().Find("Volume")->GetComponent<Slider>()->SetValue(0.3f);
  scene().Find("Score")->GetComponent<InputField>()->SetText("77");
  // Lets the group settle first, so that A is on and B is off in the dump.
  Frame();
  nlohmann::json d = DumpWidgets(scene());
  // Compared as a whole object, so an extra key would fail the test as well.
  EXPECT_EQ(d["Ok"],
            (nlohmann::json{
                {"type", "Button"}, {"active", true}, {"interactable", false}, {"text", "OK"}}));
  EXPECT_EQ(d["Later"]["active"], false);
  // The value was set as a float. Widened to double, 0.3f is 0.300000012 and would not equal 0.3,
  // so the dump has to carry the float's short decimal form.
  EXPECT_EQ(d["Volume"]["value"], 0.3);
  EXPECT_EQ(d["Score"]["text"], "77");
  EXPECT_EQ(d["A"]["isOn"], true);
  EXPECT_EQ(d["B"]["isOn"], false);
  EXPECT_EQ(d["Title"], (nlohmann::json{{"type", "Text"}, {"active", true}, {"text", "Hello"}}));
  // Checked with contains because indexing a non-const json object adds the missing key. A name
  // held by two objects is left out, just as pressing it is refused.
  EXPECT_FALSE(d.contains("Twin"));
  EXPECT_FALSE(d.contains("Canvas"));  // no widget on it
}

}  // namespace
}  // namespace kubrelo
