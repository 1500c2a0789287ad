/*
 * Picks the tab's picture each update from its panel's own active flag.
 */
#include "menu/shop_tab_look.h"

#include "engine/core/object.h"
#include "engine/ui/image.h"

namespace kubrelo {

void ShopTabLook::Update() {
  if (panel && tab) tab->sprite = panel->activeSelf() ? open : closed;
}

}  // namespace kubrelo
