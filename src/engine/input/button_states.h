// Buttons by name (keyboard keys as SDL names them, a game controller's buttons as SDL's
// game-controller API names them): held, pressed in this frame, released in this frame. Like
// the mouse button, each changes state at most once per frame: a press and a release that arrive
// within one frame are reported as pressed in this frame and released in the next.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace kubrelo {

class ButtonStates {
 public:
  void Queue(const std::string& name, bool down) { buttons_[name].pending.push_back(down); }
  /// Every held button goes up (a controller unplugged).
  void ReleaseAll();
  /// Applies one queued change per button.
  void BeginFrame();

  /// A button's state in a frame, as a recording keeps it.
  struct Entry {
    std::string name;
    bool held = false, pressed = false, released = false;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  /// The buttons that are held, pressed or released now, by name.
  std::vector<Entry> Active() const;
  /// Takes these states as this frame's (a replay): every other button is up, nothing queued.
  void Assign(const std::vector<Entry>& states);

  bool held(const std::string& name) const { return Get(name, &State::held); }
  bool pressed(const std::string& name) const { return Get(name, &State::pressed); }
  bool released(const std::string& name) const { return Get(name, &State::released); }

 private:
  struct State {
    bool held = false, pressed = false, released = false;
    std::deque<bool> pending;
  };
  bool Get(const std::string& name, bool State::*field) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.*field;
  }
  std::map<std::string, State> buttons_;
};

}  // namespace kubrelo
