/*
 * Start sets the first animation on track 0 and queues the others on that same track, so each
 * waits its turn.
 */
#include "fx/anim_sequence_player.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/core/object.h"

namespace kubrelo {

void Anim_Control_Test::Start() {
  SkeletonAnimation* anim = object().GetComponent<SkeletonAnimation>();
  if (!anim) return;
  anim->state().SetAnimation(0, firstState, false);
  for (const std::string& name : stateArray) anim->state().AddAnimation(0, name, false, 0);
}

}  // namespace kubrelo
