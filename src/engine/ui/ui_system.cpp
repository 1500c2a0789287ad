/*
 * Carries input to the scene's controls once per input phase: first the queued scripted actions,
 * then touches or the mouse, then keys for the focused field. pointers_ remembers which control
 * each finger or the mouse pressed, from its press to its release, and focused_ names the field
 * that receives keys. Hits are found in the draw list, so what is drawn on top is what gets
 * pressed.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"

namespace kubrelo {

namespace {
// The mouse takes the same pointer path as fingers, under this id.
constexpr int kMousePointer = -1;

bool Contains(const DrawItem& item, Vec2 p) {
  return p.x >= item.center.x - item.size.x * 0.5f && p.x <= item.center.x + item.size.x * 0.5f &&
         p.y >= item.center.y - item.size.y * 0.5f && p.y <= item.center.y + item.size.y * 0.5f;
}
}  // namespace

// The queued actions wait for the next AfterInput, and whether the control can be used is judged
// then, not now.
void UiSystem::QueuePress(Selectable& control) {
  scripted_.push_back({Scripted::Kind::Press, &control, 0, {}});
}

void UiSystem::QueueSetValue(Selectable& slider, float value) {
  scripted_.push_back({Scripted::Kind::Value, &slider, value, {}});
}

void UiSystem::QueueSetText(Selectable& field, std::string text) {
  scripted_.push_back({Scripted::Kind::Text, &field, 0, std::move(text)});
}

DrawContext UiSystem::Context() const {
  Screen screen;
  if (const Screen* s = scene_.runtime().Find<Screen>()) screen = *s;
  return MakeDrawContext(&scene_, screen.width, screen.height);
}

Selectable* UiSystem::ControlAt(Vec2 screen) const {
  DrawContext context = Context();
  const PixelRect& vp = context.viewport;
  if (screen.x < vp.x || screen.y < vp.y || screen.x > vp.x + vp.width ||
      screen.y > vp.y + vp.height)
    return nullptr;
  DrawList list;
  BuildDrawList(&scene_, context.width, context.height, &list, true);
  // Items are walked from the last to the first because later ones are drawn over earlier ones.
  for (auto it = list.items.rbegin(); it != list.items.rend(); ++it) {
    if (!it->raycastTarget || !Contains(*it, screen)) continue;
    const auto* graphic = dynamic_cast<const Graphic*>(it->source);
    // The first catching item decides, even when it belongs to no control: a plain panel blocks
    // the button behind it.
    return graphic ? graphic->OwningControl() : nullptr;
  }
  return nullptr;
}

void UiSystem::SetFocus(InputField* field) {
  InputField* old = focused_.get();
  // The focus moves before the old field's edit ends, so a ClearFocus for the old field no longer
  // matches and leaves the new focus alone.
  focused_.Reset(field);
  if (old && old != field) old->DeactivateInputField();
}

void UiSystem::ClearFocus(InputField* field) {
  if (focused_.get() == field) focused_.Reset();
}

void UiSystem::ApplyScripted(const Scripted& s) {
  Selectable* control = s.control.get();
  // A hidden or switched-off control does nothing, as for a player.
  if (!control || !control->IsInteractable()) return;
  // A value or text sent to another kind of control fails its cast and does nothing. A press goes
  // straight to the click, without pressed_ or OnPointerDown.
  switch (s.kind) {
    case Scripted::Kind::Press:
      control->OnPointerClick();
      break;
    case Scripted::Kind::Value:
      if (auto* slider = dynamic_cast<Slider*>(control)) slider->SetValue(s.value);
      break;
    case Scripted::Kind::Text:
      if (auto* field = dynamic_cast<InputField*>(control)) {
        field->SetText(s.text);
        // An edit that ends: the same handlers as a player who typed it and pressed Return.
        field->onEndEdit.Invoke(field->text());
      }
      break;
  }
}

void UiSystem::PointerDown(int id, Vec2 screen, const DrawContext& context) {
  Selectable* control = ControlAt(screen);
  // A press anywhere but on the focused field ends its edit.
  if (InputField* field = focused_.get(); field && field != control) field->DeactivateInputField();
  // Leaves at most one entry per id, even if an earlier press never got its release.
  std::erase_if(pointers_, [id](const Pointer& p) { return p.id == id; });
  if (!control || !control->IsInteractable()) return;
  control->pressed_ = true;
  pointers_.push_back({id, control});
  control->OnPointerDown(screen, context);
}

// The drag goes to the control that was pressed, wherever the pointer is now.
void UiSystem::PointerDrag(int id, Vec2 screen, const DrawContext& context) {
  for (const Pointer& p : pointers_)
    if (p.id == id && p.control && p.control->IsInteractable()) p.control->OnDrag(screen, context);
}

void UiSystem::PointerUp(int id, Vec2 screen, bool cancelled) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(),
                         [id](const Pointer& p) { return p.id == id; });
  if (it == pointers_.end()) return;
  Ref<Selectable> pressed = it->control;
  // Removed before any handler runs, and before the check below, which must see only the other
  // pointers.
  pointers_.erase(it);
  Selectable* control = pressed.get();
  if (!control) return;
  // With two fingers on one button, lifting the first leaves it pressed; lifting the second clears
  // it.
  bool stillHeld = std::any_of(pointers_.begin(), pointers_.end(),
                               [&](const Pointer& p) { return p.control == pressed; });
  if (!stillHeld) control->pressed_ = false;
  // A cancelled touch, or a release after sliding off the control, ends the press without a click.
  if (!cancelled && control->IsInteractable() && ControlAt(screen) == control)
    control->OnPointerClick();
}

void UiSystem::AfterInput() {
  std::vector<Scripted> scripted;
  // Swapped out first, so an action queued by a handler waits for the next input phase instead of
  // growing the list being walked.
  scripted.swap(scripted_);
  for (const Scripted& s : scripted) ApplyScripted(s);

  Input* input = scene_.runtime().Find<Input>();
  if (!input) return;
  // The release is asked for as well, since the button may no longer read as held by then. Without
  // pointer activity no context is built.
  if (input->touchCount() > 0 || input->mouseButton() || input->mouseButtonUp()) {
    DrawContext context = Context();
    // While there are touches the mouse is not read, so one contact cannot press twice.
    if (input->touchCount() > 0) {
      for (const Touch& t : input->touches()) {
        switch (t.phase) {
          case TouchPhase::Began:
            PointerDown(t.fingerId, t.position, context);
            break;
          case TouchPhase::Moved:
            PointerDrag(t.fingerId, t.position, context);
            break;
          case TouchPhase::Ended:
            PointerUp(t.fingerId, t.position, false);
            break;
          case TouchPhase::Canceled:
            PointerUp(t.fingerId, t.position, true);
            break;
          case TouchPhase::Stationary:
            break;
        }
      }
    } else {
      Vec2 at = input->mousePosition();
      if (input->mouseButtonDown()) {
        PointerDown(kMousePointer, at, context);
      } else if (input->mouseButton()) {
        PointerDrag(kMousePointer, at, context);
      }
      // Not an else branch: a press and release within one frame must run both, or the quick click
      // would be lost.
      if (input->mouseButtonUp()) PointerUp(kMousePointer, at, false);
    }
  }

  InputField* field = focused_.get();
  // A field hidden or switched off during its edit ends it here, before the keys are handed out.
  if (field && !field->IsInteractable()) {
    field->DeactivateInputField();
    field = nullptr;
  }
  for (const KeyEvent& key : input->keyEvents()) {
    // Read again for each key, because the one before may have ended the edit or moved the focus;
    // with no field focused the remaining keys are dropped.
    field = focused_.get();
    if (!field) break;
    field->ProcessKey(key);
  }
}

}  // namespace kubrelo
