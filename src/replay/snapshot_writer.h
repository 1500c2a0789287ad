// Writes the snapshot file (and the replays folder) away from the frame: compressing the recording
// so far and a durable atomic write (which waits for the disk, tens of milliseconds on a slow one)
// would hold up the game at every turn. The newest request wins: a snapshot not yet written when a
// newer one (or a removal) comes is dropped.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "replay/recording.h"

namespace kubrelo {

class SnapshotWriter {
 public:
  explicit SnapshotWriter(std::string path);
  ~SnapshotWriter();
  SnapshotWriter(const SnapshotWriter&) = delete;
  SnapshotWriter& operator=(const SnapshotWriter&) = delete;

  /// Replaces the file with the recording `make` gives (made, encoded and written atomically on
  /// the writer's thread, later; never made when a newer request comes first).
  void Write(std::function<Recording()> make);
  /// Removes the file (later, after any write asked for before).
  void Remove();
  /// Runs other file work on the writer's thread, in the order asked (a game kept in the
  /// replays folder at its end); the task returns a failure's reason, or "".
  void Post(std::function<std::string()> task);
  /// Waits until everything asked for is done; returns the reasons of failed writes since the
  /// last call.
  std::vector<std::string> Flush();

 private:
  struct Job {
    bool remove = false;
    std::function<Recording()> make;
  };
  void Run();
  /// Does the next thing asked for (the lock held on entry and on return); false when none is.
  bool RunOne(std::unique_lock<std::mutex>& lock);
  /// Without a writer thread (a browser page built without threads): does everything now.
  void RunInline();

  std::string path_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::optional<Job> next_;
  std::deque<std::function<std::string()>> tasks_;
  bool busy_ = false;
  bool stopping_ = false;
  std::vector<std::string> errors_;
  std::thread thread_;
};

}  // namespace kubrelo
