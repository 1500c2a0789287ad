// SkinPreview: the animated preview of a ball skin over a UI picture (the shop's inspector).
// While the picture is shown, a copy of the skin's rig stands on it and plays the skin's
// animations once through (Anim_Control_Test); choosing another skin makes a fresh copy, so the
// sequence starts again. The picture underneath is made transparent meanwhile.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class Image;

class SkinPreview : public Component {
 public:
  /// Scene: the picture the preview stands on.
  Ref<Image> anchor;
  /// Scene: the skin to show (1..25), 0 for none.
  std::function<int()> skin;
  /// The rig's scale: a ball of the game is 0.3 world units across at scale 1.
  float scale = 5.0f;
  /// When above 0: the scale follows the picture, the ball's body as wide as this share of it
  /// (its glow reaches 2.4 times as far: the picture's surroundings must leave room for it).
  float fill = 0;

  void Update() override;
  void OnDestroy() override;

  /// The preview object now shown, or null.
  Object* preview() const { return preview_.get(); }

 private:
  void Clear();
  Ref<Object> preview_;
  int shown_ = 0;
};

}  // namespace kubrelo
