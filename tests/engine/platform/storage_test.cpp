// The data directory: names under it, the directory made on the first write, the default place.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "engine/platform/storage.h"
#include "engine/platform/temp_directory.h"

namespace kubrelo {
namespace {

TEST(StorageTest, NamesFilesUnderTheDirectoryWithoutADoubleSeparator) {
  EXPECT_EQ(Storage("/data/kubrelo/").PathOf("gamesave.save"), "/data/kubrelo/gamesave.save");
  EXPECT_EQ(Storage("/data/kubrelo").dataDirectory(), "/data/kubrelo");
  // The root is the case where trimming the trailing slash must not leave a relative path: the
  // result is "/f", neither "f" nor "//f".
  EXPECT_EQ(Storage("/").PathOf("f"), "/f");
}

TEST(StorageTest, TheFirstWriteMakesTheDirectory) {
  TempDirectory dir;
  // Neither "a" nor "a/b" exists in the fresh directory, so the write has to make both levels.
  Storage storage(dir / "a/b");
  EXPECT_FALSE(storage.Exists("f"));
  std::vector<uint8_t> bytes{1, 2};
  ASSERT_TRUE(storage.WriteAtomically("f", bytes));
  EXPECT_TRUE(storage.Exists("f"));
  std::vector<uint8_t> back;
  ASSERT_TRUE(storage.Read("f", 10, &back));
  EXPECT_EQ(back, bytes);
}

TEST(StorageTest, TheDefaultDirectoryFollowsTheUsersDataHome) {
  // Copied into strings because a pointer from getenv may stop being valid once setenv changes the
  // variable.
  std::string oldXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  setenv("XDG_DATA_HOME", "/x/data", 1);
  setenv("HOME", "/home/p", 1);
  EXPECT_EQ(Storage::DefaultDataDirectory(), "/x/data/kubrelo");
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the convention says
  EXPECT_EQ(Storage::DefaultDataDirectory(), "/home/p/.local/share/kubrelo");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Storage::DefaultDataDirectory(), "/home/p/.local/share/kubrelo");
  // The environment is shared by the whole process, so the old value is put back for later tests.
  // An empty value counts as unset here.
  if (oldXdg.empty())
    unsetenv("XDG_DATA_HOME");
  else
    setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
  setenv("HOME", oldHome.c_str(), 1);
}

}  // namespace
}  // namespace kubrelo
