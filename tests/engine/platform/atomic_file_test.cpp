// Whole-file writes replace a file or leave it alone, never half; reads are bounded; a kept file
// is never replaced.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/platform/atomic_file.h"
#include "engine/platform/temp_directory.h"

namespace kubrelo {
namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

Bytes Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

TEST(AtomicFileTest, WritesANewFileAndReplacesAnOldOneLeavingNoTemporary) {
  TempDirectory dir;
  const std::string path = dir / "f";
  ASSERT_TRUE(WriteFileAtomically(path, Bytes{1, 2, 3}));
  EXPECT_EQ(Contents(path), (Bytes{1, 2, 3}));
  ASSERT_TRUE(WriteFileAtomically(path, Bytes{9}));
  EXPECT_EQ(Contents(path), Bytes{9});
  ASSERT_TRUE(WriteFileAtomically(path, Bytes{}));
  EXPECT_EQ(Contents(path), Bytes{});
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Whatever an earlier run left under the temporary names (as a run as root or a crash leaves it)
// never stops a write, and the clean-up at start removes it.
TEST(AtomicFileTest, NothingLeftUnderATemporaryNameBlocksAWriteAndStaleOnesAreRemoved) {
  struct Case {
    const char* what;
    std::function<void(const std::string& temp)> leave;
  };
  const Case cases[] = {
      {"a file", [](const std::string& t) { Put(t, Bytes(5000, 7)); }},
      {"a file nobody may write",
       [](const std::string& t) {
         Put(t, Bytes{7});
         ::chmod(t.c_str(), 0);
       }},
      {"a directory", [](const std::string& t) { fs::create_directory(t); }},
      {"a symbolic link",
       [](const std::string& t) { fs::create_symlink("/nonexistent/elsewhere", t); }},
      {"a FIFO", [](const std::string& t) { ::mkfifo(t.c_str(), 0644); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDirectory dir;
    c.leave(dir / "f.tmp");
    c.leave(dir / "f.tmp-1234-0-abc");
    ASSERT_TRUE(WriteFileAtomically(dir / "f", Bytes{1}));
    EXPECT_EQ(Contents(dir / "f"), Bytes{1});
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir / "f"), 2);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  }
  // A directory with something in it is not ours to empty.
  TempDirectory dir;
  fs::create_directory(dir / "f.tmp");
  Put(dir / "f.tmp/inside", Bytes{4});
  Put(dir / "f.tmpfile", Bytes{4});
  EXPECT_EQ(RemoveStaleTemporaryFiles(dir / "f"), 0);
  EXPECT_TRUE(fs::exists(dir / "f.tmp/inside"));
}

// A target that is a symbolic link is written where the link points, through every link of a
// chain, relative links from their own folder; the links stay links.
TEST(AtomicFileTest, ASymbolicLinkIsWrittenThroughAndStaysALink) {
  TempDirectory dir;
  fs::create_directory(dir / "real");
  Put(dir / "real/target", Bytes{1});
  fs::create_symlink("real/target", dir / "hop");
  fs::create_symlink(dir / "hop", dir / "f");
  ASSERT_TRUE(WriteFileAtomically(dir / "f", Bytes{2, 3}));
  EXPECT_TRUE(fs::is_symlink(dir / "f"));
  EXPECT_TRUE(fs::is_symlink(dir / "hop"));
  EXPECT_EQ(Contents(dir / "real/target"), (Bytes{2, 3}));
  EXPECT_EQ(WriteTargetOf(dir / "f"), dir / "real/target");
  // A link to nothing yet: the file is made where it points.
  fs::create_symlink("real/new", dir / "g");
  ASSERT_TRUE(WriteFileAtomically(dir / "g", Bytes{4}));
  EXPECT_EQ(Contents(dir / "real/new"), Bytes{4});
  EXPECT_TRUE(fs::is_symlink(dir / "g"));
}

TEST(AtomicFileTest, AFailedWriteSaysWhyAndLeavesTheTargetAsItWas) {
  TempDirectory dir;
  // The rename cannot replace a directory: the file was written and flushed, then refused.
  fs::create_directory(dir / "taken");
  Put(dir / "taken/inside", Bytes{4});
  FileResult result = WriteFileAtomically(dir / "taken", Bytes{1, 2});
  EXPECT_FALSE(result);
  EXPECT_NE(result.error().find(dir / "taken"), std::string::npos) << result.error();
  EXPECT_TRUE(fs::is_directory(dir / "taken"));
  EXPECT_EQ(Contents(dir / "taken/inside"), Bytes{4});
  EXPECT_FALSE(fs::exists(dir / "taken.tmp"));

  // No directory to write into.
  result = WriteFileAtomically(dir / "missing/f", Bytes{1});
  EXPECT_FALSE(result);
  EXPECT_NE(result.error().find("No such file or directory"), std::string::npos) << result.error();
}

TEST(AtomicFileTest, ReadsAreBoundedAndOnlyOfRegularFiles) {
  TempDirectory dir;
  Put(dir / "f", Bytes(100, 1));
  Bytes out;
  EXPECT_TRUE(ReadWholeFile(dir / "f", 100, &out));
  EXPECT_EQ(out.size(), 100u);
  FileResult tooBig = ReadWholeFile(dir / "f", 99, &out);
  EXPECT_FALSE(tooBig);
  EXPECT_NE(tooBig.error().find("more than the 99 allowed"), std::string::npos) << tooBig.error();
  EXPECT_EQ(tooBig.errorNumber(), EFBIG);
  EXPECT_EQ(ReadWholeFile(dir.path(), 1000, &out).errorNumber(), ENODEV);
  EXPECT_EQ(ReadWholeFile(dir / "none", 1000, &out).errorNumber(), ENOENT);
  // A FIFO with no writer is refused at once instead of waiting for one.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  FileResult fifo = ReadWholeFile(dir / "fifo", 1000, &out);
  EXPECT_EQ(fifo.errorNumber(), ENODEV) << fifo.error();
  EXPECT_NE(fifo.error().find("not a regular file"), std::string::npos) << fifo.error();
}

TEST(AtomicFileTest, MovingAsideNeverReplacesAKeptFile) {
  TempDirectory dir;
  std::string kept;
  Put(dir / "save", Bytes{1});
  ASSERT_TRUE(MoveAside(dir / "save", ".damaged", &kept));
  EXPECT_EQ(kept, dir / "save.damaged-1");
  Put(dir / "save", Bytes{2});
  Put(dir / "save.damaged-2", Bytes{3});  // taken by something else
  ASSERT_TRUE(MoveAside(dir / "save", ".damaged", &kept));
  EXPECT_EQ(kept, dir / "save.damaged-3");
  EXPECT_EQ(Contents(dir / "save.damaged-1"), Bytes{1});
  EXPECT_EQ(Contents(dir / "save.damaged-2"), Bytes{3});
  EXPECT_EQ(Contents(dir / "save.damaged-3"), Bytes{2});
  EXPECT_FALSE(fs::exists(dir / "save"));

  // A directory in the file's place moves aside as well (it cannot be hard-linked).
  fs::create_directory(dir / "save");
  ASSERT_TRUE(MoveAside(dir / "save", ".damaged", &kept));
  EXPECT_EQ(kept, dir / "save.damaged-4");
  EXPECT_TRUE(fs::is_directory(kept));

  EXPECT_FALSE(MoveAside(dir / "save", ".damaged", &kept)) << "nothing left to move";
}

TEST(AtomicFileTest, WithoutWritePermissionTheOldFileStays) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TempDirectory dir;
  Put(dir / "f", Bytes{1});
  ::chmod(dir.path().c_str(), 0555);
  EXPECT_FALSE(WriteFileAtomically(dir / "f", Bytes{2}));
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(Contents(dir / "f"), Bytes{1});
}

}  // namespace
}  // namespace kubrelo
