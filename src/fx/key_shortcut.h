// KeyShortcut: runs an action when a key is pressed (the developer overlay's F3, Escape for the
// return pop-up and the menu's panels). The scene that places it says what the key does.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/input/input.h"

namespace kubrelo {

class KeyShortcut : public Component {
 public:
  KeyShortcut(Key key, std::function<void()> action) : key_(key), action_(std::move(action)) {}
  void Update() override;

 private:
  Key key_;
  std::function<void()> action_;
};

}  // namespace kubrelo
