#include "menu/equipped_skin_look.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/picture.h"
#include "engine/ui/image.h"
#include "menu/menu_manager.h"

namespace kubrelo {

namespace {

// Where the badge sits from the middle of its entry: the entry's upper right corner.
constexpr Vec3 kBadgeOffset{70, 62, 0};

}  // namespace

void EquippedSkinLook::Update() {
  int skin = MenuManager::skinNum;
  if (skin == shownSkin_ || skin <= 0 || skin > static_cast<int>(skinEntries.size())) return;
  shownSkin_ = skin;
  if (menuBall) menuBall->sprite = LoadPicture(runtime().resources(), SkinIconPath(skin));
  if (badge && skinEntries[skin - 1])
    badge->SetLocalPosition(skinEntries[skin - 1]->localPosition() + kBadgeOffset);
}

}  // namespace kubrelo
