// Whole-file reads and writes that a crash cannot corrupt. WriteFileAtomically writes the bytes
// to a temporary file beside the target (the target's name, ".tmp-" and a suffix of its own,
// created exclusively so that no file left in the way can stop a save), flushes it to the disk,
// renames it over the target and flushes the directory, so that at any moment (a crash, a kill,
// a power cut) the target holds either its old content or the new content, whole. A failure
// removes the temporary file and leaves the target as it was. A target that is a symbolic link
// is written where the link points, so the link stays a link.
//
// Reads never wait: a file is opened without blocking and read only when it is a regular file,
// so a FIFO or a device in a file's place is refused at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace kubrelo {

/// The outcome of a file operation: ok, or a message with the path and the system's reason;
/// errorNumber() is the system's error number of a failed call (ENOENT, EACCES, ...), EFBIG for
/// a file larger than the read allows, ENODEV for something that is not a regular file.
using FileResult = Result<void>;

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

/// The path a write to `path` replaces: `path` itself, or the end of its chain of symbolic links.
std::string WriteTargetOf(const std::string& path);

/// Removes the temporary files that writes of `path` left behind when they were interrupted
/// (the old fixed name `path + ".tmp"` and the `path + ".tmp-*"` ones); an empty directory of
/// that name goes too, anything else is left. The number removed.
int RemoveStaleTemporaryFiles(const std::string& path);

/// Runs `listener` after each file WriteFileAtomically replaced or MoveAside kept, once the
/// change is on the disk (the browser build then copies its files into the page's persistent
/// storage). One listener a process; an empty one removes it.
void SetFileChangeListener(std::function<void()> listener);

}  // namespace kubrelo
