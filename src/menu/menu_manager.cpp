/*
 * Resets and saves the Profile, then asks for the menu scene again.
 */
#include "menu/menu_manager.h"

#include "engine/core/runtime.h"

namespace kubrelo {

void MenuManager::ResetSaveGame() {
  ResetProfileAndSave(runtime());
  runtime().LoadScene("App_Scene");
}

}  // namespace kubrelo
