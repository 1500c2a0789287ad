/*
 * Both button states are worked out afresh from the controller on every update, so no event has to
 * hide, lock or restore it.
 */
#include "game/video_button_gate.h"

#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "game/touch_contol.h"

namespace kubrelo {

void VideoButtonGate::Update() {
  TouchContol* c = controller_.get();
  Object* button = button_.get();
  if (!c || !button) return;
  button->SetActive(!c->isGameOver);
  if (Button* b = button->GetComponent<Button>()) b->interactable = !c->popupOn();
}

}  // namespace kubrelo
