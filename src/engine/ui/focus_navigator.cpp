/*
 * Moves a remembered focus through the controls that a press could reach, and draws a frame around
 * the focused one. Update turns keys, pad buttons and the stick into a step of 1 or -1 for Move,
 * then hands a confirm key to PressFocused. Both build the list of reachable controls afresh, so a
 * control that has been covered or disabled since the last frame is not stepped to or pressed. The
 * focus itself is only a reference, which focused() filters each time it is read.
 */
#include "engine/ui/focus_navigator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/draw_list.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

namespace kubrelo {

namespace {

constexpr float kStickPush = 0.5f;  // how far the stick must go to move the focus
constexpr Color kFrameColor{1.0f, 0.86f, 0.3f, 1};
constexpr float kFrameWidth = 0.006f;  // of the view's height
constexpr float kFrameGap = 0.004f;    // between the control and its frame

// Falls back to a default Screen when the runtime has none, so the layout can still be computed.
DrawContext ContextOf(const Scene& scene) {
  Screen screen;
  if (const Screen* s = scene.runtime().Find<Screen>()) screen = *s;
  return MakeDrawContext(&scene, screen.width, screen.height);
}

PixelRect RectOf(const Selectable& control, const DrawContext& context) {
  return ScreenRect(ComputeUiFrame(control.object(), context), context);
}

bool AnyPressed(const ButtonStates& buttons, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return buttons.pressed(n); });
}

}  // namespace

// A control that stops being interactable is hidden from callers but not forgotten: the focus
// shows again if it becomes interactable while still referenced.
Selectable* FocusNavigator::focused() const {
  Selectable* c = focused_.get();
  return c && c->IsInteractable() ? c : nullptr;
}

void FocusNavigator::SetFocus(Selectable* control) {
  focused_.Reset(control);
}

// Tests each candidate at its middle: it counts only if the UI system finds that same control
// there. One whose middle lies under a panel is left out even when its edges show.
std::vector<Selectable*> FocusNavigator::Reachable() const {
  DrawContext context = ContextOf(scene());
  const UiSystem& ui = scene().GetSystem<UiSystem>();
  struct Entry {
    Selectable* control;
    PixelRect rect;
  };
  std::vector<Entry> entries;
  scene().ForEachObject([&](Object& o) {
    for (const auto& component : o.components()) {
      auto* control = dynamic_cast<Selectable*>(component.get());
      if (!control || !control->IsInteractable() || (accepts && !accepts(*control))) continue;
      PixelRect r = RectOf(*control, context);
      Vec2 middle{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
      if (r.width > 0 && r.height > 0 && ui.ControlAt(middle) == control)
        entries.push_back({control, r});
    }
  });
  // Reading order: rows from the top (screen y grows upwards), controls whose middles are within
  // half a small control's height of each other sharing a row, left to right within it.
  auto top = [](const PixelRect& r) { return r.y + r.height * 0.5f; };
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    float rowTolerance = std::min(a.rect.height, b.rect.height) * 0.5f;
    if (std::fabs(top(a.rect) - top(b.rect)) > rowTolerance) return top(a.rect) > top(b.rect);
    return a.rect.x < b.rect.x;
  });
  std::vector<Selectable*> out;
  for (const Entry& e : entries) out.push_back(e.control);
  return out;
}

// With nothing reachable the focus is dropped rather than left on a control out of reach.
void FocusNavigator::Move(int step) {
  std::vector<Selectable*> controls = Reachable();
  if (controls.empty()) {
    focused_.Reset();
    return;
  }
  auto at = std::find(controls.begin(), controls.end(), focused_.get());
  int n = static_cast<int>(controls.size());
  // A focus that is not in the list enters at the first control going forward and at the last
  // going back. Otherwise the index wraps; n is added because % keeps the sign: from 0 with step
  // -1 and n = 4, -1 % 4 is -1, plus 4 is 3, the last control.
  int next = at == controls.end() ? (step > 0 ? 0 : n - 1)
                                  : ((static_cast<int>(at - controls.begin()) + step) % n + n) % n;
  focused_.Reset(controls[static_cast<size_t>(next)]);
}

