/*
 * Waking any control brings up the scene's UI system; the disabled tint wins over the pressed one.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/ui_system.h"

namespace kubrelo {

void Selectable::Awake() {
  scene().GetSystem<UiSystem>();
}

Color Selectable::StateColor() const {
  if (!IsInteractable()) return colors.disabledColor;
  return pressed_ ? colors.pressedColor : colors.normalColor;
}

}  // namespace kubrelo
