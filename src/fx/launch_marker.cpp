/*
 * Keeps a ring sprite on the controller's first ball while aiming is open and switches it off
 * otherwise.
 */
#include "fx/launch_marker.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/sprite_renderer.h"
#include "game/touch_contol.h"

namespace kubrelo {

void LaunchMarker::Update() {
  TouchContol* c = controller_.get();
  SpriteRenderer* ring = object().GetComponent<SpriteRenderer>();
  if (!c || !ring) return;
  const bool aiming = c->AimingOpen();
  if (ring->enabled() != aiming) ring->SetEnabled(aiming);
  if (!aiming) return;
  Object* first = c->firstBallObj.get();
  object().SetPosition(first->position());
  // A slow breath, so the eye finds it without it shouting.
  float t = static_cast<float>(time().time);
  // Scale swings between 0.92 and 1.08 and alpha between 0.30 and 0.60 on the same sine, one
  // breath about every 2.1 s.
  float pulse = 1.0f + 0.08f * std::sin(t * 3.0f);
  object().SetLocalScale({pulse, pulse, 1});
  ring->color.a = 0.45f + 0.15f * std::sin(t * 3.0f);
}

}  // namespace kubrelo
