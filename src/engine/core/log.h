// The runtime's log: plain lines, some of them warnings (something the player or the maintainer
// should know went wrong). Every line goes to an optional file, to the kept history, and to every
// subscriber (the on-screen log mirror subscribes while it is enabled); standard error gets every
// line, only the warnings (each text once), or nothing. The history in memory is a bounded tail
// of the latest lines, so a run that logs without end cannot fill the memory; with KeepEveryLine
// the older lines go to an unnamed temporary file instead, and everyLine() (the state dump) still
// has them all.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kubrelo {

class Log {
 public:
  using Subscriber = std::function<void(const std::string& line, const std::string& trace)>;

  void Write(std::string_view line);
  /// A line that says something went wrong.
  void Warn(std::string_view line);
  /// A warning written only the first time this log is given its text (a setting or a service
  /// that is missing is said once a run, not at every use). True when it was written.
  bool WarnOnce(std::string_view line);

  enum class Echo : uint8_t { All, WarningsOnce, None };

  /// Adds a subscriber that receives every later line; returns the token to unsubscribe with.
  uint64_t Subscribe(Subscriber subscriber);
  void Unsubscribe(uint64_t token);
  size_t subscriberCount() const { return subscribers_.size(); }

  /// The lines kept in memory, oldest first: every line, up to the last kTailLines at least.
  const std::vector<std::string>& lines() const { return lines_; }
  /// Every line written so far, oldest first: the spilled ones (KeepEveryLine) and the tail.
  std::vector<std::string> everyLine() const;
  /// Lines written but no longer kept anywhere (without KeepEveryLine, or when it failed).
  uint64_t droppedLines() const { return dropped_; }
  /// From now on, lines that leave the tail go to an unnamed temporary file; false when none
  /// can be made (they are then dropped, and counted).
  bool KeepEveryLine();

  /// The tail kept in memory: at least this many lines, at most twice as many.
  static constexpr size_t kTailLines = 10000;

  Log() = default;
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;
  ~Log();

  /// Forgets the kept history (a replay starts with the history of the run it replays).
  void ClearHistory() { lines_.clear(); }

  void SetEchoToStderr(bool echo) { echo_ = echo ? Echo::All : Echo::None; }
  void SetEcho(Echo echo) { echo_ = echo; }
  /// Also appends every line to this file; false when it cannot be opened.
  bool OpenFile(const std::string& path);

 private:
  struct Entry {
    uint64_t token;
    Subscriber fn;
  };
  void Trim();

  std::vector<std::string> lines_;
  std::FILE* spill_ = nullptr;
  uint64_t dropped_ = 0;
  std::vector<Entry> subscribers_;
  uint64_t nextToken_ = 1;
  void Add(std::string_view line, bool warning);
  Echo echo_ = Echo::All;
  std::set<std::string, std::less<>> warned_;    // echoed to standard error
  std::set<std::string, std::less<>> onceOnly_;  // written by WarnOnce
  std::ofstream file_;
};

}  // namespace kubrelo
