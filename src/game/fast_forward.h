// FastForward: the fast-forward button of a long volley. Once a volley has run for 6 s of game
// time the button appears; each press steps the game speed 1x -> 2x -> 4x -> 1x, and the turn's
// end brings back normal speed and hides the button. The speed only changes how many game frames
// the front end runs per presented frame (Runtime::SetGameSpeed): every rule, count and timing in
// game time stays what it is at normal speed.
//
// The component sits on an object that is always active (the button itself starts hidden).
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class Object;
class Text;
class TouchContol;

class FastForward : public Component {
 public:
  /// Game seconds a volley runs before the button appears.
  float showAfter = 6.0f;

  // Scene references.
  Ref<TouchContol> touchContolSc;
  Ref<Object> button;
  /// Shows the speed in force ("x2", "x4"; empty at normal speed).
  Ref<Text> speedText;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// The button's press: the next speed, while a volley runs and the button is shown.
  void Press();

  float volleyTime() const { return volleyTime_; }

 private:
  bool VolleyRunning() const;
  void SetSpeed(int speed);

  float volleyTime_ = 0;
};

}  // namespace kubrelo
