#include "engine/platform/data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kubrelo {
namespace {

TEST(DataFolderTest, TheInstalledGameFindsItsDataFromTheNameItWasStartedAs) {
  // Debian's games layout: <root>/games/kubrelo and <root>/share/games/kubrelo, found through
  // PATH as a shell (or a desktop entry's "Exec=kubrelo") starts it where /proc cannot say.
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("kubrelo_installed_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "games");
  fs::create_directories(root / "share" / "games" / "kubrelo");
  fs::create_directories(root / "other");
  std::ofstream(root / "other" / "kubrelo") << "not executable";
  std::ofstream(root / "games" / "kubrelo") << "#!/bin/sh\n";
  fs::permissions(root / "games" / "kubrelo", fs::perms::owner_all);
  std::string path = "/nonexistent::" + (root / "other").string() + ":" + (root / "games").string();

  std::string exe = ProgramFile("kubrelo", path);
  EXPECT_EQ(exe, (root / "games" / "kubrelo").string());
  EXPECT_EQ(DataDirBeside(exe, "../share/games/kubrelo"),
            fs::weakly_canonical(root / "share" / "games" / "kubrelo").string());
  EXPECT_EQ(DataDirBeside(exe, (root / "share" / "games" / "kubrelo").string()),
            fs::weakly_canonical(root / "share" / "games" / "kubrelo").string());
  EXPECT_EQ(ProgramFile("kubrelo", "/nonexistent"), "");
  EXPECT_EQ(ProgramFile("", path), "");
  EXPECT_EQ(ProgramFile("./kubrelo", ""), (fs::current_path() / "./kubrelo").string());
  // Beside a build's binary the data folder comes first; with neither, <dir>/data.
  fs::create_directories(root / "games" / "data");
  EXPECT_EQ(DataDirBeside(exe, "../share/games/kubrelo"),
            fs::weakly_canonical(root / "games" / "data").string());
  EXPECT_EQ(DataDirBeside((root / "lone" / "bin" / "kubrelo").string()),
            (root / "lone" / "bin" / "data").string());
  fs::remove_all(root);
}

}  // namespace
}  // namespace kubrelo
