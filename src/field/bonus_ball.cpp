/*
 * Turns a ball's touch into one extra ball, a sound and a puff, then removes the pickup; a
 * touching block or other pickup sets its body loose instead.
 */
#include "field/bonus_ball.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/touch_contol.h"
#include "sound/sound_manager.h"

namespace kubrelo {

void BonusBall::OnTriggerEnter2D(Collider2D& collider) {
  Object& other = collider.object();
  Rigidbody2D* body = object().GetComponent<Rigidbody2D>();
  if (other.CompareTag("Ball")) {
    if (object().removalPending()) return;  // already collected in this step
    if (TouchContol* controller = touchContolSc.get()) ++controller->ballCount;
    if (SoundManager* sound = soundManagerSc.get()) sound->PlayShoot();
    // Holds still a body that the branch below has made dynamic.
    if (body && body->bodyType() == RigidbodyType2D::Dynamic)
      body->SetConstraints(RigidbodyConstraints2D::FreezeAll);
    if (const Template* puff = runtime().resources().LoadTemplate("Particles/Ef_ball"))
      scene().Instantiate(*puff, other.position() + Vec3{0, -0.2f, 0});
    // Destroying marks the pickup as pending removal, which is what the check at the top of this
    // branch relies on when a second ball arrives.
    scene().Destroy(&object());
  } else if (other.CompareTag("Block") || other.CompareTag("BonusBall")) {
    if (body) {
      body->SetBodyType(RigidbodyType2D::Dynamic);
      body->SetConstraints(RigidbodyConstraints2D::None);
    }
  }
}

}  // namespace kubrelo
