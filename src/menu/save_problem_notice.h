// A banner at the top of the screen that says why the Profile is not being saved (see
// Profile::SaveStatus): shown for kShownSeconds when a scene starts with the problem or when it
// arises, then out of the way of the play. The component sits on an object that stays active and
// shows or hides its banner child.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class Text;

class SaveProblemNotice : public Component {
 public:
  /// The banner shown while there is a problem; its label carries the text.
  Ref<Object> banner;
  Ref<Text> label;

  static constexpr float kShownSeconds = 8;

  void Update() override;

 private:
  std::string shown_;  // the problem last put on screen
  float left_ = 0;     // seconds it stays there
};

}  // namespace kubrelo
