// The widget factories and Bind: each Create... makes the tree its widget works with (a player's
// tap, drag or typing reaches the bound method and shows on the widget's parts), places land on
// the RectTransform as given, and a binding whose target is gone does nothing.
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/bind.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/widget_factory.h"
#include "ui_fixture.h"

namespace kubrelo {
namespace {

// A target for bindings that reports into the test, so that its calls can be counted after it
// has gone.
class Receiver : public Component {
 public:
  // Points at the test's own vector, which outlives the component. AddReceiver sets it, and it
  // must be set before a bound method runs, since the methods use it unchecked.
  std::vector<std::string>* calls = nullptr;
  void Hit() { calls->push_back("hit"); }
  // std::to_string writes six decimals, so 7.5 is recorded as "take 7.500000".
  void Take(float v) { calls->push_back("take " + std::to_string(v)); }
  void Named(const std::string& s) { calls->push_back("named " + s); }
};

// 64 bytes are 4 x 4 pixels of four channels, all at 255. The border of one pixel on each side is
// what makes an image with this picture sliced by default.
PicturePtr SlicedPicture() {
  PicturePtr p = Picture::FromPixels("Sliced", 4, 4, std::vector<uint8_t>(64, 255));
  p->border = {1, 1, 1, 1};
  return p;
}

class WidgetFactoryTest : public UiFixture {
 protected:
  // Shared by all receivers of a test. A test that loads its scene more than once has to clear it
  // between loads.
  std::vector<std::string> calls;
  // Puts the receiver on an object of its own at the top of the scene, so that a test can destroy
  // it and leave the widgets in place. Call it from the scene builder, before binding to it.
  Receiver* AddReceiver(Scene& s) {
    Receiver& r = s.CreateObject("Receiver").AddComponent<Receiver>();
    r.calls = &calls;
    return &r;
  }
};

// Stretched places are turned into a size delta and a position. An inset of 8 gives a size delta
// of -(8 + 8) = -16 on both axes and no shift. Side margins of 20 and 10 give -(20 + 10) = -30 in
// width, and the centre moves by (20 - 10) / 2 = 5.
TEST_F(WidgetFactoryTest, PlacesLandOnTheRectTransformAsGiven) {
  struct Case {
    const char* what;
    Place place;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
  };
  const Case cases[] = {
      {"an anchor point",
       {anchor::kTop, {10, -20}, {300, 40}},
       {0.5f, 1},
       {0.5f, 1},
       {0.5f, 0.5f},
       {300, 40},
       {10, -20}},
      {"its own pivot",
       {anchor::kTopLeft, {5, -5}, {80, 60}, {0, 1}},
       {0, 1},
       {0, 1},
       {0, 1},
       {80, 60},
       {5, -5}},
      {"stretched, inset 8", Stretched(8), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-16, -16}, {0, 0}},
      {"stretched, uneven margins",
       Stretched(Margins{20, 0, 10, 0}),
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {-30, 0},
       {5, 0}},
  };
  // The checks run inside the builder, while the scene loads, so they see the values as the
  // factory left them, before any frame has run.
  Load([&](Scene&, Object& canvas) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Object& o = CreateElement(canvas, {.name = c.what, .place = c.place});
      const RectTransform& r = *o.GetComponent<RectTransform>();
      EXPECT_EQ(o.parent(), &canvas);
      EXPECT_EQ(r.anchorMin, c.anchorMin);
      EXPECT_EQ(r.anchorMax, c.anchorMax);
      EXPECT_EQ(r.pivot, c.pivot);
      EXPECT_EQ(r.sizeDelta, c.sizeDelta);
      EXPECT_EQ(r.anchoredPosition(), c.position);
    }
  });
}

