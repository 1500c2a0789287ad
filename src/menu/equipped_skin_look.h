// EquippedSkinLook: the menu shows the equipped skin (MenuManager::skinNum) on its big ball and
// marks its entry in the shop's grid with a badge. It follows the Profile's number, so an equip,
// a purchase or a loaded save all show without the menu telling it.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class Image;

class EquippedSkinLook : public Component {
 public:
  Ref<Image> menuBall;
  /// The badge, a sibling after the grid's entries: it moves to the equipped one's corner.
  Ref<Object> badge;
  /// The grid's entries, skin 1 first.
  std::vector<Ref<Object>> skinEntries;

  void Start() override { Update(); }
  void Update() override;

 private:
  int shownSkin_ = 0;
};

}  // namespace kubrelo
