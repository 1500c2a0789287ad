/*
 * Holds the on state of toggles and the rule of their groups. Clicks and SetIsOn go through
 * Toggle::Set, which asks the group before going off and tells it after coming on. The group then
 * writes its members' states directly, without going back through Set.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

namespace kubrelo {

void Toggle::Awake() {
  Selectable::Awake();
  ShowState();
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group()) g->Leave(*this);
}

void Toggle::ShowState() const {
  if (Graphic* mark = graphic.get()) mark->controlAlpha = isOn_ ? 1.0f : 0.0f;
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group()) old->Leave(*this);
  group_.Reset(g);
  if (!g) return;
  g->Join(*this);
  if (isOn_) g->NotifyToggleOn(*this, false);
}

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  ToggleGroup* g = group();
  if (!on && g && !g->allowSwitchOff) {
    int onCount = 0;
    for (const auto& t : g->toggles_) onCount += t && t->isOn_;
    // The count includes this toggle, so 1 means it is the last one on.
    if (onCount <= 1) return;  // the group keeps its one toggle that is on
  }
  isOn_ = on;
  // isOn_ is already set here, so handlers of the toggles going off see the new one on.
  if (on && g) g->NotifyToggleOn(*this, notify);
  ShowState();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick() {
  ToggleGroup* g = group();
  // Asking for true on a toggle that is already on changes nothing and runs no handler.
  SetIsOn(g && !g->allowSwitchOff ? true : !isOn_);
}

bool ToggleGroup::AnyTogglesOn() const {
  return FirstActiveToggle() != nullptr;
}

Toggle* ToggleGroup::FirstActiveToggle() const {
  for (const auto& t : toggles_)
    if (t && t->isOn()) return t.get();
  return nullptr;
}

void ToggleGroup::Join(Toggle& t) {
  for (const auto& r : toggles_)
    if (r.get() == &t) return;
  toggles_.emplace_back(&t);
}

void ToggleGroup::Leave(Toggle& t) {
  // References to toggles that are gone are dropped on the same pass.
  std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.get() == &t; });
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
  // A copy, since a handler may make toggles join or leave while the loop runs.
  std::vector<Ref<Toggle>> members = toggles_;
  for (const auto& r : members) {
    Toggle* t = r.get();
    if (!t || t == &on || !t->isOn_) continue;
    t->isOn_ = false;
    t->ShowState();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::Start() {
  Toggle* first = FirstActiveToggle();
  if (first) {
    NotifyToggleOn(*first, false);
  } else if (!allowSwitchOff) {
    for (const auto& r : toggles_) {
      if (Toggle* t = r.get()) {
        t->isOn_ = true;
        t->ShowState();
        break;
      }
    }
  }
}

void ToggleGroup::OnDestroy() {
  // The toggles may outlive the group; from here on they act as ungrouped ones.
  for (const auto& r : toggles_)
    if (Toggle* t = r.get()) t->group_.Reset();
  toggles_.clear();
}

}  // namespace kubrelo
