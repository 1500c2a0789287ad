// Canvas: the root of a tree of UI elements. A screen-space canvas lays its elements out on a
// reference resolution scaled to the camera's letterboxed view; a world-space canvas is placed
// in the world by its object. The whole canvas draws at its sorting layer and order, its elements
// in tree order (later siblings on top).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace kubrelo {

enum class CanvasRenderMode : uint8_t { ScreenSpace, WorldSpace };

class Canvas : public Component {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
  Vec2 referenceResolution{1080, 1920};
  std::string sortingLayerName = "UI";
  int sortingOrder = 0;
};

}  // namespace kubrelo
