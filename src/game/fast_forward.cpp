#include "game/fast_forward.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/text.h"
#include "game/touch_contol.h"

namespace kubrelo {

void FastForward::Start() {
  SetSpeed(1);
  if (Object* b = button.get()) b->SetActive(false);
}

bool FastForward::VolleyRunning() const {
  const TouchContol* controller = touchContolSc.get();
  return controller && controller->VolleyRunning();
}

void FastForward::Update() {
  if (!VolleyRunning()) {
    // The turn is over (or none has begun): normal speed, no button.
    volleyTime_ = 0;
    if (runtime().gameSpeed() != 1) SetSpeed(1);
    if (Object* b = button.get(); b && b->activeSelf()) b->SetActive(false);
    return;
  }
  volleyTime_ += time().deltaTime;
  if (volleyTime_ >= showAfter)
    if (Object* b = button.get(); b && !b->activeSelf()) b->SetActive(true);
}

void FastForward::Press() {
  // A press that arrives in the frame the turn ended (the button is hidden in the next Update)
  // changes nothing: the next volley starts at normal speed.
  Object* b = button.get();
  if (!VolleyRunning() || !b || !b->activeInHierarchy()) return;
  int speed = runtime().gameSpeed();
  SetSpeed(speed == 1 ? 2 : speed == 2 ? 4 : 1);
}

void FastForward::OnDestroy() {
  // Leaving the scene mid-volley must not leave the next scene fast.
  runtime().SetGameSpeed(1);
}

void FastForward::SetSpeed(int speed) {
  runtime().SetGameSpeed(speed);
  if (Text* label = speedText.get()) label->text = speed == 1 ? "" : "x" + std::to_string(speed);
}

}  // namespace kubrelo
