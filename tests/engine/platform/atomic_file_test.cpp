// Whole-file writes replace a file or leave it alone, never half; reads are bounded; a kept file
// is never replaced.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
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

TEST(AtomicFileTest, ALeftoverTemporaryFromACrashIsSimplyReplaced) {
  TempDirectory dir;
  Put(dir / "f.tmp", Bytes(5000, 7));
  ASSERT_TRUE(WriteFileAtomically(dir / "f", Bytes{1}));
  EXPECT_EQ(Contents(dir / "f"), Bytes{1});
  EXPECT_FALSE(fs::exists(dir / "f.tmp"));
}

TEST(AtomicFileTest, AFailedWriteSaysWhyAndLeavesTheTargetAsItWas) {
  TempDirectory dir;
  // The rename cannot replace a directory: the file was written and flushed, then refused.
  fs::create_directory(dir / "taken");
  Put(dir / "taken/inside", Bytes{4});
  FileResult result = WriteFileAtomically(dir / "taken", Bytes{1, 2});
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find(dir / "taken"), std::string::npos) << result.error;
  EXPECT_TRUE(fs::is_directory(dir / "taken"));
  EXPECT_EQ(Contents(dir / "taken/inside"), Bytes{4});
  EXPECT_FALSE(fs::exists(dir / "taken.tmp"));

  // No directory to write into.
  result = WriteFileAtomically(dir / "missing/f", Bytes{1});
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find("No such file or directory"), std::string::npos) << result.error;
}

TEST(AtomicFileTest, ReadsAreBoundedAndOnlyOfRegularFiles) {
  TempDirectory dir;
  Put(dir / "f", Bytes(100, 1));
  Bytes out;
  EXPECT_TRUE(ReadWholeFile(dir / "f", 100, &out));
  EXPECT_EQ(out.size(), 100u);
  FileResult tooBig = ReadWholeFile(dir / "f", 99, &out);
  EXPECT_FALSE(tooBig);
  EXPECT_NE(tooBig.error.find("more than the 99 allowed"), std::string::npos) << tooBig.error;
  EXPECT_FALSE(ReadWholeFile(dir.path(), 1000, &out));
  EXPECT_FALSE(ReadWholeFile(dir / "none", 1000, &out));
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
