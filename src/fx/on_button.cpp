/*
 * Passes the pointer's enter and exit on an object to the TouchContol of its parent as a flag, and
 * logs both.
 */
#include "fx/on_button.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/pointer_hover.h"
#include "game/touch_contol.h"

namespace kubrelo {

namespace {
TouchContol* ParentController(Object& self) {
  Object* parent = self.parent();
  // Only the direct parent is searched; null leaves the caller with just its log line.
  return parent ? parent->GetComponent<TouchContol>() : nullptr;
}
}  // namespace

void onButton::Awake() {
  scene().GetSystem<PointerHover>();
}

void onButton::OnMouseEnter() {
  if (TouchContol* controller = ParentController(object())) controller->isButtonDown = true;
  log().Write("Enter Mouse");
}

void onButton::OnMouseExit() {
  if (TouchContol* controller = ParentController(object())) controller->isButtonDown = false;
  log().Write("Exit Mouse");
}

}  // namespace kubrelo
