/*
 * Replaces, reads, renames and cleans up files through POSIX calls, and hands failures back as
 * FileResult messages. A write resolves links first, fills a temporary file beside the real
 * target, syncs and closes it, and only then renames it; a rename before the sync could expose a
 * name whose bytes are not yet on the disk. The cleanup finds leftovers by the same name pattern
 * the writer uses. One process-wide listener is told after a successful replacement or move.
 */
#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

namespace kubrelo {

namespace {

// A function-local static is built on first use, so the listener can be set or read even while
// other static objects are still being constructed. No lock guards it: set it before other threads
// write files.
std::function<void()>& ChangeListener() {
  static std::function<void()> listener;
  return listener;
}

void ReportChange() {
  // Calling an empty std::function throws, so with no listener set this does nothing.
  if (ChangeListener()) ChangeListener()();
}

FileResult SystemFailure(const std::string& what, const std::string& path, int error) {
  return Fail(what + " " + path + ": " + std::strerror(error), error);
}

// Shared by TemporaryName and RemoveStaleTemporaryFiles. If the two disagreed, interrupted writes
// would leave files that the cleanup does not recognise.
constexpr const char* kTemporaryMark = ".tmp";

// A name for the temporary file that no other write (of this process or another) is using:
// the process id, a counter and a random number.
std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  static const unsigned long salt = std::random_device{}();
  // The longest suffix is 49 characters with 64-bit longs (20 for the id, 10 for the counter, 16
  // hex digits, three dashes), so it is not cut short.
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, "-%ld-%u-%lx", static_cast<long>(::getpid()), counter++,
                salt ^ (static_cast<unsigned long>(counter) * 2654435761UL));
  // The name extends the full target path, which keeps both files in one directory; rename()
  // cannot cross file systems.
  return path + kTemporaryMark + suffix;
}

// "save.dat" gives ".", "/save.dat" gives "/" and "/a/save.dat" gives "/a".
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write() may accept fewer bytes than asked, so each round continues after those already
    // taken. On failure errno is left for the caller to report.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable. File systems that cannot sync a directory say EINVAL; the
// rename has still happened, so that is not a failure of the write.
void SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string WriteTargetOf(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    // A name that does not exist also ends the walk, so a write through a dangling link creates
    // the file the link points to.
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
    // The extra byte reveals truncation: a 5-byte target gets a 6-byte buffer, and a result of 6
    // would mean the link has changed since lstat. Some file systems report size 0 for links,
    // hence the 255.
    std::vector<char> target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size()) return at;
    std::string next(target.data(), static_cast<size_t>(n));
    // A relative target counts from the folder of the link, not the working folder: "/a/link"
    // pointing to "b" leads to "/a/b".
    at = next.starts_with('/') ? next : DirectoryOf(at) + "/" + next;
  }
  return at;  // a loop of links: the write fails on it and says so
}

FileResult WriteFileAtomically(const std::string& linkOrPath, std::span<const uint8_t> bytes) {
  const std::string path = WriteTargetOf(linkOrPath);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = TemporaryName(path);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    // Only a name already taken is worth another attempt; an error such as a missing folder would
    // repeat with each new name.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return SystemFailure("cannot create", temp, errno);
  if (!WriteAll(fd, bytes)) {
    // Saved at once, because close() and unlink() may overwrite errno before the message is built.
    int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return SystemFailure("cannot write", temp, error);
  }
  if (::fsync(fd) != 0) {
    int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return SystemFailure("cannot flush", temp, error);
  }
  // Some file systems report a write error only at close, so the target is not touched until this
  // has succeeded.
  if (::close(fd) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    return SystemFailure("cannot close", temp, error);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    return SystemFailure("cannot replace", path, error);
  }
  SyncDirectory(DirectoryOf(path));
  ReportChange();
  return Ok();
}

