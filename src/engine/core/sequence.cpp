/*
 * Drives coroutines through game time: a co_await goes through an await_transform that writes what
 * is awaited into the coroutine's SequenceTask, and two passes, one for physics steps and one for
 * frames, later compare that record with the runtime's clock. Start ties a task to its coroutine
 * and runs it to its first wait; Resume carries it on to the next wait or its end. Ending or
 * stopping sets a flag, and DestroyStopped frees flagged coroutines when passDepth_ is zero.
 */
#include "engine/core/sequence.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace kubrelo {

namespace {
// Float durations (0.4f is 0.4000000059...) must not miss the frame that reaches them.
constexpr double kTimeTolerance = 1e-5;

const Time& ClockOf(const SequenceTask* task) {
  return task->scene->runtime().time();
}
}  // namespace

std::suspend_always Seq::promise_type::await_transform(WaitSeconds wait) {
  const Time& t = ClockOf(task);
  task->wait = WaitKind::Seconds;
  // A wait of 0.4f begun at time 1.0 gives about 1.400000006, which a frame at 1.4 meets once
  // kTimeTolerance is added.
  task->resumeAt = t.time + static_cast<double>(wait.seconds);
  // Holds a wait of zero or negative seconds until a later frame, since the frame pass skips tasks
  // whose mark is not below frameCount.
  task->frameMark = t.frameCount;
  return {};
}

std::suspend_always Seq::promise_type::await_transform(WaitPhysicsStep) {
  task->wait = WaitKind::PhysicsStep;
  task->stepMark = ClockOf(task).physicsStepCount;
  return {};
}

std::suspend_always Seq::promise_type::await_transform(WaitFrame) {
  task->wait = WaitKind::Frame;
  task->frameMark = ClockOf(task).frameCount;
  return {};
}

void Seq::promise_type::WaitForCondition(std::function<bool()> condition) {
  task->wait = WaitKind::Until;
  task->condition = std::move(condition);
  task->frameMark = ClockOf(task).frameCount;
}

SequenceScheduler::~SequenceScheduler() {
  Clear();
}

void SequenceScheduler::Start(Component& owner, std::string name, Seq seq) {
  if (scene_.unloading()) return;  // the sequence is destroyed with `seq`
  Seq::Handle handle = seq.Release();
  if (!handle) return;
  auto task = std::make_unique<SequenceTask>();
  task->owner = &owner;
  task->name = std::move(name);
  task->handle = handle;
  task->scene = &scene_;
  // await_transform writes through this pointer, so it must be set before the first resume.
  handle.promise().task = task.get();
  // Taken before the move; the task keeps its address even if the sequence starts others and
  // tasks_ reallocates.
  SequenceTask& ref = *task;
  tasks_.push_back(std::move(task));
  Resume(ref);
}

void SequenceScheduler::Resume(SequenceTask& task) {
  task.wait = WaitKind::None;
  task.handle.resume();
  // final_suspend suspends, so the finished frame still exists here and its promise can be read.
  if (task.handle.done()) {
    // Set before the rethrow, so a sequence that threw is collected like one that returned.
    task.stopped = true;
    if (auto error = task.handle.promise().error) std::rethrow_exception(error);
  }
}

void SequenceScheduler::Stop(const Component& owner, std::string_view name) {
  for (auto& t : tasks_)
    if (t->owner == &owner && t->name == name) t->stopped = true;
}

void SequenceScheduler::StopAll(const Component& owner) {
  for (auto& t : tasks_)
    if (t->owner == &owner) t->stopped = true;
}

int SequenceScheduler::Count(const Component& owner, std::string_view name) const {
  return static_cast<int>(std::count_if(tasks_.begin(), tasks_.end(), [&](const auto& t) {
    return !t->stopped && t->owner == &owner && t->name == name;
  }));
}

int SequenceScheduler::Count(const Component& owner) const {
  return static_cast<int>(std::count_if(tasks_.begin(), tasks_.end(), [&](const auto& t) {
    return !t->stopped && t->owner == &owner;
  }));
}

int SequenceScheduler::LiveCount() const {
  return static_cast<int>(
      std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->stopped; }));
}

// Counts a resume pass for as long as it runs, however it ends: a sequence's exception leaves the
// pass through Resume, and a depth left raised would keep stopped sequences for good.
class SequenceScheduler::PassScope {
 public:
  explicit PassScope(int& depth) : depth_(depth) { ++depth_; }
  ~PassScope() { --depth_; }
  PassScope(const PassScope&) = delete;
  PassScope& operator=(const PassScope&) = delete;

 private:
  int& depth_;
};

void SequenceScheduler::ResumePhysicsWaiters() {
  {
    // The inner block lowers the depth before DestroyStopped, which would otherwise return without
    // freeing.
    PassScope pass(passDepth_);
    ResumePhysicsWaitersInPass();
  }
  DestroyStopped();
}

void SequenceScheduler::ResumePhysicsWaitersInPass() {
  uint64_t step = scene_.runtime().time().physicsStepCount;
  // Only the sequences that existed when the pass began; later ones already ran to their wait.
  size_t count = tasks_.size();
  for (size_t i = 0; i < count; ++i) {
    // An index and a reference to the task itself survive a Start during Resume, which may
    // reallocate tasks_.
    SequenceTask& t = *tasks_[i];
    if (!t.stopped && t.wait == WaitKind::PhysicsStep && t.stepMark < step) Resume(t);
  }
}

void SequenceScheduler::ResumeFrameWaiters() {
  {
    PassScope pass(passDepth_);
    ResumeFrameWaitersInPass();
  }
  DestroyStopped();
}

void SequenceScheduler::ResumeFrameWaitersInPass() {
  const Time& clock = scene_.runtime().time();
  size_t count = tasks_.size();
  for (size_t i = 0; i < count; ++i) {
    SequenceTask& t = *tasks_[i];
    // A wait begun in frame 7 is first examined in frame 8.
    if (t.stopped || t.frameMark >= clock.frameCount) continue;
    bool due = false;
    switch (t.wait) {
      case WaitKind::Frame:
        due = true;
        break;
      case WaitKind::Seconds:
        due = clock.time + kTimeTolerance >= t.resumeAt;
        break;
      case WaitKind::Until:
        due = t.condition();
        break;
      default:
        break;
    }
    // The condition may itself have stopped the sequence, hence the second look at the flag.
    if (due && !t.stopped) Resume(t);
  }
}

void SequenceScheduler::DestroyStopped() {
  if (passDepth_ > 0) return;
  // Stable, so the live tasks keep their start order, which is the order of resumption.
  auto firstDead = std::stable_partition(tasks_.begin(), tasks_.end(),
                                         [](const auto& t) { return !t->stopped; });
  if (firstDead == tasks_.end()) return;
  // The dead leave tasks_ before the first frame is destroyed, so a destructor that calls Start or
  // Stop works on a consistent list.
  std::vector<std::unique_ptr<SequenceTask>> dead(std::make_move_iterator(firstDead),
                                                  std::make_move_iterator(tasks_.end()));
  tasks_.erase(firstDead, tasks_.end());
  // Destroying a frame runs its locals' destructors, which may start or stop other sequences.
  for (auto& t : dead) t->handle.destroy();
}

void SequenceScheduler::Clear() {
  for (auto& t : tasks_) t->stopped = true;
  PassScope pass(passDepth_);  // nothing may resume while frames go
  std::vector<std::unique_ptr<SequenceTask>> all;
  all.swap(tasks_);
  for (auto& t : all) t->handle.destroy();
}

}  // namespace kubrelo
