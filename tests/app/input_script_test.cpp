/*
 * Feeds short scripts to ParseInputScript and checks the events or the error that come back. Good
 * scripts cover pointer, touch, click, text, key and pad events; bad ones must yield no events and
 * a message that names the line.
 */
#include <gtest/gtest.h>

#include "app/input_script.h"

namespace kubrelo {
namespace {

// The touch for frame 10 is written after a line for frame 12 yet comes out first, while the three
// events of frame 12 keep their written order. Its line also ends in a carriage return, which must
// not spoil the last number.
TEST(InputScriptTest, ParsesEveryKindOfEventAndKeepsFileOrderWithinAFrame) {
  std::string error;
  auto events = ParseInputScript(
      "# aim and fire\n"
      "  # indented comment\n"
      "\n"
      "12 down 0.5 -2\n"
      "10 touch 3 began -1.25 0\r\n"
      "12 move 0.5 1e-1\n"
      "12 up 0.5 0\n"
      "20 click StartButton\n"
      "21 set PlayerName  Ada  Lovelace \n",
      &error);
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 6u);
  const auto& e = *events;
  EXPECT_EQ(e[0].frame, 10);
  EXPECT_EQ(e[0].kind, ScriptEvent::Kind::Touch);
  EXPECT_EQ(e[0].fingerId, 3);
  EXPECT_EQ(e[0].world, (Vec2{-1.25f, 0}));
  EXPECT_EQ(e[1].kind, ScriptEvent::Kind::MouseDown);
  EXPECT_EQ(e[2].kind, ScriptEvent::Kind::MouseMove);
  EXPECT_FLOAT_EQ(e[2].world.y, 0.1f);
  EXPECT_EQ(e[3].kind, ScriptEvent::Kind::MouseUp);
  EXPECT_EQ(e[4].name, "StartButton");
  EXPECT_EQ(e[5].name, "PlayerName");
  // Spaces between name and value are dropped, but those inside and after the value belong to it.
  EXPECT_EQ(e[5].value, "Ada  Lovelace ");
}

TEST(InputScriptTest, RefusesMalformedLinesWithTheirLineNumber) {
  // The second case shows that frames count from 1, and the third that blank lines count towards
  // the line number. The word nan is refused although C's own number parsing accepts it.
  const std::pair<const char*, const char*> cases[] = {
      {"x down 0 0", "line 1: a frame number"},
      {"0 down 0 0", "line 1: a frame number"},
      {"\n5 down 0", "line 2: down takes X Y"},
      {"5 down 0 0 7", "line 1: down takes X Y"},
      {"5 down nan 0", "line 1: down takes X Y"},
      {"5 touch -1 began 0 0", "line 1: touch takes a finger id"},
      {"5 touch 1 pressed 0 0", "line 1: touch phase is"},
      {"5 click", "line 1: click takes one object name"},
      {"5 click A B", "line 1: click takes one object name"},
      {"5 jump", "line 1: unknown event 'jump'"},
      {"5 key Space", "line 1: key takes NAME down|up"},
      {"5 key down", "line 1: key takes NAME down|up"},
      {"5 pad a", "line 1: pad takes BUTTON down|up or AXIS VALUE"},
      {"5 pad a pressed", "line 1: pad a takes down or up"},
      {"5 pad leftx 1.5", "line 1: pad leftx takes a value from -1 to 1"},
      {"5 pad leftx down", "line 1: pad leftx takes a value from -1 to 1"},
      {"5 pad select down", "line 1: 'select' is no game controller button or axis"},
  };
  for (const auto& [text, message] : cases) {
    std::string error;
    EXPECT_FALSE(ParseInputScript(text, &error)) << text;
    // rfind from position 0 tests for a prefix, so a message may go on with more detail.
    EXPECT_EQ(error.rfind(message, 0), 0u) << text << " gave: " << error;
  }
}

// A key name may contain spaces, so the last word is the state and all before it the name. For the
// pad, the control's name decides whether a state or a value follows.
TEST(InputScriptTest, KeysByTheirSdlNamesAndThePadsButtonsAndAxes) {
  std::string error;
  auto events = ParseInputScript(
      "3 key Left Shift down\n3 key Return up\n4 pad dpdown down\n4 pad righttrigger 0.75\n",
      &error);
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 4u);
  const ScriptEvent& shift = (*events)[0];
  EXPECT_EQ(shift.kind, ScriptEvent::Kind::Key);
  EXPECT_EQ(shift.name, "Left Shift");
  EXPECT_TRUE(shift.down);
  EXPECT_EQ((*events)[1].name, "Return");
  EXPECT_FALSE((*events)[1].down);
  EXPECT_EQ((*events)[2].kind, ScriptEvent::Kind::PadButton);
  EXPECT_EQ((*events)[2].name, "dpdown");
  EXPECT_EQ((*events)[3].kind, ScriptEvent::Kind::PadAxis);
  EXPECT_FLOAT_EQ((*events)[3].axis, 0.75f);
}

}  // namespace
}  // namespace kubrelo
