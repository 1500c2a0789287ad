#include "items/item_active_mark.h"

#include "engine/core/object.h"
#include "game/touch_contol.h"

namespace kubrelo {

void ItemActiveMark::Update() {
  // The flags of items 2 to 5 in force; move-up has none.
  static constexpr bool TouchContol::*kInForce[] = {
      nullptr, &TouchContol::isPierceActivate, &TouchContol::isDoubleActivate,
      &TouchContol::isBigBallActivate, &TouchContol::isReaimActivate};
  const TouchContol* c = controller_.get();
  const bool active = c && item_ >= 2 && item_ <= 5 && c->*kInForce[item_ - 1];
  if (Object* frame = object().GetChild(0); frame && frame->activeSelf() != active)
    frame->SetActive(active);
}

}  // namespace kubrelo