// The type is left out in the first and third calls, so the picture's border decides: sliced with
// one, simple without. The second call names a type, which wins over the border.
TEST_F(WidgetFactoryTest, AnImageIsSlicedWhenItsPictureHasABorderUnlessTold) {
  PicturePtr sliced = SlicedPicture();
  Load([&](Scene&, Object& canvas) {
    EXPECT_EQ(CreateImage(canvas, {.name = "Panel", .sprite = sliced}).type, ImageType::Sliced);
    EXPECT_EQ(
        CreateImage(canvas, {.name = "Icon", .sprite = sliced, .type = ImageType::Simple}).type,
        ImageType::Simple);
    EXPECT_EQ(CreateImage(canvas, {.name = "Square", .sprite = Picture::White()}).type,
              ImageType::Simple);
    Image& plain =
        CreateImage(canvas, {.name = "Colour", .color = {1, 0, 0, 1}, .raycastTarget = false});
    EXPECT_EQ(plain.sprite, nullptr);  // no picture: a plain colour
    EXPECT_FALSE(plain.raycastTarget);
  });
}

// The label becomes the button's only child and takes its name from the button, "PlayButton" plus
// "Label". It is made only when there is label text: the second button gives a label name but no
// text, and has no child.
TEST_F(WidgetFactoryTest, AButtonHasItsFaceAndLabelAndATapRunsTheBoundMethod) {
  Button* button = nullptr;
  Button* unlabelled = nullptr;
  Load([&](Scene& s, Object& canvas) {
    Receiver* r = AddReceiver(s);
    button =
        &CreateButton(canvas, {.name = "PlayButton",
                               .place = {anchor::kCenter, {0, 200}, {400, 150}},
                               .style = {.sprite = SlicedPicture(), .labelColor = {0, 0, 0, 1}},
                               .label = "PLAY",
                               .fontSize = 60});
    Bind(button->onClick, r, &Receiver::Hit);
    unlabelled = &CreateButton(canvas, {.name = "IconButton", .labelName = "Ignored"});
  });
  Object& o = button->object();
  ASSERT_NE(o.GetComponent<Image>(), nullptr);
  EXPECT_EQ(o.GetComponent<Image>()->type, ImageType::Sliced);
  // Asserted rather than expected, because the next line reads child 0.
  ASSERT_EQ(o.childCount(), 1);
  const Text* label = o.GetChild(0)->GetComponent<Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->object().name(), "PlayButtonLabel");
  EXPECT_EQ(label->text, "PLAY");
  EXPECT_EQ(label->fontSize, 60);
  EXPECT_EQ(label->color, (Color{0, 0, 0, 1}));
  EXPECT_EQ(label->fontStyle, FontStyle::Bold);
  EXPECT_FALSE(label->wrap);
  EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(unlabelled->object().childCount(), 0);

  // The button's centre is 200 above the middle of the canvas, which is pixel (540, 960 + 200) =
  // (540, 1160) on this screen.
  Tap(CenterOf(o));
  EXPECT_EQ(calls, std::vector<std::string>{"hit"});
}

// The text is on the button's own object, so it has to be a raycast target itself for the tap to
// find the button.
TEST_F(WidgetFactoryTest, ATextButtonCatchesTheTapItself) {
  Load([&](Scene& s, Object& canvas) {
    Receiver* r = AddReceiver(s);
    Button& link = CreateTextButton(
        canvas, {.name = "Link", .place = {.size = {500, 60}}, .text = "Read the terms"});
    Bind(link.onClick, r, &Receiver::Hit);
    EXPECT_TRUE(link.object().GetComponent<Text>()->raycastTarget);
  });
  Tap(CenterOf(*scene().Find("Link")));
  EXPECT_EQ(calls, std::vector<std::string>{"hit"});
}

