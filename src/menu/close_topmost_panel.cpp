/*
 * Closes at most one panel per call, the first open one in the order tested, and does nothing when
 * none is open.
 */
#include "menu/close_topmost_panel.h"

#include "engine/core/object.h"
#include "menu/menu_manager.h"

namespace kubrelo {

namespace {

// A panel under an inactive parent counts as closed, as does an empty reference.
bool Open(const Ref<Object>& panel) {
  return panel && panel->activeInHierarchy();
}

}  // namespace

void CloseTopmostPanel(MenuManager& m) {
  if (Open(m.popup_ResetAsk)) {
    m.CloseResetAsk();
  } else if (Open(m.popup_AdViewReward)) {
    m.CloseAdViewReward();
  } else if (Open(m.popup_HottimeReward)) {
    m.CloseHottimeReward();
  } else if (Open(m.popup_DailyReward)) {
    m.CloseDailyReward();
  } else if (Open(m.settingPrefab) || Open(m.shopPrefab)) {
    m.ShopClose();
  }
}

}  // namespace kubrelo
