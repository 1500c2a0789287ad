/*
 * Copies the leader's active flag, or its opposite, to the target each update.
 */
#include "menu/shown_with.h"

#include "engine/core/object.h"

namespace kubrelo {

void ShownWith::Update() {
  if (!target || !leader) return;
  bool shown = leader->activeSelf() != whileHidden;
  // SetActive is called only on a change, not on every frame.
  if (target->activeSelf() != shown) target->SetActive(shown);
}

}  // namespace kubrelo
