/*
 * Turns key presses into TouchContol's pop-up calls, keeping no state beyond the reference.
 */
#include "game/return_keys.h"

#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "game/touch_contol.h"

namespace kubrelo {

void ReturnKeys::Escape() {
  TouchContol* c = touchContolSc.get();
  if (!c) return;
  // Tested first because the button can stay interactable under an open pop-up.
  if (c->popupOn()) {
    c->ReturnClose();
  } else if (Button* ret = c->gReturnBtn.get();
             ret && ret->interactable && ret->object().activeInHierarchy()) {
    c->ReturnFunc();
  }
}

void ReturnKeys::Close() {
  if (TouchContol* c = touchContolSc.get(); c && c->popupOn()) c->ReturnClose();
}

bool ReturnKeys::PanelOpen() const {
  const TouchContol* c = touchContolSc.get();
  // After a game over this stays true even once the pop-up closes.
  return c && (c->popupOn() || c->isGameOver);
}

}  // namespace kubrelo
