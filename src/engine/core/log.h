// The runtime's log: plain lines, some of them warnings (something the player or the maintainer
// should know went wrong). Every line goes to an optional file, to the kept history that the
// state dump reports, and to every subscriber (the on-screen log mirror subscribes while it is
// enabled); standard error gets every line, only the warnings (each text once), or nothing.
#pragma once

#include <cstdint>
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

  enum class Echo : uint8_t { All, WarningsOnce, None };

  /// Adds a subscriber that receives every later line; returns the token to unsubscribe with.
  uint64_t Subscribe(Subscriber subscriber);
  void Unsubscribe(uint64_t token);
  size_t subscriberCount() const { return subscribers_.size(); }

  /// Every line written so far, oldest first.
  const std::vector<std::string>& lines() const { return lines_; }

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
  std::vector<std::string> lines_;
  std::vector<Entry> subscribers_;
  uint64_t nextToken_ = 1;
  void Add(std::string_view line, bool warning);
  Echo echo_ = Echo::All;
  std::set<std::string, std::less<>> warned_;
  std::ofstream file_;
};

}  // namespace kubrelo
