/*
 * Gathers raw touch, mouse, keyboard and controller events in queues and turns them into one
 * frame's state when BeginFrame runs. Fingers, named buttons and the mouse button give up one
 * change per frame and keep the rest queued, while text, axes and mouse moves are taken as they
 * come. Frame packs the resulting state, and a function given to SetSource can hand such frames
 * back, in which case BeginFrame copies them and drops the queues.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace kubrelo {

// Fingers stay in the order of their first event, which fixes the order of touches_ and so which
// finger drives the pointer.
void Input::QueueTouch(int fingerId, TouchPhase phase, Vec2 screenPosition) {
  auto it = std::find_if(fingers_.begin(), fingers_.end(),
                         [&](const Finger& f) { return f.id == fingerId; });
  if (it == fingers_.end()) {
    fingers_.push_back({fingerId, screenPosition, false, {}});
    // push_back may reallocate, so the iterator is taken afresh.
    it = fingers_.end() - 1;
  }
  it->pending.push_back({fingerId, screenPosition, phase});
}

void Input::QueueMouseButton(bool down, Vec2 screenPosition) {
  mouseEvents_.push_back({true, down, screenPosition});
}

void Input::QueueMouseMove(Vec2 screenPosition) {
  mouseEvents_.push_back({false, false, screenPosition});
}

// Writes the key only on a match; the main and keypad enter keys both give Key::Return.
bool EditingKeyNamed(const std::string& name, Key* key) {
  static const std::pair<const char*, Key> keys[] = {
      {"Backspace", Key::Backspace}, {"Delete", Key::Delete},
      {"Left", Key::Left},           {"Right", Key::Right},
      {"Home", Key::Home},           {"End", Key::End},
      {"Return", Key::Return},       {"Keypad Enter", Key::Return},
      {"Escape", Key::Escape},       {"F3", Key::F3}};
  for (const auto& [n, k] : keys) {
    if (name == n) {
      *key = k;
      return true;
    }
  }
  return false;
}

void Input::QueueNamedKey(const std::string& name, bool down) {
  QueueKeyState(name, down);
  Key key;
  // A release queues no KeyEvent, so a press and release pair edits text once.
  if (down && EditingKeyNamed(name, &key)) QueueKey(key);
}

float Input::padAxis(const std::string& name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void Input::QueuePadRemoved() {
  padButtons_.ReleaseAll();
  // An axis first moved in this frame is not in axes_ yet; without the clear its queued value
  // would be applied with no zero after it.
  queuedAxes_.clear();
  for (const auto& [name, value] : axes_) queuedAxes_.emplace_back(name, 0.0f);
}

bool operator==(const Touch& a, const Touch& b) {
  return a.fingerId == b.fingerId && a.phase == b.phase && a.position.x == b.position.x &&
         a.position.y == b.position.y;
}

bool operator==(const KeyEvent& a, const KeyEvent& b) {
  return a.key == b.key && a.text == b.text;
}

// Floats are compared exactly and lists in order.
bool operator==(const InputFrame& a, const InputFrame& b) {
  return a.touches == b.touches && a.mouseDown == b.mouseDown && a.mouseHeld == b.mouseHeld &&
         a.mouseUp == b.mouseUp && a.pointer.x == b.pointer.x && a.pointer.y == b.pointer.y &&
         a.keys == b.keys && a.keyStates == b.keyStates && a.padStates == b.padStates &&
         a.axes == b.axes;
}

InputFrame Input::Frame() const {
  // The initializers follow InputFrame's member order; swapping two of the mouse flags would still
  // compile.
  InputFrame f{touches_,   mouseDown_,     mouseHeld_,           mouseUp_, pointer_,
               keyEvents_, keys_.Active(), padButtons_.Active(), {}};
  // Axes at rest can be left out because padAxis gives 0 for a missing name.
  for (const auto& [name, value] : axes_)
    if (value != 0) f.axes.emplace_back(name, value);
  return f;
}

void Input::SetSource(std::function<InputFrame()> source) {
  source_ = std::move(source);
  keys_.Assign({});
  padButtons_.Assign({});
  axes_.clear();
  queuedAxes_.clear();
  fingers_.clear();
  mouseEvents_.clear();
  queuedKeys_.clear();
  // BeginFrame compares queued button changes with this flag, so the next queued press counts as a
  // change.
  mouseHeld_ = false;
}

void Input::BeginFrame(Runtime&) {
  if (source_) {
    InputFrame f = source_();
    touches_ = std::move(f.touches);
    mouseDown_ = f.mouseDown;
    mouseHeld_ = f.mouseHeld;
    mouseUp_ = f.mouseUp;
    pointer_ = f.pointer;
    keyEvents_ = std::move(f.keys);
    keys_.Assign(f.keyStates);
    padButtons_.Assign(f.padStates);
    axes_.clear();
    for (const auto& [name, value] : f.axes) axes_[name] = value;
    // Events queued during a replay are discarded here, so they cannot burst out when the source
    // is removed.
    queuedAxes_.clear();
    fingers_.clear();
    mouseEvents_.clear();
    queuedKeys_.clear();
    return;
  }
  keys_.BeginFrame();
  padButtons_.BeginFrame();
  // An axis is where it was last put: the latest value of the frame counts.
  for (const auto& [name, value] : queuedAxes_) axes_[name] = std::clamp(value, -1.0f, 1.0f);
  queuedAxes_.clear();
  touches_.clear();
  // Keys are not rationed like buttons: text typed within one frame all arrives in that frame.
  keyEvents_.clear();
  // The queue takes over the vector just cleared, so it starts empty for the next frame.
  keyEvents_.swap(queuedKeys_);
  // Fingers that ended or were cancelled last frame are gone now.
  std::erase_if(fingers_, [](const Finger& f) { return !f.down && f.pending.empty(); });
  // Began, Moved, Moved, Ended queued at once are reported as Began, then the second Moved, then
  // Ended, over three frames; the finger is erased in the fourth.
  for (Finger& f : fingers_) {
    if (!f.pending.empty()) {
      // Moves queue up behind each other within a frame: report the latest position as one move.
      Touch t = f.pending.front();
      f.pending.pop_front();
      while (t.phase == TouchPhase::Moved && !f.pending.empty() &&
             f.pending.front().phase == TouchPhase::Moved) {
        t = f.pending.front();
        f.pending.pop_front();
      }
      // Kept for later frames without events, which report Stationary at this position.
      f.position = t.position;
      f.down = t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved ||
               t.phase == TouchPhase::Stationary;
      touches_.push_back(t);
    } else if (f.down) {
      touches_.push_back({f.id, f.position, TouchPhase::Stationary});
    }
  }
  // A touch drives the pointer as the primary (first) finger does, whatever the others do.
  if (!touches_.empty()) pointer_ = touches_.front().position;

  mouseDown_ = mouseUp_ = false;
  bool buttonChanged = false;
  // Press at A, move to B and release at C in one frame: this frame reports the press with the
  // pointer at B, and the next reports the release at C. Mouse events run after touches, so their
  // position wins when both arrive.
  while (!mouseEvents_.empty()) {
    const MouseEvent& e = mouseEvents_.front();
    if (e.button) {
      // A press while already held is no change and does not use up the frame's one change, but it
      // still moves the pointer.
      bool changes = e.down != mouseHeld_;
      if (changes && buttonChanged) break;  // one change per frame; the rest waits its turn
      if (changes) {
        buttonChanged = true;
        mouseHeld_ = e.down;
        (e.down ? mouseDown_ : mouseUp_) = true;
      }
    }
    pointer_ = e.position;
    mouseEvents_.pop_front();
  }
}

}  // namespace kubrelo
