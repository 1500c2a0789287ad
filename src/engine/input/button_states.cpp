/*
 * Spreads queued button changes over frames, separately for each name, and converts the states to
 * and from the list form that recordings use.
 */
#include "engine/input/button_states.h"

namespace kubrelo {

void ButtonStates::ReleaseAll() {
  for (auto& [name, state] : buttons_) {
    state.pending.clear();
    // One release is enough once the queue is empty; the next BeginFrame applies it and reports
    // the button as released.
    if (state.held) state.pending.push_back(false);
  }
}

std::vector<ButtonStates::Entry> ButtonStates::Active() const {
  std::vector<Entry> active;
  for (const auto& [name, s] : buttons_)
    if (s.held || s.pressed || s.released) active.push_back({name, s.held, s.pressed, s.released});
  return active;
}

void ButtonStates::Assign(const std::vector<Entry>& states) {
  buttons_.clear();
  for (const Entry& e : states) {
    State& s = buttons_[e.name];
    s.held = e.held;
    s.pressed = e.pressed;
    s.released = e.released;
  }
}

void ButtonStates::BeginFrame() {
  for (auto& [name, state] : buttons_) {
    state.pressed = state.released = false;
    while (!state.pending.empty()) {
      bool down = state.pending.front();
      state.pending.pop_front();
      // Repeats don't use up the frame's change: for a button that is up, the queue up, down, up
      // gives a press now and leaves the last up for the next frame.
      if (down == state.held) continue;  // a repeat of the state it is in
      state.held = down;
      (down ? state.pressed : state.released) = true;
      break;  // one change per frame; the rest waits its turn
    }
  }
}

}  // namespace kubrelo
