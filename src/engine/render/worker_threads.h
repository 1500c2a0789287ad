// WorkerThreads: a few threads that share one piece of work with the thread that asks for it,
// as numbered jobs taken one at a time, and return when all are done. Building a frame's draw
// list uses them; the number of threads follows the cores the process may run on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kubrelo {

/// The cores this process may run on (taskset, cgroups' cpusets), not the machine's count: two
/// allowed cores get two threads, not eight fighting over them.
int UsableCores();

class WorkerThreads {
 public:
  /// helpers threads beside the calling one (0: every job runs on the calling thread).
  explicit WorkerThreads(int helpers);
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  /// The threads that take jobs: the helpers and the calling thread.
  int threads() const { return static_cast<int>(threads_.size()) + 1; }
  /// Runs job(0) .. job(count - 1), on the helpers and on the calling thread; returns when all
  /// ran. Not to be called from two threads at once.
  void Run(int count, const std::function<void(int)>& job);

 private:
  void Serve();
  void Work(uint32_t run, const std::function<void(int)>* job, int count);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* job_ = nullptr;
  int count_ = 0, unfinished_ = 0;
  uint32_t run_ = 0;
  std::atomic<uint64_t> claim_{0};  // run << 32 | the next job
  bool stopping_ = false;
};

}  // namespace kubrelo
