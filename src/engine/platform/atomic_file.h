// Whole-file reads and writes that a crash cannot corrupt. WriteFileAtomically writes the bytes
// to a temporary file beside the target (the target's name plus ".tmp"), flushes it to the disk,
// renames it over the target and flushes the directory, so that at any moment (a crash, a kill,
// a power cut) the target holds either its old content or the new content, whole. A failure
// removes the temporary file and leaves the target as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kubrelo {

/// The outcome of a file operation: ok, or a message with the path and the system's reason.
struct FileResult {
  bool ok = true;
  std::string error;

  static FileResult Ok() { return {}; }
  static FileResult Failed(std::string error) { return {false, std::move(error)}; }
  explicit operator bool() const { return ok; }
};

/// Replaces the file at `path` with `bytes` as described above.
FileResult WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

/// Reads the whole file into *out; fails for a file larger than maxBytes (without reading it)
/// and for anything that is not a regular file.
FileResult ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out);

/// Renames `path` to the first free name `path + suffix + "-N"` (N = 1, 2, ...), never replacing
/// an existing file; *newPath receives the name used.
FileResult MoveAside(const std::string& path, const std::string& suffix, std::string* newPath);

/// Creates the directory and its missing parents.
FileResult MakeDirectories(const std::string& path);

/// Runs `listener` after each file WriteFileAtomically replaced or MoveAside kept, once the
/// change is on the disk (the browser build then copies its files into the page's persistent
/// storage). One listener a process; an empty one removes it.
void SetFileChangeListener(std::function<void()> listener);

}  // namespace kubrelo
