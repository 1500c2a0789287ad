/*
 * Shares numbered jobs between sleeping helper threads and the caller. Run publishes a job under
 * the mutex, wakes the helpers and works along with them; Work claims numbers through one atomic,
 * without the lock. Run returns once the count of unfinished jobs reaches zero, so the job it
 * points to outlives its use.
 */
#include "engine/render/worker_threads.h"

#include <algorithm>

#ifdef __linux__
#include <sched.h>
#endif

namespace kubrelo {

int UsableCores() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

WorkerThreads::WorkerThreads(int helpers) {
  for (int i = 0; i < helpers; ++i) threads_.emplace_back([this] { Serve(); });
}

WorkerThreads::~WorkerThreads() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Helpers leave only from their wait, so the flag is set under the mutex first; otherwise one
  // could check it, miss the wake-up and block the join.
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerThreads::Run(int count, const std::function<void(int)>& job) {
  if (threads_.empty() || count <= 1) {  // one job: not worth waking the helpers
    for (int i = 0; i < count; ++i) job(i);
    return;
  }
  uint32_t run;
  {
    std::lock_guard lock(mutex_);
    run = ++run_;
    job_ = &job;
    count_ = count;
    unfinished_ = count;
    // The new run starts at job 0: run 3 with two jobs goes from 3:0 to 3:2, where Work stops.
    claim_.store(uint64_t{run} << 32);
  }
  wake_.notify_all();
  Work(run, &job, count);
  std::unique_lock lock(mutex_);
  // Claimed is not finished: the caller may run out of jobs while helpers are still in theirs.
  done_.wait(lock, [&] { return unfinished_ == 0; });
}

void WorkerThreads::Serve() {
  uint32_t seen = 0;
  for (;;) {
    uint32_t run;
    const std::function<void(int)>* job;
    int count;
    {
      std::unique_lock lock(mutex_);
      // Comparing run numbers ignores spurious wake-ups and also catches a run that was published
      // while this helper was still working.
      wake_.wait(lock, [&] { return stopping_ || run_ != seen; });
      if (stopping_) return;
      seen = run = run_;
      job = job_;
      count = count_;
    }
    Work(run, job, count);
  }
}

// The claim holds the run's number beside the next job, so a thread that comes late to a run
// that is over takes nothing from the next one.
void WorkerThreads::Work(uint32_t run, const std::function<void(int)>* job, int count) {
  uint64_t claim = claim_.load();
  for (;;) {
    if (claim >> 32 != run || static_cast<int>(claim & 0xffffffffu) >= count) return;
    // A failed exchange loads the current value into claim, so the next round checks run and count
    // afresh.
    if (!claim_.compare_exchange_weak(claim, claim + 1)) continue;
    (*job)(static_cast<int>(claim & 0xffffffffu));
    {
      std::lock_guard lock(mutex_);
      if (--unfinished_ == 0) done_.notify_one();
    }
    claim = claim_.load();
  }
}

}  // namespace kubrelo
