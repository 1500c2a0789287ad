/*
 * Passes each line, plain or warning, through one routine that stores it, echoes it to standard
 * error if the mode allows, flushes it to the file if one is open, and then calls the subscribers.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace kubrelo {

void Log::Write(std::string_view line) { Add(line, false); }

void Log::Warn(std::string_view line) { Add(line, true); }

void Log::Add(std::string_view line, bool warning) {
  lines_.emplace_back(line);
  // The text is recorded as seen only for a warning in WarningsOnce mode, because evaluation stops
  // earlier otherwise; a repeat fails to insert and is not echoed.
  bool echo = echo_ == Echo::All || (echo_ == Echo::WarningsOnce && warning && warned_.emplace(line).second);
  if (echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  if (file_.is_open()) file_ << line << '\n' << std::flush;
  // A subscriber may unsubscribe itself (or another) while being told: iterate over a snapshot.
  std::vector<Entry> snapshot = subscribers_;
  for (const Entry& entry : snapshot) entry.fn(lines_.back(), std::string());
}

uint64_t Log::Subscribe(Subscriber subscriber) {
  uint64_t token = nextToken_++;
  subscribers_.push_back({token, std::move(subscriber)});
  return token;
}

void Log::Unsubscribe(uint64_t token) {
  std::erase_if(subscribers_, [token](const Entry& e) { return e.token == token; });
}

bool Log::OpenFile(const std::string& path) {
  file_.open(path, std::ios::out | std::ios::trunc);
  return file_.is_open();
}

}  // namespace kubrelo
