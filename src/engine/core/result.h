// Result<T>: a value, or the reason there is none. The runtime's calls that can fail for a reason
// worth telling (a file that cannot be read, a setting file that is not an object, a widget name
// that two objects share) return one of these instead of a null, a bool or an optional beside an
// out-string. The reason is a message for the log or the player, with the system's error number
// when a system call failed (ENOENT, EACCES, ...; 0 otherwise).
//
//   Result<Settings> settings = Settings::Load(path);
//   if (!settings) log.Warn(settings.error());
//   else use(*settings);
//
// A failure is made with Fail("why") (or Fail("why", errno)), which converts to any Result<T>;
// Result<void> is the outcome of a call that returns nothing else, and Ok() its success.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace kubrelo {

/// Why a call failed: the message, and the system's error number when one applies.
struct Failure {
  std::string message;
  int errorNumber = 0;
};

/// A failure for any Result<T>.
inline Failure Fail(std::string message, int errorNumber = 0) {
  return {std::move(message), errorNumber};
}

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value)
      : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit on purpose
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  /// The value; only when ok().
  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  /// The value when ok(), else the fallback.
  T value_or(T fallback) const& { return ok() ? value() : std::move(fallback); }

  /// Why not; empty when ok().
  const std::string& error() const { return ok() ? Empty() : std::get<1>(state_).message; }
  /// The system's error number of a failed system call; 0 when ok() or when none applies.
  int errorNumber() const { return ok() ? 0 : std::get<1>(state_).errorNumber; }
  /// The failure, to pass on as another Result's; only when !ok().
  const Failure& failure() const {
    assert(!ok());
    return std::get<1>(state_);
  }

 private:
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  std::variant<T, Failure> state_;
};

/// The outcome of a call that has nothing to return but its success.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure)
      : failed_(true), failure_(std::move(failure)) {}  // NOLINT: implicit on purpose

  /// Success.
  static Result Ok() { return {}; }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return failure_.message; }
  int errorNumber() const { return failure_.errorNumber; }
  const Failure& failure() const {
    assert(!ok());
    return failure_;
  }

 private:
  bool failed_ = false;
  Failure failure_;
};

inline Result<void> Ok() {
  return {};
}

}  // namespace kubrelo