TEST_F(WidgetFactoryTest, TogglesShowTheirCheckAndKeepOneOnInTheirGroup) {
  Toggle* first = nullptr;
  Toggle* second = nullptr;
  Load([&](Scene& s, Object& canvas) {
    Receiver* r = AddReceiver(s);
    // The group sits on the canvas and is handed to both toggles by address.
    ToggleGroup& group = canvas.AddComponent<ToggleGroup>();
    // Offsets of -300 and 300 with a width of 200 keep the two apart: they cover x from 140 to 340
    // and from 740 to 940, so a tap on one cannot reach the other.
    auto make = [&](const std::string& name, float x, bool on) {
      Toggle& t = CreateToggle(canvas, {.name = name,
                                        .place = {.offset = {x, 0}, .size = {200, 200}},
                                        .check = {.name = name + "Check", .raycastTarget = false},
                                        .isOn = on,
                                        .group = &group});
      // Bound after the toggle is made, so starting in the on state is not counted as a call.
      BindOn(t.onValueChanged, r, &Receiver::Hit);
      return &t;
    };
    first = make("First", -300, true);
    second = make("Second", 300, false);
  });
  for (Toggle* t : {first, second}) {
    ASSERT_GE(t->object().childCount(), 1);
    // The check image is child 0, and its alpha is what shows the state in the checks below.
    EXPECT_EQ(t->graphic.get(), t->object().GetChild(0)->GetComponent<Image>());
    EXPECT_EQ(t->group(), first->group());
  }
  EXPECT_TRUE(first->isOn());
  Frame();
  EXPECT_EQ(first->graphic->controlAlpha, 1);
  EXPECT_EQ(second->graphic->controlAlpha, 0);

  // One tap on the second toggle changes both: it comes on, and the group switches the first one
  // off.
  Tap(CenterOf(second->object()));
  EXPECT_FALSE(first->isOn());
  EXPECT_TRUE(second->isOn());
  EXPECT_EQ(first->graphic->controlAlpha, 0);
  EXPECT_EQ(second->graphic->controlAlpha, 1);
  // BindOn ran for the one that came on only, not for the one the group switched off.
  EXPECT_EQ(calls, std::vector<std::string>{"hit"});
}

// The slider shows its value through anchors: the fill's right anchor and the handle's left anchor
// both sit at the value's share of the range, so 5 of 10 gives 0.5.
TEST_F(WidgetFactoryTest, ASliderFollowsADragWithItsFillAndHandle) {
  Slider* slider = nullptr;
  Load([&](Scene& s, Object& canvas) {
    Receiver* r = AddReceiver(s);
    slider = &CreateSlider(
        canvas, {.name = "Volume",
                 .place = {.size = {800, 40}},
                 .fill = {.name = "VolumeFill", .raycastTarget = false},
                 .handle = {.name = "VolumeHandle", .place = {anchor::kLeft, {}, {60, 60}}},
                 .maxValue = 10,
                 .value = 5});
    Bind(slider->onValueChanged, r, &Receiver::Take);
  });
  Object& o = slider->object();
  // The fill and the handle are not direct children. Each sits in an area object of its own, and
  // its anchors are fractions of that area.
  ASSERT_EQ(o.childCount(), 2);
  EXPECT_EQ(o.GetChild(0)->name(), "VolumeFillArea");
  EXPECT_EQ(o.GetChild(0)->GetChild(0)->name(), "VolumeFill");
  EXPECT_EQ(o.GetChild(1)->name(), "VolumeHandleArea");
  EXPECT_EQ(o.GetChild(1)->GetChild(0)->name(), "VolumeHandle");
  EXPECT_EQ(slider->value(), 5);
  EXPECT_EQ(slider->fillRect->anchorMax.x, 0.5f);

  Vec2 middle = CenterOf(o);
  // The track is 800 pixels wide on this screen, so the tap is at (400 + 200) / 800 = 0.75 of it,
  // and 0.75 * 10 = 7.5.
  Tap({middle.x + 200, middle.y});  // three quarters of the track
  EXPECT_NEAR(slider->value(), 7.5f, 0.01f);
  EXPECT_NEAR(slider->fillRect->anchorMax.x, 0.75f, 0.001f);
  EXPECT_NEAR(slider->handleRect->anchorMin.x, 0.75f, 0.001f);
  // Press and release happen at the same place, so the value changes once and is reported once.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].substr(0, 8), "take 7.5");
}