FileResult ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out) {
  // Without blocking: opening a FIFO would otherwise wait for a writer that never comes.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return SystemFailure("cannot open", path, errno);
  struct stat info {};
  // Examines the open descriptor rather than the path, so the file checked is the one read even if
  // the name is replaced in between.
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    return SystemFailure("cannot examine", path, error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return Fail(path + " is not a regular file", ENODEV);
  }
  // The limit is inclusive: a file of exactly maxBytes is read.
  if (static_cast<uint64_t>(info.st_size) > maxBytes) {
    ::close(fd);
    return Fail(path + " is " + std::to_string(info.st_size) + " bytes, more than the " +
                    std::to_string(maxBytes) + " allowed",
                EFBIG);
  }
  // Earlier failures leave *out as it was; one during the loop below leaves the part read so far.
  out->clear();
  // Read to the end rather than trust the size: the file may change while it is read.
  uint8_t buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      return SystemFailure("cannot read", path, error);
    }
    if (n == 0) break;
    // Checked before the insert, so *out never holds more than maxBytes even when the file grows
    // after fstat.
    if (out->size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      return Fail(
          path + " grew past the " + std::to_string(maxBytes) + " bytes allowed while it was read",
          EFBIG);
    }
    out->insert(out->end(), buffer, buffer + n);
  }
  ::close(fd);
  return Ok();
}

// With suffix ".bad", "save.dat" becomes "save.dat.bad-1", or "-2" if that name is taken. *newPath
// is written only on success.
FileResult MoveAside(const std::string& path, const std::string& suffix, std::string* newPath) {
  for (int n = 1; n <= 10000; ++n) {
    std::string candidate = path + suffix + "-" + std::to_string(n);
    // link() never replaces an existing name, so an older kept file is never lost; a file
    // system without hard links gets a plain rename to a name that was free a moment ago.
    if (::link(path.c_str(), candidate.c_str()) == 0) {
      ::unlink(path.c_str());
      *newPath = candidate;
      ReportChange();
      return Ok();
    }
    int error = errno;
    if (error == EEXIST) continue;
    if (error == EPERM || error == EMLINK || error == ENOTSUP || error == EXDEV) {
      struct stat info {};
      // lstat, not stat, so that a dangling link also counts as a taken name.
      if (::lstat(candidate.c_str(), &info) == 0) continue;
      if (::rename(path.c_str(), candidate.c_str()) == 0) {
        *newPath = candidate;
        ReportChange();
        return Ok();
      }
      error = errno;
    }
    return SystemFailure("cannot rename", path, error);
  }
  return Fail("no free name to keep " + path + " under", EEXIST);
}

FileResult MakeDirectories(const std::string& path) {
  std::error_code ec;
  // The error_code overload reports a failure as a value instead of throwing; a directory that
  // already exists is no error.
  std::filesystem::create_directories(path, ec);
  if (ec) return Fail("cannot create the directory " + path + ": " + ec.message(), ec.value());
  return Ok();
}

// Matches by name alone, without looking at the process id, so it must not run while a write of
// the same path is under way: that write's temporary file would go too.
int RemoveStaleTemporaryFiles(const std::string& path) {
  const std::string dir = DirectoryOf(path);
  const std::string base =
      path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  const std::string oldName = base + kTemporaryMark;
  // The dash keeps unrelated names out: "save.dat.tmp-12-0-a" matches, "save.dat.tmpl" does not.
  const std::string prefix = oldName + "-";
  DIR* listing = ::opendir(dir.c_str());
  if (!listing) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(listing)) {
    std::string name = entry->d_name;
    if (name != oldName && !name.starts_with(prefix)) continue;
    std::string full = dir + "/" + name;
    struct stat info {};
    if (::lstat(full.c_str(), &info) != 0) continue;
    // rmdir() refuses a directory with content, which therefore stays and is not counted.
    bool gone = S_ISDIR(info.st_mode) ? ::rmdir(full.c_str()) == 0 : ::unlink(full.c_str()) == 0;
    if (gone) ++removed;
  }
  ::closedir(listing);
  return removed;
}

void SetFileChangeListener(std::function<void()> listener) {
  ChangeListener() = std::move(listener);
}

}  // namespace kubrelo
