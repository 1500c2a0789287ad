// Ref<T>: a weak reference to an object or to a component, held across frames. It reads as null
// once the object (the component's owner) has been removed, so a stale reference never dangles.
#pragma once

#include <type_traits>

#include "engine/core/object.h"

namespace kubrelo {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}              // NOLINT: null converts
  Ref(T* target) { Reset(target); }   // NOLINT: a live pointer converts
  Ref(T& target) { Reset(&target); }  // NOLINT

  void Reset(T* target = nullptr) {
    ptr_ = target;
    if (!target) {
      id_ = {};
    } else if constexpr (std::is_base_of_v<Object, T>) {
      id_ = target->id();
    } else {
      id_ = target->object().id();
    }
  }

  /// The target, or null once it (or its owner) is gone.
  T* get() const { return object_table::Get(id_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const Ref& r, std::nullptr_t) { return r.get() == nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

 private:
  ObjectId id_;
  T* ptr_ = nullptr;
};

}  // namespace kubrelo
