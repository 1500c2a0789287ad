/*
 * Registers a timed removal by name in Awake and starts it by that name in Start, so the two
 * strings must match.
 */
#include "fx/anim_control_destroy.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace kubrelo {

void AnimControl_Destroy::Awake() {
  DefineSequence("DestroyAfterTime", &AnimControl_Destroy::DestroyAfterTime);
}

void AnimControl_Destroy::Start() {
  StartSequenceByName("DestroyAfterTime");
}

Seq AnimControl_Destroy::DestroyAfterTime() {
  co_await WaitSeconds{0.3f};
  scene().Destroy(&object());
}

}  // namespace kubrelo
