// KeyAim: the game played with the keyboard or a game controller. While aiming is open, Left and
// Right (the arrow keys, the d-pad or the left stick) turn the aim about the launch point, and
// the guide shows as for a drag; a held Shift or a trigger turns it finely. Space, Return or the
// A button fires along it. The number keys 1 to 5 use the items of the bar; the shoulder buttons
// move a focus along the bar (shown as for the menus' focus) and A then uses the focused item.
// F or the Y button presses the fast-forward button while it is shown.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace kubrelo {

class Button;
class FastForward;
class FocusNavigator;
class ItemManager;
class TouchContol;

class KeyAim : public Component {
 public:
  /// Degrees a second the aim turns at full deflection, and when turning finely.
  float turnSpeed = 80.0f;
  float fineTurnSpeed = 12.0f;

  // Scene references.
  Ref<TouchContol> touchContolSc;
  Ref<ItemManager> itemManagerSc;
  Ref<FastForward> fastForwardSc;
  Ref<FocusNavigator> navigator;

  void Update() override;
  /// The aim, in degrees from the right (90: straight up).
  float angle() const { return angle_; }
  /// The aim a game continued from its snapshot had.
  void SetAngle(float degrees) { angle_ = degrees; }

 private:
  /// True when an item was used.
  bool UseItems();
  Button* FocusedItem() const;

  float angle_ = 90.0f;
};

}  // namespace kubrelo
