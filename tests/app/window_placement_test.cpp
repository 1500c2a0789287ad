/*
 * Checks where the window placement file belongs and that a saved placement reads back equal.
 * WindowPlacementFile only builds a path from the two folders it is given; the save and load calls
 * then work on that path. Loading answers a missing or unusable file with an empty result.
 */
#include "app/window_placement.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kubrelo {
namespace {

namespace fs = std::filesystem;

TEST(WindowPlacementTest, LivesInTheConfigurationFolderNotBesideTheSave) {
  EXPECT_EQ(WindowPlacementFile("/cfg", "/home/p"), "/cfg/kubrelo/window.json");
  EXPECT_EQ(WindowPlacementFile(nullptr, "/home/p"), "/home/p/.config/kubrelo/window.json");
  // A relative configuration folder is ignored as if it were unset.
  EXPECT_EQ(WindowPlacementFile("relative/cfg", "/home/p"), "/home/p/.config/kubrelo/window.json");
  EXPECT_EQ(WindowPlacementFile("", nullptr), "");
}

TEST(WindowPlacementTest, KeepsSizePlaceAndFullScreenAndRefusesWhatNoWindowCanBe) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("kubrelo_placement_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::string file = WindowPlacementFile(dir.c_str(), nullptr);
  EXPECT_FALSE(LoadWindowPlacement(file)) << "no file yet";

  WindowPlacement placed{-20, 35, 405, 720, true};
  std::string error;
  // The folder was removed above, so saving has to create it.
  ASSERT_TRUE(SaveWindowPlacement(file, placed, &error)) << error;
  EXPECT_EQ(LoadWindowPlacement(file), placed);

  // Each text breaks one rule, such as a missing fullScreen, a width of 5 or a fractional width.
  const char* bad[] = {"",
                       "not json",
                       "[]",
                       R"({"x":0,"y":0,"width":540,"height":960})",
                       R"({"x":0,"y":0,"width":5,"height":960,"fullScreen":false})",
                       R"({"x":0,"y":0,"width":540.5,"height":960,"fullScreen":false})",
                       R"({"x":1e12,"y":0,"width":540,"height":960,"fullScreen":false})",
                       R"({"x":0,"y":0,"width":540,"height":960,"fullScreen":"yes"})"};
  for (const char* text : bad) {
    std::ofstream(file, std::ios::trunc) << text;
    EXPECT_FALSE(LoadWindowPlacement(file)) << text;
  }
  fs::remove_all(dir);

  EXPECT_FALSE(SaveWindowPlacement("", placed, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace kubrelo
