/*
 * Keeps recordings in one folder, as numbered game files and a copy of the best game. NewGameFile
 * hands out a name when a game starts, and Store later writes the recording under it, compares it
 * with the best one and trims the folder. The numbers in the names are the only record of age:
 * GameFiles sorts by them, and both the next number and the order of deletion follow from that.
 */
#include "replay/replay_store.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/platform/atomic_file.h"

namespace kubrelo {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBestFile = "best.krec";

// The number of "game-NNNNNN.krec", or -1 for another name.
long GameNumber(const std::string& name) {
  // Five characters, six digits and five characters make 16: "game-000042.krec" gives 42.
  // "best.krec" gives -1, which keeps it out of GameFiles and so out of reach of Trim.
  if (name.size() != 16 || name.rfind("game-", 0) != 0 || name.substr(11) != ".krec") return -1;
  long n = 0;
  for (char c : name.substr(5, 6)) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

int StageOf(const Recording& r) {
  const auto& stage = r.trailer["stage"];
  return stage.is_number_integer() ? stage.get<int>() : -1;
}

}  // namespace

ReplayStore::ReplayStore(std::string dataDirectory)
    : folder_(std::move(dataDirectory) + "/replays") {}

std::vector<std::string> ReplayStore::GameFiles() const {
  std::vector<std::pair<long, std::string>> found;
  std::error_code ec;
  // The error code replaces exceptions: a folder that does not exist yet gives an empty list.
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (long n = GameNumber(name); n >= 0) found.emplace_back(n, name);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& [n, name] : found) names.push_back(name);
  return names;
}

std::string ReplayStore::NewGameFile() {
  std::vector<std::string> games = GameFiles();
  // Looks at the disk and at the last number given. With 41 the newest file and 42 handed out but
  // not yet written, the next is 43.
  long next = std::max(games.empty() ? 0 : GameNumber(games.back()), lastGiven_) + 1;
  if (next > 999999) next = 1;
  lastGiven_ = next;
  char name[32];
  std::snprintf(name, sizeof name, "game-%06ld.krec", next);
  return name;
}

bool ReplayStore::Store(const std::string& fileName, const Recording& recording,
                        std::string* error) {
  if (FileResult made = MakeDirectories(folder_); !made) {
    *error = made.error();
    return false;
  }
  std::vector<uint8_t> bytes = EncodeRecording(recording);
  if (FileResult written = WriteFileAtomically(folder_ + "/" + fileName, bytes); !written) {
    *error = written.error();
    return false;
  }
  std::string ignored;
  std::string best = folder_ + "/" + kBestFile;
  auto current = ReadRecordingFile(best, &ignored);
  // A best file that is missing or cannot be read is replaced by this game. At an equal stage the
  // earlier best stays.
  if (!current || StageOf(recording) > StageOf(*current)) {
    if (FileResult written = WriteFileAtomically(best, bytes); !written) {
      *error = written.error();
      return false;
    }
  }
  Trim();
  return true;
}

void ReplayStore::Trim() const {
  std::vector<std::string> games = GameFiles();
  std::error_code ec;
  auto sizeOf = [&](const std::string& name) {
    uintmax_t s = fs::file_size(folder_ + "/" + name, ec);
    return ec ? 0 : s;
  };
  // The best game counts towards the total but is never dropped, so a large one leaves less room
  // for the others.
  uintmax_t total = sizeOf(kBestFile);
  for (const std::string& g : games) total += sizeOf(g);
  size_t drop = 0;
  // Stops before the last file, so the newest game stays even when the total is too large. With 22
  // games the two oldest go, and more only if the bytes demand it.
  while (drop + 1 < games.size() &&
         (games.size() - drop > static_cast<size_t>(kKeptGames) || total > kMaxTotalBytes)) {
    // The size has to be taken before the file is removed.
    total -= sizeOf(games[drop]);
    fs::remove(folder_ + "/" + games[drop], ec);
    ++drop;
  }
}

}  // namespace kubrelo
