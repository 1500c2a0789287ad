/*
 * Maps file names to paths in one data directory and hands the file work to the functions of
 * atomic_file.h. The directory string is the only state, and file operations build their path with
 * PathOf. Cleanup and moving aside first resolve that path with WriteTargetOf.
 */
#include "engine/platform/storage.h"

#include <sys/stat.h>

#include <cstdlib>

namespace kubrelo {

Storage::Storage(std::string dataDirectory) : dataDirectory_(std::move(dataDirectory)) {
  while (dataDirectory_.size() > 1 && dataDirectory_.back() == '/') dataDirectory_.pop_back();
}

std::string Storage::PathOf(std::string_view fileName) const {
  // The constructor leaves the root's slash in place, so "save" there becomes "/save", not
  // "//save".
  if (dataDirectory_.ends_with('/')) return dataDirectory_ + std::string(fileName);  // "/"
  return dataDirectory_ + "/" + std::string(fileName);
}

bool Storage::Exists(std::string_view fileName) const {
  struct stat info {};
  // lstat looks at the name itself; only a link needs the second, following stat. Any lstat
  // failure counts as absent.
  if (::lstat(PathOf(fileName).c_str(), &info) != 0) return false;
  return !S_ISLNK(info.st_mode) || ::stat(PathOf(fileName).c_str(), &info) == 0;
}

int Storage::RemoveStaleTemporaryFiles(std::string_view fileName) const {
  return kubrelo::RemoveStaleTemporaryFiles(WriteTargetOf(PathOf(fileName)));
}

FileResult Storage::Read(std::string_view fileName, size_t maxBytes,
                         std::vector<uint8_t>* out) const {
  return ReadWholeFile(PathOf(fileName), maxBytes, out);
}

FileResult Storage::WriteAtomically(std::string_view fileName,
                                    std::span<const uint8_t> bytes) const {
  // A failure to make the directory is returned before any write is tried.
  if (FileResult made = MakeDirectories(dataDirectory_); !made) return made;
  return WriteFileAtomically(PathOf(fileName), bytes);
}

FileResult Storage::MoveAside(std::string_view fileName, const std::string& suffix,
                              std::string* newPath) const {
  // A linked file is kept beside what the link points to, so the link stays for the next write.
  return kubrelo::MoveAside(WriteTargetOf(PathOf(fileName)), suffix, newPath);
}

std::string Storage::DefaultDataDirectory() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative or empty values are skipped: XDG_DATA_HOME=data with HOME=/home/u gives
  // /home/u/.local/share/kubrelo.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/kubrelo";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/kubrelo";
  return "kubrelo-data";
}

}  // namespace kubrelo
