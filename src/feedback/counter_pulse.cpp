/*
 * Compares the label's text with the last one seen on each update and, on a difference, starts a
 * countdown that Apply turns into scale and colour.
 */
#include "feedback/counter_pulse.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"

namespace kubrelo {

// Records the rest state, so the text present at the start causes no pulse.
void CounterPulse::Start() {
  if (Text* t = object().GetComponent<Text>()) {
    shown_ = t->text;
    restColor_ = t->color;
  }
  restScale_ = object().localScale();
}

void CounterPulse::Update() {
  Text* t = object().GetComponent<Text>();
  if (!t) return;
  if (t->text != shown_) {
    shown_ = t->text;
    // A change during a pulse restarts it at full length.
    left_ = kSeconds;
  }
  if (left_ <= 0) return;
  left_ = std::max(0.0f, left_ - time().unscaledDeltaTime);
  Apply(left_ / kSeconds);
}

// Strength 1 gives 1.35 times the rest scale and white; 0 gives back the rest values. Alpha is not
// touched.
void CounterPulse::Apply(float strength) {
  float s = 1 + kSwell * strength;
  object().SetLocalScale({restScale_.x * s, restScale_.y * s, restScale_.z});
  if (Text* t = object().GetComponent<Text>()) {
    t->color.r = restColor_.r + (1 - restColor_.r) * strength;
    t->color.g = restColor_.g + (1 - restColor_.g) * strength;
    t->color.b = restColor_.b + (1 - restColor_.b) * strength;
  }
}

}  // namespace kubrelo