TEST_F(WidgetFactoryTest, AnInputFieldShowsTypedTextInItsTextAndHidesThePlaceholder) {
  InputField* field = nullptr;
  Load([&](Scene& s, Object& canvas) {
    Receiver* r = AddReceiver(s);
    field =
        &CreateInputField(canvas, {.name = "NameField",
                                   .place = {.size = {600, 100}},
                                   .text = {.name = "NameText", .place = Stretched(10)},
                                   .placeholder = TextDef{.name = "NameHint", .text = "Your name"},
                                   .characterLimit = 4});
    Bind(field->onEndEdit, r, &Receiver::Named);
  });
  Object& o = field->object();
  ASSERT_EQ(o.childCount(), 2);
  EXPECT_EQ(field->textComponent.get(), o.GetChild(0)->GetComponent<Text>());
  EXPECT_EQ(field->placeholder.get(), o.GetChild(1)->GetComponent<Text>());

  // The tap gives the field the focus; without it the typed text would have nowhere to go.
  Tap(CenterOf(o));
  input->QueueText("Annabel");
  Frame();
  EXPECT_EQ(field->text(), "Anna");  // the limit holds
  // The placeholder is hidden by its alpha, and its object stays in the tree.
  EXPECT_EQ(field->placeholder->controlAlpha, 0);
  // Return ends the edit, which is what calls the bound method, with the text already cut to four
  // characters.
  input->QueueKey(Key::Return);
  Frame();
  EXPECT_EQ(field->textComponent->text, "Anna");
  EXPECT_EQ(calls, std::vector<std::string>{"named Anna"});
}

// The dim has two layouts: with no name it is the image on the panel's root, and with a name it is
// a child of its own, placed first. The window is the last child in both.
TEST_F(WidgetFactoryTest, APanelsDimKeepsTapsFromWhatLiesUnder) {
  struct Case {
    const char* what;
    std::string dimName;
  };
  for (const Case& c : {Case{"dim on the root", ""}, Case{"dim as child 0", "PopupDim"}}) {
    SCOPED_TRACE(c.what);
    // The fixture's vector carries over from the previous case, so it is emptied before the scene
    // is loaded again.
    calls.clear();
    Object* root = nullptr;
    Button* under = nullptr;
    Load([&](Scene& s, Object& canvas) {
      Receiver* r = AddReceiver(s);
      // The button covers y from 260 to 460 and the centred window y from 760 to 1160, so a tap on
      // the button can be stopped only by the dim, not by the window.
      under = &CreateButton(canvas,
                            {.name = "Under", .place = {.offset = {0, -600}, .size = {300, 200}}});
      Bind(under->onClick, r, &Receiver::Hit);
      PanelParts parts =
          CreatePanel(canvas, {.name = "Popup",
                               .dimName = c.dimName,
                               .window = {.name = "PopupWindow", .place = {.size = {600, 400}}}});
      // The parts are local to the builder, so only the root's address is kept for use after the
      // load.
      root = &parts.root;
      EXPECT_EQ(&parts.window.object(), root->GetChild(root->childCount() - 1));
      if (c.dimName.empty()) {
        EXPECT_EQ(&parts.dim.object(), root);
      } else {
        EXPECT_EQ(&parts.dim.object(), root->GetChild(0));
        EXPECT_EQ(parts.dim.object().name(), c.dimName);
      }
    });
    EXPECT_FALSE(root->activeSelf());  // hidden until opened
    Vec2 at = CenterOf(under->object());
    // The first tap, with the panel hidden, shows that the button can be reached at this point.
    // Without it, the unchanged count after the second tap would prove nothing.
    Tap(at);
    EXPECT_EQ(calls.size(), 1u);
    root->SetActive(true);
    Tap(at);
    EXPECT_EQ(calls.size(), 1u);
  }
}

// The events are raised directly, without taps, so the test depends on the bindings alone.
TEST_F(WidgetFactoryTest, ABindingDoesNothingOnceItsTargetIsGone) {
  Button* button = nullptr;
  Slider* slider = nullptr;
  Receiver* receiver = nullptr;
  Load([&](Scene& s, Object& canvas) {
    receiver = AddReceiver(s);
    button = &CreateButton(canvas, {.name = "Button"});
    slider = &CreateSlider(canvas, {.name = "Slider"});
    Bind(button->onClick, receiver, &Receiver::Hit);
    Bind(slider->onValueChanged, receiver, &Receiver::Hit);  // a method that ignores the value
  });
  button->onClick.Invoke();
  slider->SetValue(0.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"hit", "hit"}));

  // The receiver's object is removed at the end of the frame; from then on nothing runs.
  scene().Destroy(&receiver->object());
  Frame();
  button->onClick.Invoke();
  // A value different from the 0.5 set before, so that there is a change to report and silence
  // means the binding did nothing.
  slider->SetValue(0.25f);
  EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
}  // namespace kubrelo
