// UiEvent: the handlers that a scene binds to a control (a button's click, a toggle's or a
// slider's change). Handlers run in the order they were added; one may add or remove handlers
// while the event runs: the change applies from the next time.
#pragma once

#include <functional>
#include <vector>

namespace kubrelo {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) const {
    std::vector<Listener> running = listeners_;
    for (const Listener& l : running) l(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace kubrelo
