// Pointer enter and exit over the scene's colliders: at the input phase of every frame it turns
// the pointer's screen position (Input, Screen and the main Camera on the runtime) into a world
// point, asks the physics world which collider lies there (the one nearest the camera) and, when
// that changed, tells every component of the old object OnMouseExit and of the new one
// OnMouseEnter. The world delivers what those callbacks change in it after them.
//
// A scene that wants the callbacks adds the system (scene.GetSystem<PointerHover>()); it makes
// the scene's physics world first, so that the world has taken the frame's changes when it is
// asked. Without a camera or an input nothing lies under the pointer.
#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene.h"

namespace kubrelo {

class Collider2D;

class PointerHover final : public SceneSystem {
 public:
  explicit PointerHover(Scene& scene);

  void AfterInput() override;

  /// The collider under the pointer since the last input phase, or null.
  Collider2D* hovered() const { return hovered_.get(); }

 private:
  Scene& scene_;
  Ref<Collider2D> hovered_;
};

}  // namespace kubrelo
