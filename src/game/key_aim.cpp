/*
 * Lets the keyboard and gamepad do what a pointer drag does: turn the aim, use items and fire.
 * Each Update handles fast-forward first, then items, then turning and firing, and stops early
 * once aiming is closed or a drag owns it. The angle is kept between frames, so a fire press alone
 * reuses the last aim.
 */
#include "game/key_aim.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/selectable.h"
#include "game/fast_forward.h"
#include "game/touch_contol.h"
#include "items/item_manager.h"

namespace kubrelo {

namespace {

// The aim stays this far from level on either side: a direct aim needs some upward travel.
constexpr float kLowestAngle = 16.0f, kHighestAngle = 164.0f;
constexpr float kStickDeadZone = 0.2f;
constexpr float kTriggerHeld = 0.5f;
constexpr float kDegrees = 3.14159265f / 180.0f;

}  // namespace

Button* KeyAim::FocusedItem() const {
  const FocusNavigator* nav = navigator.get();
  const ItemManager* items = itemManagerSc.get();
  if (!nav || !items) return nullptr;
  for (const Ref<Button>& b : items->itemButtons())
    if (b.get() && static_cast<Selectable*>(b.get()) == nav->focused()) return b.get();
  return nullptr;
}

bool KeyAim::UseItems() {
  const Input& input = *runtime().Find<Input>();
  ItemManager* items = itemManagerSc.get();
  if (!items) return false;
  bool used = false;
  std::vector<Button*> usable;
  for (const Ref<Button>& b : items->itemButtons())
    if (b.get() && b->IsInteractable()) usable.push_back(b.get());
  // Number keys go by the button's place in the full list, not among the usable ones: key 3 stays
  // the third button even when the second can't be used.
  for (size_t i = 0; i < items->itemButtons().size() && i < 9; ++i) {
    Button* b = items->itemButtons()[i].get();
    if (b && b->IsInteractable() && input.keys().pressed(std::to_string(i + 1))) {
      b->OnPointerClick();
      used = true;
    }
  }
  // Both shoulders pressed in one frame cancel out to 0.
  int step = (input.padButtons().pressed("rightshoulder") ? 1 : 0) -
             (input.padButtons().pressed("leftshoulder") ? 1 : 0);
  if (step != 0 && !usable.empty() && navigator) {
    auto at = std::find(usable.begin(), usable.end(), FocusedItem());
    int n = static_cast<int>(usable.size());
    // With no item focused, right starts at the first and left at the last. Otherwise the index
    // wraps: with three usable buttons, stepping left from 0 gives (-1 % 3 + 3) % 3 = 2.
    int next = at == usable.end() ? (step > 0 ? 0 : n - 1)
                                  : ((static_cast<int>(at - usable.begin()) + step) % n + n) % n;
    navigator->SetFocus(usable[static_cast<size_t>(next)]);
  }
  return used;
}

void KeyAim::Update() {
  TouchContol* ctl = touchContolSc.get();
  const Input* input = runtime().Find<Input>();
  if (!ctl || !input) return;
  const ButtonStates& keys = input->keys();
  const ButtonStates& pad = input->padButtons();

  // Handled before the aiming check, because the speed button matters during a volley, when aiming
  // is closed.
  if ((keys.pressed("F") || pad.pressed("y")) && fastForwardSc) fastForwardSc->Press();
  // The keys aim while the player may aim and no drag of the pointer owns the aim.
  auto keysAim = [ctl] { return ctl->AimingOpen() && !ctl->swipeEnabled(); };
  if (!keysAim()) {
    // The item focus belongs to aiming; a panel or a volley takes it away.
    if (FocusedItem()) navigator->SetFocus(nullptr);
    return;
  }
  if (UseItems()) ctl->HideAim();  // a new turn's look (the item may also take the input over)
  if (!keysAim()) return;

  float turn = 0;
  if (keys.held("Left") || pad.held("dpleft")) turn += 1;
  if (keys.held("Right") || pad.held("dpright")) turn -= 1;
  float stick = input->padAxis("leftx");
  // Past the dead zone the raw value counts: 0.25 to the right turns at a quarter of full speed.
  // It is subtracted because a larger angle leans left.
  if (std::fabs(stick) > kStickDeadZone) turn -= stick;
  // Holding a key and the stick together turns no faster than either at full.
  turn = std::clamp(turn, -1.0f, 1.0f);
  bool fine = keys.held("Left Shift") || keys.held("Right Shift") ||
              input->padAxis("lefttrigger") > kTriggerHeld ||
              input->padAxis("righttrigger") > kTriggerHeld;
  bool fire = keys.pressed("Space") || keys.pressed("Return") || keys.pressed("Keypad Enter") ||
              pad.pressed("a");
  if (turn == 0 && !fire) return;

  angle_ = std::clamp(angle_ + turn * (fine ? fineTurnSpeed : turnSpeed) * time().deltaTime,
                      kLowestAngle, kHighestAngle);
  // Pad button a uses a focused item instead of firing; Space and Return fire regardless of focus.
  if (fire && pad.pressed("a")) {
    if (Button* item = FocusedItem()) {
      item->OnPointerClick();
      navigator->SetFocus(nullptr);
      ctl->HideAim();
      return;
    }
  }
  // The angle is measured from the right, so 90 degrees gives (0, 1), straight up. Showing comes
  // before firing so that the shot follows this frame's angle.
  ctl->ShowAim({std::cos(angle_ * kDegrees), std::sin(angle_ * kDegrees)});
  if (fire) ctl->FireAim();
}

}  // namespace kubrelo
