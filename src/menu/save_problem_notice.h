// A line at the top of the screen that says why the Profile is not being saved, for as long as
// it is not (see Profile::SaveStatus). The component sits on an object that stays active and
// shows or hides its banner child.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class Text;

class SaveProblemNotice : public Component {
 public:
  /// The banner shown while there is a problem; its label carries the text.
  Ref<Object> banner;
  Ref<Text> label;

  void Update() override;
};

}  // namespace kubrelo
