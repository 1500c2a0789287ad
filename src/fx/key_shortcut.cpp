/*
 * Runs the action once for each matching key event and each listed controller button that is
 * pressed.
 */
#include "fx/key_shortcut.h"

#include "engine/core/runtime.h"

namespace kubrelo {

void KeyShortcut::Update() {
  const Input* input = runtime().Find<Input>();
  if (!input || !action_) return;
  // An empty key_ equals no key, so a shortcut built from controller buttons alone matches nothing
  // here.
  for (const KeyEvent& e : input->keyEvents())
    if (e.key == key_) action_();
  for (const std::string& button : padButtons_)
    if (input->padButtons().pressed(button)) action_();
}

}  // namespace kubrelo
