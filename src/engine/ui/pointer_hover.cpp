#include "engine/ui/pointer_hover.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"

namespace kubrelo {

PointerHover::PointerHover(Scene& scene) : scene_(scene) {
  // The world first: its input phase brings it up to date before this one asks it.
  scene.GetSystem<PhysicsWorld>();
}

void PointerHover::AfterInput() {
  PhysicsWorld& world = scene_.GetSystem<PhysicsWorld>();
  Runtime& runtime = scene_.runtime();
  Collider2D* now = nullptr;
  Input* input = runtime.Find<Input>();
  Camera* camera = Camera::Main(scene_);
  if (input && camera) {
    Screen screen = runtime.Find<Screen>() ? *runtime.Find<Screen>() : Screen{};
    Vec3 point = camera->ScreenToWorld(input->mousePosition(), screen.width, screen.height);
    now = world.OverlapPointAsSynced({point.x, point.y});
  }
  Collider2D* before = hovered_.get();
  if (now == before) return;
  hovered_ = now;
  world.DeliverAfter([&] {
    if (before) {
      Object& o = before->object();
      for (size_t k = 0; k < o.components().size(); ++k) o.components()[k]->OnMouseExit();
    }
    if (now && hovered_) {  // the exit may have removed the new one's collider
      Object& o = now->object();
      for (size_t k = 0; k < o.components().size(); ++k) o.components()[k]->OnMouseEnter();
    }
  });
}

}  // namespace kubrelo
