// FPSDisplay: the developer overlay's frame-rate label. It shows the rate of a single frame (one
// over that frame's real duration, truncated), refreshed on the first frame after more than half
// a second of game time has gathered since the last refresh. The developer overlay reads it per
// presented frame: at fast-forward a presented frame runs several game frames that share its real
// time, and the overlay shows how often the screen changes, with the speed beside it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class Text;

class FPSDisplay : public Component {
 public:
  /// The last frame rate shown.
  int avgFrameRate = 0;
  /// Scene: where the rate is shown.
  Ref<Text> display_Text;
  /// The rate of presented frames instead of game frames (the two differ at fast-forward).
  bool perPresentedFrame = false;
  /// Where the unit and the speed are shown ("fps", "fps at 4x"); may be unset.
  Ref<Text> speed_Text;

  void Update() override;

  /// Game time gathered since the label was last refreshed.
  float gathered() const { return current; }

 private:
  float current = 0;
};

}  // namespace kubrelo
