#include "engine/input/button_states.h"

namespace kubrelo {

void ButtonStates::ReleaseAll() {
  for (auto& [name, state] : buttons_) {
    state.pending.clear();
    if (state.held) state.pending.push_back(false);
  }
}

void ButtonStates::BeginFrame() {
  for (auto& [name, state] : buttons_) {
    state.pressed = state.released = false;
    while (!state.pending.empty()) {
      bool down = state.pending.front();
      state.pending.pop_front();
      if (down == state.held) continue;  // a repeat of the state it is in
      state.held = down;
      (down ? state.pressed : state.released) = true;
      break;  // one change per frame; the rest waits its turn
    }
  }
}

}  // namespace kubrelo
