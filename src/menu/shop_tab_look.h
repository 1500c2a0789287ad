// ShopTabLook: a tab of the shop shows the open picture while its panel is shown and the other
// picture while it is not, so the player sees which tab is open whatever opened it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/picture.h"

namespace kubrelo {

class Image;

class ShopTabLook : public Component {
 public:
  Ref<Object> panel;
  Ref<Image> tab;
  PicturePtr open, closed;

  void Start() override { Update(); }
  void Update() override;
};

}  // namespace kubrelo
