// ItemActiveMark: on the holder of an item button's gold frame (its first child), it shows the
// frame while the item is in force this turn: pierce, double, big ball or re-aim (items 2 to 5).
// Move-up (item 1) acts at once and shows on the field itself, so its frame never shows.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class TouchContol;

class ItemActiveMark : public Component {
 public:
  ItemActiveMark(TouchContol& controller, int item) : controller_(&controller), item_(item) {}
  void Update() override;

 private:
  Ref<TouchContol> controller_;
  int item_;
};

}  // namespace kubrelo
