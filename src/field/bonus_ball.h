// BonusBall: the pickup that gives the player one more ball when a ball passes through it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class SoundManager;
class TouchContol;

class BonusBall : public Component {
 public:
  Ref<TouchContol> touchContolSc;
  Ref<SoundManager> soundManagerSc;

  void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace kubrelo