// Being interactable is not enough: the control may have been covered since it took the focus, so
// the list is searched again before the click.
bool FocusNavigator::PressFocused() {
  Selectable* control = focused();
  if (!control) return false;
  std::vector<Selectable*> controls = Reachable();
  if (std::find(controls.begin(), controls.end(), control) == controls.end()) return false;
  control->OnPointerClick();
  return true;
}

void FocusNavigator::Update() {
  const Input* input = runtime().Find<Input>();
  // Without input, or while isOpen says no, neither a move nor a press is handled.
  if (!input || (isOpen && !isOpen())) return;
  // An input field being edited keeps the arrows and Return for its text.
  if (scene().GetSystem<UiSystem>().focused()) return;
  const ButtonStates& keys = input->keys();
  const ButtonStates& pad = input->padButtons();
  int step = 0;
  if (AnyPressed(keys, {"Down", "Right"}) || AnyPressed(pad, {"dpdown", "dpright"})) step = 1;
  if (AnyPressed(keys, {"Up", "Left"}) || AnyPressed(pad, {"dpup", "dpleft"})) step = -1;
  // The stick moves the focus once per push, down or right for the next.
  float along = std::fabs(input->padAxis("lefty")) >= std::fabs(input->padAxis("leftx"))
                    ? input->padAxis("lefty")
                    : input->padAxis("leftx");
  // Reduces the stronger axis to a direction: 0.8 gives 1, -0.3 gives 0, and exactly 0.5 still
  // counts as rest.
  int stick = along > kStickPush ? 1 : along < -kStickPush ? -1 : 0;
  // Only a change of direction steps, so a held stick moves once. Swinging straight from 1 to -1
  // counts as a new push.
  if (stick != stickStep_ && stick != 0) step = stick;
  // Stored at rest too; otherwise a second push the same way would look like the first one still
  // held.
  stickStep_ = stick;
  // The move comes before the press, so when both arrive in one frame the newly focused control is
  // pressed.
  if (step != 0) Move(step);
  if (AnyPressed(keys, {"Return", "Keypad Enter"}) || pad.pressed("a")) PressFocused();
}

// Adds nothing in a raycast-only pass, so the frame cannot catch a press.
void FocusNavigator::Draw(DrawList& list, const DrawContext& context) const {
  Selectable* control = focused();
  if (!control || context.raycastOnly) return;
  PixelRect r = RectOf(*control, context);
  if (r.width <= 0 || r.height <= 0) return;
  // At a view height of 1080 this is 6.48 pixels; below about 333 the floor of 2 pixels takes over
  // and keeps the frame visible.
  float w = std::max(2.0f, context.viewport.height * kFrameWidth);
  float gap = context.viewport.height * kFrameGap;
  // Grows the rectangle outwards by gap plus width on every side, so the frame lies wholly outside
  // the control.
  r = {r.x - gap - w, r.y - gap - w, r.width + 2 * (gap + w), r.height + 2 * (gap + w)};
  // Above everything: the last sorting layer, the highest order.
  DrawKey key{1 << 20, 1 << 20, 0};
  // Two bars span the full width, and the upright ones are shortened by a bar's width at each end,
  // so no corner is covered twice.
  const PixelRect sides[] = {{r.x, r.y, r.width, w},
                             {r.x, r.y + r.height - w, r.width, w},
                             {r.x, r.y + w, w, r.height - 2 * w},
                             {r.x + r.width - w, r.y + w, w, r.height - 2 * w}};
  for (const PixelRect& s : sides) {
    DrawItem& item = list.Add(DrawItem::Kind::Quad, key);
    item.color = kFrameColor;
    item.center = {s.x + s.width * 0.5f, s.y + s.height * 0.5f};
    item.size = {s.width, s.height};
    item.source = this;
  }
}

// If several navigators hold a focus, the last one visited gives the name.
std::string FocusedName(const Scene& scene) {
  std::string name;
  scene.ForEachObject([&](Object& o) {
    if (auto* navigator = o.GetComponent<FocusNavigator>(); navigator && navigator->focused())
      name = navigator->focused()->object().name();
  });
  return name;
}

}  // namespace kubrelo
