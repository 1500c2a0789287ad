// The runtime's log: plain lines with no levels. Every line goes to standard error (unless
// silenced), to an optional file, to the kept history that the state dump reports, and to every
// subscriber (the on-screen log mirror subscribes while it is enabled).
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kubrelo {

class Log {
 public:
  using Subscriber = std::function<void(const std::string& line, const std::string& trace)>;

  void Write(std::string_view line);

  /// Adds a subscriber that receives every later line; returns the token to unsubscribe with.
  uint64_t Subscribe(Subscriber subscriber);
  void Unsubscribe(uint64_t token);
  size_t subscriberCount() const { return subscribers_.size(); }

  /// Every line written so far, oldest first.
  const std::vector<std::string>& lines() const { return lines_; }

  /// Forgets the kept history (a replay starts with the history of the run it replays).
  void ClearHistory() { lines_.clear(); }

  void SetEchoToStderr(bool echo) { echo_ = echo; }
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
  bool echo_ = true;
  std::ofstream file_;
};

}  // namespace kubrelo
