/*
 * Does file work for one snapshot path, and tasks given to it, on a thread of its own where
 * threads exist. Write and Remove fill a single slot, in which a newer request replaces a waiting
 * one, while Post adds to a queue. RunOne takes one piece of work at a time, and Flush waits until
 * nothing is left and hands over the errors. One mutex guards the slot, the queue, the errors and
 * the flags.
 */
#include "replay/snapshot_writer.h"

#include <filesystem>

#include "engine/platform/atomic_file.h"

namespace kubrelo {

// A browser page built without threads does the work at once, on the game's thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWriterThread = false;
#else
constexpr bool kWriterThread = true;
#endif

SnapshotWriter::SnapshotWriter(std::string path) : path_(std::move(path)) {
  // Started in the body, when the members are already initialised, because Run uses them at once.
  if (kWriterThread) thread_ = std::thread([this] { Run(); });
}

SnapshotWriter::~SnapshotWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SnapshotWriter::RunInline() {
  if (kWriterThread) return;
  std::unique_lock lock(mutex_);
  while (RunOne(lock)) {
  }
}

void SnapshotWriter::Write(std::function<Recording()> make) {
  {
    std::lock_guard lock(mutex_);
    next_ = Job{false, std::move(make)};
  }
  wake_.notify_all();
  RunInline();
}

void SnapshotWriter::Remove() {
  {
    std::lock_guard lock(mutex_);
    next_ = Job{true, {}};
  }
  wake_.notify_all();
  RunInline();
}

void SnapshotWriter::Post(std::function<std::string()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_all();
  RunInline();
}

std::vector<std::string> SnapshotWriter::Flush() {
  std::unique_lock lock(mutex_);
  // busy_ is needed as well: work in progress has already left the slot or the queue.
  idle_.wait(lock, [this] { return !next_ && tasks_.empty() && !busy_; });
  return std::exchange(errors_, {});
}

void SnapshotWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Whatever is asked for before stopping is still done: a run that ends keeps its snapshot.
    wake_.wait(lock, [this] { return next_ || !tasks_.empty() || stopping_; });
    // RunOne returns false only when nothing waits, which after this wait means that stopping_ is
    // set.
    if (!RunOne(lock)) return;
  }
}

bool SnapshotWriter::RunOne(std::unique_lock<std::mutex>& lock) {
  if (!next_ && tasks_.empty()) return false;
  std::string error;
  busy_ = true;
  // Queued tasks go before the snapshot.
  if (!tasks_.empty()) {
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    // The lock is released while the work runs, so the game's thread can post more without waiting
    // for it.
    lock.unlock();
    error = task();
    lock.lock();
    busy_ = false;
    if (!error.empty()) errors_.push_back(error);
    idle_.notify_all();
    return true;
  }
  Job job = std::move(*next_);
  next_.reset();
  lock.unlock();
  if (job.remove) {
    std::error_code ec;
    // A snapshot that is already gone is not an error.
    std::filesystem::remove(path_, ec);
  } else if (FileResult written = WriteFileAtomically(path_, EncodeRecording(job.make(), true));
             !written) {
    error = written.error();
  }
  lock.lock();
  busy_ = false;
  if (!error.empty()) errors_.push_back(error);
  idle_.notify_all();
  return true;
}

}  // namespace kubrelo
