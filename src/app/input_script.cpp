/*
 * Turns the text of an input script into events ordered by frame. Each line is split into a frame
 * number, a verb and the verb's own arguments, and the first line that does not fit ends the parse
 * with its number in the message. Numbers and names are checked here, so the runner gets finite
 * coordinates and known pad names. Whether an object exists is not known yet; that shows only when
 * the event is applied.
 */
#include "app/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <sstream>

namespace kubrelo {

namespace {

// The whole word must be a number: "1.5x" and an empty word fail because the end pointer or the
// error code is wrong. "inf" and "nan" do parse, so isfinite turns them away.
bool ToFloat(const std::string& s, float* out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(*out);
}

// A value too large for int sets the error code and fails, as do trailing characters such as in
// "12a".
bool ToInt(const std::string& s, int* out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && end == s.data() + s.size();
}

std::optional<TouchPhase> ToPhase(const std::string& s) {
  if (s == "began") return TouchPhase::Began;
  if (s == "moved") return TouchPhase::Moved;
  if (s == "stationary") return TouchPhase::Stationary;
  if (s == "ended") return TouchPhase::Ended;
  if (s == "canceled") return TouchPhase::Canceled;
  return std::nullopt;
}

}  // namespace

// Matches exactly, including case. Comparing with a std::string makes std::find look at the
// characters, not at the pointers.
bool IsPadButtonName(const std::string& name) {
  static const char* const names[] = {"a",
                                      "b",
                                      "x",
                                      "y",
                                      "back",
                                      "guide",
                                      "start",
                                      "leftstick",
                                      "rightstick",
                                      "leftshoulder",
                                      "rightshoulder",
                                      "dpup",
                                      "dpdown",
                                      "dpleft",
                                      "dpright",
                                      "misc1",
                                      "paddle1",
                                      "paddle2",
                                      "paddle3",
                                      "paddle4",
                                      "touchpad"};
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

bool IsPadAxisName(const std::string& name) {
  static const char* const names[] = {"leftx",  "lefty",       "rightx",
                                      "righty", "lefttrigger", "righttrigger"};
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

std::optional<std::vector<ScriptEvent>> ParseInputScript(const std::string& text,
                                                         std::string* error) {
  std::vector<ScriptEvent> events;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // Needs a non-null error. The nullopt it returns converts to the function's own result, so each
  // check can fail in one statement.
  auto fail = [&](const std::string& what) {
    *error = "line " + std::to_string(lineNo) + ": " + what;
    return std::nullopt;
  };
  while (std::getline(in, raw)) {
    // Blank lines and comments count too, so that messages match the numbers an editor shows.
    ++lineNo;
    // getline leaves the carriage return of a Windows line ending in place, and it would become
    // part of the last word.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    size_t first = raw.find_first_not_of(" \t");
    // A # starts a comment only as the first visible character; later in a line it is ordinary
    // text, for example in the value of a set.
    if (first == std::string::npos || raw[first] == '#') continue;
    std::istringstream words(raw);
    std::string frameWord, verb;
    words >> frameWord >> verb;
    ScriptEvent e;
    e.line = lineNo;
    // Frame 0 is refused because the runner starts at 1 and would never get past such an event.
    if (!ToInt(frameWord, &e.frame) || e.frame < 1)
      return fail("a frame number (1 or more) comes first, not '" + frameWord + "'");
    // Takes the last two words of a line. A missing coordinate is an empty word and fails in
    // ToFloat; a third word fails the final test.
    auto readXY = [&]() -> bool {
      std::string xs, ys, extra;
      words >> xs >> ys;
      if (!ToFloat(xs, &e.world.x) || !ToFloat(ys, &e.world.y)) return false;
      return !(words >> extra);
    };
    if (verb == "down" || verb == "move" || verb == "up") {
      e.kind = verb == "down" ? ScriptEvent::Kind::MouseDown
               : verb == "up" ? ScriptEvent::Kind::MouseUp
                              : ScriptEvent::Kind::MouseMove;
      if (!readXY()) return fail(verb + " takes X Y in world units");
    } else if (verb == "touch") {
      std::string id, phase;
      words >> id >> phase;
      e.kind = ScriptEvent::Kind::Touch;
      if (!ToInt(id, &e.fingerId) || e.fingerId < 0)
        return fail("touch takes a finger id (0 or more)");
      auto p = ToPhase(phase);
      if (!p)
        return fail("touch phase is began, moved, stationary, ended or canceled, not '" + phase +
                    "'");
      e.phase = *p;
      if (!readXY()) return fail("touch takes ID PHASE X Y in world units");
    } else if (verb == "click") {
      e.kind = ScriptEvent::Kind::Click;
      std::string extra;
      // Words end at blanks, so an object with a space in its name cannot be given here.
      if (!(words >> e.name) || (words >> extra)) return fail("click takes one object name");
    } else if (verb == "set") {
      e.kind = ScriptEvent::Kind::Set;
      if (!(words >> e.name)) return fail("set takes an object name and a value");
      std::string rest;
      // The value is the rest of the line: blanks before it are dropped, those inside and after it
      // are kept, and a missing value means the empty string. "5 set Name  Ann Lee" gives "Ann
      // Lee".
      std::getline(words, rest);
      size_t start = rest.find_first_not_of(" \t");
      e.value = start == std::string::npos ? "" : rest.substr(start);
    } else if (verb == "key") {
      // The key's name may have spaces in it (Left Shift); the last word says down or up.
      std::vector<std::string> rest;
      for (std::string w; words >> w;) rest.push_back(w);
      // Two words are the minimum, one for the key and one for its state.
      if (rest.size() < 2 || (rest.back() != "down" && rest.back() != "up"))
        return fail("key takes NAME down|up");
      e.kind = ScriptEvent::Kind::Key;
      e.down = rest.back() == "down";
      rest.pop_back();
      // The parts are joined with single spaces, so "Left   Shift" becomes "Left Shift".
      for (const std::string& w : rest) e.name += (e.name.empty() ? "" : " ") + w;
    } else if (verb == "pad") {
      std::string state, extra;
      if (!(words >> e.name >> state) || (words >> extra))
        return fail("pad takes BUTTON down|up or AXIS VALUE");
      // The name decides how the last word is read: "pad leftx -0.5" is a number, "pad a down" a
      // state. No name is in both lists, so the order of the two tests does not matter.
      if (IsPadAxisName(e.name)) {
        e.kind = ScriptEvent::Kind::PadAxis;
        if (!ToFloat(state, &e.axis) || e.axis < -1 || e.axis > 1)
          return fail("pad " + e.name + " takes a value from -1 to 1");
      } else if (IsPadButtonName(e.name)) {
        e.kind = ScriptEvent::Kind::PadButton;
        if (state != "down" && state != "up") return fail("pad " + e.name + " takes down or up");
        e.down = state == "down";
      } else {
        return fail("'" + e.name +
                    "' is no game controller button or axis (a, b, x, y, start, dpup, leftx, ...)");
      }
    } else {
      return fail("unknown event '" + verb + "' (down, move, up, touch, click, set, key, pad)");
    }
    events.push_back(std::move(e));
  }
  // The script may list frames in any order, but the runner needs them ascending. The sort is
  // stable, so a down and an up on the same frame keep the order in which they were written.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return events;
}

}  // namespace kubrelo
