// The menu scene's controller. The Profile it owns is class-wide (profile.h); the operations on
// the controller object itself start here.
#pragma once

#include "engine/core/component.h"
#include "menu/profile.h"

namespace kubrelo {

class MenuManager : public Component, public Profile {
 public:
  /// Resets the Profile (see ResetProfileAndSave) and reloads "App_Scene" after this frame, so
  /// the code that called it finishes its own steps first.
  void ResetSaveGame();
};

}  // namespace kubrelo
