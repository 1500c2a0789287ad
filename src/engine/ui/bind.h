// Bind: connects a UI event to a method of a component held by a weak reference. The handler
// does nothing once the component (or its object) is gone, so a control that outlives what it
// drives (a button of a panel kept over a scene change, a handler run while its target is
// being removed) never calls into a dead object.
//
//   Bind(start.onClick, menu, &MenuManager::NewGame);
//   Bind(fx.onValueChanged, menu, &MenuManager::OnFXValueChange);  // the value is not passed
//   Bind(skin.onValueChanged, panel, &DemoPanel::OnSkin);          // the value is passed
#pragma once

#include <tuple>
#include <type_traits>

#include "engine/core/ref.h"
#include "engine/ui/ui_event.h"

namespace kubrelo {

/// Calls target->method on every invocation of the event while the target exists. The method
/// takes either nothing or exactly the event's arguments.
template <class C, class R, class... Params, class... Args>
void Bind(UiEvent<Args...>& event, std::type_identity_t<Ref<C>> target, R (C::*method)(Params...)) {
  static_assert(
      sizeof...(Params) == 0 || std::is_same_v<std::tuple<Params...>, std::tuple<Args...>>,
      "the method takes nothing or the event's arguments");
  event.AddListener([target, method](Args... args) {
    C* c = target.get();
    if (!c) return;
    if constexpr (sizeof...(Params) == 0) {
      (c->*method)();
    } else {
      (c->*method)(args...);
    }
  });
}

/// Calls target->method each time a toggle's event reports it switched on (never when it goes
/// off), while the target exists.
template <class C, class R>
void BindOn(UiEvent<bool>& event, std::type_identity_t<Ref<C>> target, R (C::*method)()) {
  event.AddListener([target, method](bool on) {
    if (C* c = target.get(); c && on) (c->*method)();
  });
}

}  // namespace kubrelo
