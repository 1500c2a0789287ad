#include "engine/input/input.h"

#include <algorithm>

namespace kubrelo {

void Input::QueueTouch(int fingerId, TouchPhase phase, Vec2 screenPosition) {
  auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == fingerId; });
  if (it == fingers_.end()) {
    fingers_.push_back({fingerId, screenPosition, false, {}});
    it = fingers_.end() - 1;
  }
  it->pending.push_back({fingerId, screenPosition, phase});
}

void Input::QueueMouseButton(bool down, Vec2 screenPosition) {
  buttonEvents_.push_back({down, screenPosition});
}

void Input::QueueMouseMove(Vec2 screenPosition) {
  queuedPointer_ = screenPosition;
  pointerMoved_ = true;
}

void Input::BeginFrame(Runtime&) {
  touches_.clear();
  // Keys are not rationed like buttons: text typed within one frame all arrives in that frame.
  keyEvents_.clear();
  keyEvents_.swap(queuedKeys_);
  // Fingers that ended or were cancelled last frame are gone now.
  std::erase_if(fingers_, [](const Finger& f) { return !f.down && f.pending.empty(); });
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
      f.position = t.position;
      f.down = t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved ||
               t.phase == TouchPhase::Stationary;
      touches_.push_back(t);
      pointer_ = t.position;
    } else if (f.down) {
      touches_.push_back({f.id, f.position, TouchPhase::Stationary});
    }
  }

  mouseDown_ = mouseUp_ = false;
  if (pointerMoved_) {
    pointer_ = queuedPointer_;
    pointerMoved_ = false;
  }
  if (!buttonEvents_.empty()) {
    ButtonEvent e = buttonEvents_.front();
    buttonEvents_.pop_front();
    pointer_ = e.position;
    if (e.down && !mouseHeld_) {
      mouseDown_ = mouseHeld_ = true;
    } else if (!e.down && mouseHeld_) {
      mouseUp_ = true;
      mouseHeld_ = false;
    }
  }
}

}  // namespace kubrelo
