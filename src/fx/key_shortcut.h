// KeyShortcut: runs an action when a key is pressed (the developer overlay's F3, Escape for the
// return pop-up and the menu's panels), or one of the game controller's buttons given with it
// (Start, B). The scene that places it says what the key does.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/input/input.h"

namespace kubrelo {

class KeyShortcut : public Component {
 public:
  KeyShortcut(Key key, std::function<void()> action, std::vector<std::string> padButtons = {})
      : key_(key), action_(std::move(action)), padButtons_(std::move(padButtons)) {}
  /// Controller buttons only.
  KeyShortcut(std::vector<std::string> padButtons, std::function<void()> action)
      : action_(std::move(action)), padButtons_(std::move(padButtons)) {}
  void Update() override;

 private:
  std::optional<Key> key_;
  std::function<void()> action_;
  std::vector<std::string> padButtons_;
};

}  // namespace kubrelo
