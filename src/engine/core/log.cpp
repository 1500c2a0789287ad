#include "engine/core/log.h"

#include <cstdio>

namespace kubrelo {

Log::~Log() {
  if (spill_) std::fclose(spill_);
}

void Log::Write(std::string_view line) {
  Add(line, false);
}

void Log::Warn(std::string_view line) {
  Add(line, true);
}

bool Log::WarnOnce(std::string_view line) {
  if (!onceOnly_.emplace(line).second) return false;
  Add(line, true);
  return true;
}

void Log::Add(std::string_view line, bool warning) {
  lines_.emplace_back(line);
  if (lines_.size() >= 2 * kTailLines) Trim();
  bool echo = echo_ == Echo::All ||
              (echo_ == Echo::WarningsOnce && warning && warned_.emplace(line).second);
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

void Log::Trim() {
  // The oldest half leaves the tail: the copy in memory stays the latest kTailLines at least.
  auto keepFrom = lines_.end() - static_cast<std::ptrdiff_t>(kTailLines);
  for (auto it = lines_.begin(); it != keepFrom; ++it) {
    // Each spilled line is its length, then its bytes: a line may hold any byte.
    uint64_t size = it->size();
    bool spilled = spill_ && std::fwrite(&size, sizeof size, 1, spill_) == 1 &&
                   std::fwrite(it->data(), 1, it->size(), spill_) == it->size();
    if (!spilled) ++dropped_;
  }
  lines_.erase(lines_.begin(), keepFrom);
}

bool Log::KeepEveryLine() {
  if (!spill_) spill_ = std::tmpfile();
  return spill_ != nullptr;
}

std::vector<std::string> Log::everyLine() const {
  std::vector<std::string> all;
  if (spill_) {
    std::fflush(spill_);
    std::rewind(spill_);
    uint64_t size = 0;
    while (std::fread(&size, sizeof size, 1, spill_) == 1) {
      std::string line(size, '\0');
      if (std::fread(line.data(), 1, size, spill_) != size) break;
      all.push_back(std::move(line));
    }
    std::fseek(spill_, 0, SEEK_END);
  }
  all.insert(all.end(), lines_.begin(), lines_.end());
  return all;
}

bool Log::OpenFile(const std::string& path) {
  file_.open(path, std::ios::out | std::ios::trunc);
  return file_.is_open();
}

}  // namespace kubrelo
