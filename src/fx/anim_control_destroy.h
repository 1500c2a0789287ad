// AnimControl_Destroy: a self-removing effect. Before its first frame it starts the sequence
// "DestroyAfterTime", which removes the object 0.3 s (game time) later.
#pragma once

#include "engine/core/component.h"

namespace kubrelo {

class AnimControl_Destroy : public Component {
 public:
  void Awake() override;
  void Start() override;

  Seq DestroyAfterTime();
};

}  // namespace kubrelo
