// The menu's presentation, kept apart from its layout: the developer overlay, the shop's skin
// preview that plays the selected skin's rig, Escape and the focus keys.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/focus_navigator.h"
#include "fx/dev_overlay.h"
#include "fx/key_shortcut.h"
#include "fx/skin_preview.h"
#include "menu/close_topmost_panel.h"
#include "menu/menu_manager.h"
#include "scenes/menu/menu_panels.h"

namespace kubrelo {

void AddMenuPresentation(Scene& scene, MenuManager& mm) {
  AddDeveloperOverlay(scene);
  Ref<MenuManager> menu = &mm;
  // The shop's skin inspector shows the selected skin's rig playing its animations once.
  if (Image* picture = mm.shop_SkinInspectorPreview.get()) {
    SkinPreview& preview = scene.CreateObject("SkinPreviewHolder").AddComponent<SkinPreview>();
    preview.anchor = picture;
    preview.fill = 0.75f;
    preview.skin = [menu] {
      MenuManager* m = menu.get();
      int i = m ? m->SelectedSkinIndex() : -1;
      return i >= 0 ? i + 1 : 0;
    };
  }
  Object& menuKeys = scene.CreateObject("MenuKeys");
  menuKeys.AddComponent<KeyShortcut>(
      Key::Escape,
      [menu] {
        if (MenuManager* m = menu.get()) CloseTopmostPanel(*m);
      },
      std::vector<std::string>{"b"});
  // Arrows or the d-pad move a focus between the controls of the menu or of the open panel.
  menuKeys.AddComponent<FocusNavigator>();
}

}  // namespace kubrelo
