// ParticleSortLayer: puts the particle system of its own object on the "Foreground" sorting
// layer before its first frame, so an effect draws over the blocks and balls it belongs to.
#pragma once

#include "engine/core/component.h"

namespace kubrelo {

class ParticleSortLayer : public Component {
 public:
  void Start() override;
};

}  // namespace kubrelo
