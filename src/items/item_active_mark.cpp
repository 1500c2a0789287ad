#include "items/item_active_mark.h"

#include "engine/core/object.h"
#include "game/touch_contol.h"

namespace kubrelo {

void ItemActiveMark::Update() {
  TouchContol* c = controller_.get();
  bool active = false;
  if (c) {
    switch (item_) {
      case 2: active = c->isPierceActivate; break;
      case 3: active = c->isDoubleActivate; break;
      case 4: active = c->isBigBallActivate; break;
      case 5: active = c->isReaimActivate; break;
      default: break;
    }
  }
  if (Object* frame = object().GetChild(0); frame && frame->activeSelf() != active)
    frame->SetActive(active);
}

}  // namespace kubrelo
