#include "scenes/project_settings.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_layers.h"
#include "engine/render/camera.h"
#include "engine/render/sorting_layers.h"
#include "scenes/game_tuning.h"

namespace kubrelo {

void RegisterProjectSettings(Runtime& runtime) {
  PhysicsLayers& p = PhysicsLayers::Of(runtime);
  p.SetName(layers::kBall, "Ball");
  p.SetName(layers::kBlock, "Block");
  p.SetName(layers::kBlock02, "Block02");
  p.SetName(layers::kWall, "Wall");
  p.SetName(layers::kBottom, "Bottom");
  p.SetName(layers::kBonusBall, "BonusBall");
  p.SetName(layers::kPierce, "PierceTrigger");
  // Balls never meet each other: a volley of hundreds flies through itself.
  p.IgnoreLayerCollision(layers::kBall, layers::kBall);
  // A pierce trigger only cares about balls.
  for (int other : {layers::kDefault, layers::kBlock, layers::kBlock02, layers::kWall,
                    layers::kBottom, layers::kBonusBall, layers::kPierce})
    p.IgnoreLayerCollision(layers::kPierce, other);

  // Back to front: the field's background, the blocks and balls, effects over them, the UI.
  SortingLayers::Of(runtime).Set(
      {"Background", "Default", "Field", "Balls", "Foreground", "UI", "Overlay"});
}

Camera& MakeGameCamera(Scene& scene, Color background) {
  Object& cameraObj = scene.CreateObject("Main Camera");
  cameraObj.SetPosition({0, tuning::kCameraY, -10});
  Camera& camera = cameraObj.AddComponent<Camera>();
  camera.orthographicSize = tuning::kViewHalfHeight;
  camera.backgroundColor = background;
  return camera;
}

}  // namespace kubrelo
