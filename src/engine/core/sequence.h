// Timed sequences: C++20 coroutines that a component starts by name and the scene resumes.
//
//   Seq TouchContol::StartCountDown() {
//     for (int i = 0;; ++i) { ...; co_await WaitPhysicsStep{}; }
//   }
//   StartSequence("StartCountDown", StartCountDown());
//
// A sequence runs at once up to its first wait. The awaiters only record what the sequence waits
// for; the scene's scheduler resumes it in the matching phase of a later step or frame, in the
// order the sequences were started. Stopping marks a sequence; the scheduler destroys marked and
// finished ones after its pass (so a sequence may stop itself), running the destructors of its
// locals. Sequences of a removed object, and all of an unloading scene, are destroyed the same way.
// Routines take their parameters by value: the coroutine frame outlives the call that made it.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kubrelo {

class Component;
class Scene;

/// Waits game time: resumes on the first frame whose time is at or after the start plus seconds.
struct WaitSeconds {
  float seconds;
};
/// Waits for the next physics step to have run (resumes after its contact callbacks).
struct WaitPhysicsStep {};
/// Waits for the next frame.
struct WaitFrame {};
/// Waits until the condition holds; tested once per frame, from the next frame on.
///
/// The condition should capture only plain values (pointers, Refs, numbers): GCC 12 may destroy
/// the temporary of a co_await expression twice, which is harmless only for a temporary that
/// owns nothing. The scheduler keeps its own copy of the condition.
template <class F>
struct WaitUntil {
  F condition;
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;

struct SequenceTask;

/// The return type of a sequence routine.
class Seq {
 public:
  struct promise_type {
    SequenceTask* task = nullptr;
    std::exception_ptr error;

    Seq get_return_object() {
      return Seq(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(WaitSeconds wait);
    std::suspend_always await_transform(WaitPhysicsStep);
    std::suspend_always await_transform(WaitFrame);
    template <class F>
    std::suspend_always await_transform(WaitUntil<F> wait) {
      WaitForCondition(std::function<bool()>(std::move(wait.condition)));
      return {};
    }
    void WaitForCondition(std::function<bool()> condition);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Seq() = default;
  explicit Seq(Handle h) : handle_(h) {}
  Seq(Seq&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Seq& operator=(Seq&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Seq(const Seq&) = delete;
  Seq& operator=(const Seq&) = delete;
  ~Seq() {
    if (handle_) handle_.destroy();
  }

  /// Gives up ownership of the coroutine (the scheduler takes it).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

enum class WaitKind : uint8_t { None, Seconds, PhysicsStep, Frame, Until };

/// One running sequence, owned by the scene's scheduler.
struct SequenceTask {
  Component* owner = nullptr;
  std::string name;
  Seq::Handle handle;
  WaitKind wait = WaitKind::None;
  double resumeAt = 0;     // Seconds: game time to reach
  uint64_t frameMark = 0;  // frame-phase waits: the frame in which the wait began
  uint64_t stepMark = 0;   // PhysicsStep: the step count when the wait began
  std::function<bool()> condition;
  bool stopped = false;
  Scene* scene = nullptr;
};

/// Runs the sequences of one scene, in start order.
class SequenceScheduler {
 public:
  explicit SequenceScheduler(Scene& scene) : scene_(scene) {}
  ~SequenceScheduler();
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  /// Adopts the sequence and runs it up to its first wait.
  void Start(Component& owner, std::string name, Seq seq);
  /// Stops every running sequence of that name on that component, and no others.
  void Stop(const Component& owner, std::string_view name);
  void StopAll(const Component& owner);
  /// Number of live (not stopped, not finished) sequences of the component, by name or all.
  int Count(const Component& owner, std::string_view name) const;
  int Count(const Component& owner) const;
  /// Number of live sequences of every component.
  int LiveCount() const;
  size_t size() const { return tasks_.size(); }

  /// Resumes the sequences that wait for a physics step (after each step's callbacks).
  void ResumePhysicsWaiters();
  /// Resumes the sequences that wait for a frame, for seconds or for a condition.
  void ResumeFrameWaiters();
  /// Destroys the stopped and finished sequences now (outside a resume pass only).
  void DestroyStopped();
  /// Destroys every sequence (scene unload).
  void Clear();

 private:
  class PassScope;
  void Resume(SequenceTask& task);
  void ResumePhysicsWaitersInPass();
  void ResumeFrameWaitersInPass();

  Scene& scene_;
  std::vector<std::unique_ptr<SequenceTask>> tasks_;
  int passDepth_ = 0;
};

}  // namespace kubrelo
