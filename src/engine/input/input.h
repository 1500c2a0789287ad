// Input of one frame: the touch list, the primary mouse button and the pointer position, as the
// game reads them. Front ends (the desktop window, the headless input script, tests) queue raw
// events; BeginFrame, at the input phase of each frame, turns them into this frame's state.
//
// Screen positions are pixels with the origin at the bottom left and y up.
//
// Each finger and the mouse button change state at most once per frame: a tap whose press and
// release arrive within one frame is reported as pressed in this frame and released in the next,
// so that a reader who asks "pressed? else held? else released?" sees both. A finger that is down
// and has no event in a frame reports stationary.
//
// Keys and a game controller are also read as buttons by name (see ButtonStates): keys as SDL
// names them ("Left", "Space", "Return", "Left Shift", "1"), the controller's buttons and axes as
// SDL's game-controller API does ("a", "dpup", "leftshoulder"; "leftx", "righttrigger").
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/input/button_states.h"

namespace kubrelo {

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

/// The editing keys that text entry reads (typed characters arrive as text), and F3, which
/// shows and hides the developer overlay.
enum class Key : int { Text, Backspace, Delete, Left, Right, Home, End, Return, Escape, F3 };

/// One keyboard event of a frame: a key, or (Key::Text) a piece of typed UTF-8 text.
struct KeyEvent {
  Key key = Key::Text;
  std::string text;
};

/// The editing key of a key's SDL name ("Return", "Escape", "Left", ...); false for other keys.
bool EditingKeyNamed(const std::string& name, Key* key);

struct Touch {
  int fingerId = 0;
  Vec2 position;  // screen pixels
  TouchPhase phase = TouchPhase::Began;
};

/// Everything the game reads from Input in one frame (recordings keep it frame by frame).
struct InputFrame {
  std::vector<Touch> touches;
  bool mouseDown = false, mouseHeld = false, mouseUp = false;
  Vec2 pointer;
  std::vector<KeyEvent> keys;
  /// Keys and controller buttons by name that are held, pressed or released; axes off rest.
  std::vector<ButtonStates::Entry> keyStates, padStates;
  std::vector<std::pair<std::string, float>> axes;
};

bool operator==(const Touch& a, const Touch& b);
bool operator==(const KeyEvent& a, const KeyEvent& b);
bool operator==(const InputFrame& a, const InputFrame& b);

class Input final : public RuntimeSystem {
 public:
  // What the game reads.
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  /// The primary button went down in this frame.
  bool mouseButtonDown() const { return mouseDown_; }
  /// The primary button is down (pressed in this frame or earlier, not yet released).
  bool mouseButton() const { return mouseHeld_; }
  /// The primary button went up in this frame.
  bool mouseButtonUp() const { return mouseUp_; }
  /// The pointer: the mouse, or the first touch of the frame's list.
  Vec2 mousePosition() const { return pointer_; }

  /// This frame's keyboard events, in the order they were typed.
  const std::vector<KeyEvent>& keyEvents() const { return keyEvents_; }

  /// Keys by name: held, or pressed / released in this frame.
  const ButtonStates& keys() const { return keys_; }
  /// The game controller's buttons by name.
  const ButtonStates& padButtons() const { return padButtons_; }
  /// A controller axis by name: sticks -1 (left, up) to 1, triggers 0 to 1; 0 when untouched.
  float padAxis(const std::string& name) const;

  // What front ends feed.
  void QueueTouch(int fingerId, TouchPhase phase, Vec2 screenPosition);
  void QueueMouseButton(bool down, Vec2 screenPosition);
  void QueueMouseMove(Vec2 screenPosition);
  void QueueText(std::string utf8) { queuedKeys_.push_back({Key::Text, std::move(utf8)}); }
  void QueueKey(Key key) { queuedKeys_.push_back({key, {}}); }
  void QueueKeyState(const std::string& name, bool down) { keys_.Queue(name, down); }
  /// A key by name as a keyboard gives it: its state, and on a press the editing key it stands
  /// for (Return, Escape, the arrows: for text fields and shortcuts).
  void QueueNamedKey(const std::string& name, bool down);
  void QueuePadButton(const std::string& name, bool down) { padButtons_.Queue(name, down); }
  void QueuePadAxis(const std::string& name, float value) { queuedAxes_.emplace_back(name, value); }
  /// The controller went away: its buttons go up and its axes back to rest.
  void QueuePadRemoved();

  /// Applies the queued events: this frame's touches and button state.
  void BeginFrame(Runtime& runtime) override;

  /// What this frame reports.
  InputFrame Frame() const;
  /// A replay: from now on each BeginFrame reports what `source` gives for the frame instead of
  /// the queued events (which are dropped). An empty function goes back to the queued events,
  /// with every finger and the button up.
  void SetSource(std::function<InputFrame()> source);

 private:
  struct Finger {
    int id;
    Vec2 position;
    bool down;
    std::deque<Touch> pending;  // phase changes not yet reported
  };
  // Moves and button changes in the order they came, so that a move after a press lands after it.
  struct MouseEvent {
    bool button;  // a button change, or a move
    bool down;
    Vec2 position;
  };

  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;
  std::deque<MouseEvent> mouseEvents_;
  bool mouseDown_ = false, mouseHeld_ = false, mouseUp_ = false;
  Vec2 pointer_;
  std::vector<KeyEvent> keyEvents_, queuedKeys_;
  ButtonStates keys_, padButtons_;
  std::map<std::string, float> axes_;
  std::vector<std::pair<std::string, float>> queuedAxes_;
  std::function<InputFrame()> source_;
};

}  // namespace kubrelo
