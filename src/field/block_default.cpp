/*
 * Sorts a block's contacts by the other object's tag. A ball's hit costs hit points and ends in
 * DestroyBlock01 once they run out, while another block or a pickup sets the body loose.
 */
#include "field/block_default.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/ui/number_format.h"
#include "engine/ui/text.h"
#include "game/touch_contol.h"
#include "sound/sound_manager.h"

namespace kubrelo {

void BlockDefault::OnCollisionEnter2D(const Collision2D& collision) {
  Object& other = (*collision.gameObject);
  Rigidbody2D* body = object().GetComponent<Rigidbody2D>();
  if (other.CompareTag("Ball")) {
    SoundManager* sound = soundManagerSc.get();
    // Nothing in this class clears the flag, so later hits on this block queue no further layer
    // while it stays set.
    if (sound && !isBallCollision && sound->hitBallCount <= 6) {
      isBallCollision = true;
      sound->SoundQueueUp();
    }
    if (sound) sound->PlayHit();
    if (body && body->bodyType() == RigidbodyType2D::Dynamic)
      body->SetConstraints(RigidbodyConstraints2D::FreezeAll);
    leftCount -= touchContolSc ? touchContolSc->ballPower : 1;
    if (leftCountText) leftCountText->text = FormatN0(leftCount);
    // A strong ball can step past zero: 3 points at power 2 go to 1, then -1.
    if (leftCount <= 0) DestroyBlock01();
  } else if (other.CompareTag("Block") || other.CompareTag("BonusBall")) {
    if (body) {
      body->SetBodyType(RigidbodyType2D::Dynamic);
      body->SetConstraints(RigidbodyConstraints2D::None);
    }
  }
}

void BlockDefault::DestroyBlock01() {
  if (object().removalPending()) return;  // two hits in one step break a block once
  // BlockManager finds the special block by this same name, so both must change together.
  if (object().name() != "Block02(Clone)") {
    if (const Template* burst = runtime().resources().LoadTemplate("Particles/Ef_block"))
      scene().Instantiate(*burst, object().position());
  }
  scene().Destroy(&object());
}

}  // namespace kubrelo
