// The game against hostile and unlucky input, through the real binary where the command line,
// the files around it or the exit status are the point: wrong command lines and unreadable
// files exit with a clear message, a FIFO in any file's place hangs nothing, a data directory
// that cannot be written is said once while the menu goes on, a symlinked save stays a link,
// and any text reaches the dump. In process: saves with every field at its edges play from the
// menu through whole bot games.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/bot.h"
#include "engine/platform/temp_directory.h"
#include "engine/ui/widget_scripting.h"
#include "game/game_harness.h"
#include "game/touch_contol.h"
#include "menu/menu_manager.h"
#include "menu/save_codec.h"
#include "menu/save_json.h"

namespace kubrelo {
namespace {

namespace fs = std::filesystem;

std::string Text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Fixture(const std::string& name) {
  return std::string(KUBRELO_SOURCE_ROOT) + "/tests/fixtures/saves/" + name;
}

struct GameRun {
  int status = -1;  // the exit status, or 128 + the signal
  bool hung = false;
  std::string err;
};

// Runs the game binary with these arguments and its own data (KUBRELO_DATA_DIR, unless given),
// standard error into a file. A run still going after about two minutes is killed and counts
// as hung.
GameRun RunGame(const std::vector<std::string>& args, const std::string& scratch,
                const std::string& gameData = KUBRELO_BUILD_DATA_DIR) {
  const std::string errFile = scratch + "/stderr.txt";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("KUBRELO_DATA_DIR", gameData.c_str(), 1);
    int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(KUBRELO_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(KUBRELO_BINARY, argv.data());
    ::_exit(127);
  }
  GameRun run;
  int status = 0;
  for (int waited = 0;; ++waited) {
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
    if (waited > 12000) {  // 10 ms each
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      run.hung = true;
      break;
    }
    ::usleep(10000);
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.err = Text(errFile);
  return run;
}

nlohmann::json Dump(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

int LinesWith(const nlohmann::json& dump, const std::string& fragment) {
  int n = 0;
  for (const auto& line : dump["log"])
    n += line.get<std::string>().find(fragment) != std::string::npos;
  return n;
}

TEST(HostileInputTest, WrongCommandLinesAndUnreadableFilesExitWithAClearMessage) {
  TempDirectory dir;
  fs::create_directory(dir / "data");
  ::mkfifo((dir / "fifo").c_str(), 0644);
  std::ofstream(dir / "bad.txt") << "1 \x1B[31mboom\x07\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const std::vector<std::string> h = {"--headless", "--frames", "2", "--data-dir", dir / "data"};
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), h.begin(), h.end());
    return more;
  };
  const Case cases[] = {
      {"a screenshot into a missing folder", with({"--screenshot", dir / "missing/shot.png"}), 1,
       "missing/shot.png"},
      {"a directory as the input script", with({"--input", dir.path()}), 1, "not a regular file"},
      {"a FIFO as the input script", with({"--input", dir / "fifo"}), 1, "not a regular file"},
      {"a FIFO shown as a save", {"save", "show", dir / "fifo"}, 1, "not a regular file"},
      {"a FIFO checked as a recording", {"replay", "check", dir / "fifo"}, 2, "as a regular file"},
      {"an empty data directory",
       {"--headless", "--data-dir", ""},
       2,
       "--data-dir needs a value, not an empty one"},
      {"an empty scene", with({"--scene", ""}), 2, "--scene needs a value, not an empty one"},
      {"a year before 0", with({"--utc", "-001-01-01T00:00:00Z"}), 2,
       "--utc takes YYYY-MM-DDTHH:MM:SSZ"},
      {"a script line with control characters", with({"--input", dir / "bad.txt"}), 1,
       "\\x1B[31mboom\\x07"},
      {"an option with control characters",
       {"--b\x1B]0;x\x07"},
       2,
       "unknown option '--b\\x1B]0;x\\x07'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameRun run = RunGame(c.args, dir.path());
    EXPECT_FALSE(run.hung);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x1B'), std::string::npos) << "nothing raw reaches the terminal";
  }
}

// A FIFO (with no writer, as a prank or a mistake leaves it) in the place of every file the
// game reads: the game starts, plays the menu and ends as usual.
TEST(HostileInputTest, AFifoInPlaceOfAnyFileHangsNothing) {
  const fs::path built = KUBRELO_BUILD_DATA_DIR;
  for (const char* file :
       {"data/gamesave.save", "data/leaderboard.json", "data/game_services_user.json",
        "game/settings.json", "game/assets/Blocks/BlockPalette.json",
        "game/assets/Blocks/Block.png"}) {
    SCOPED_TRACE(file);
    TempDirectory dir;
    const fs::path root = dir.path();
    // The game's data as links to the build's, with the Blocks folder file by file.
    fs::create_directories(root / "data");
    fs::create_directories(root / "game/assets/Blocks");
    fs::create_symlink(built / "fonts", root / "game/fonts");
    fs::create_symlink(built / "settings.json", root / "game/settings.json");
    for (const auto& entry : fs::directory_iterator(built / "assets"))
      if (entry.path().filename() != "Blocks")
        fs::create_symlink(entry.path(), root / "game/assets" / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(built / "assets/Blocks"))
      fs::create_symlink(entry.path(), root / "game/assets/Blocks" / entry.path().filename());
    fs::remove(root / file);
    ASSERT_EQ(::mkfifo((root / file).c_str(), 0644), 0);
    GameRun run =
        RunGame({"--headless", "--frames", "300", "--data-dir", dir / "data", "--dump",
                 dir / "dump.json", "--screenshot", dir / "shot.png", "--size", "108x192"},
                dir.path(), dir / "game");
    EXPECT_FALSE(run.hung);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Dump(dir / "dump.json")["scene"], "App_Scene");
  }
}

TEST(HostileInputTest, ADataDirectoryThatCannotBeWrittenIsSaidOnceAndTheMenuGoesOn) {
  TempDirectory dir;
  GameRun run = RunGame(
      {"--headless", "--frames", "600", "--data-dir", "/dev/null", "--dump", dir / "dump.json"},
      dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::json dump = Dump(dir / "dump.json");
  EXPECT_EQ(dump["scene"], "App_Scene");
  EXPECT_EQ(LinesWith(dump, "SaveGame failed"), 1);
  EXPECT_LE(LinesWith(dump, "1970-01-01 00:00"), 2)
      << "the menu starts once (and once more for the reset)";
  EXPECT_NE(dump["labels"]["SaveProblemText"].get<std::string>().find("Progress cannot be saved"),
            std::string::npos);
  EXPECT_EQ(dump["MenuManager"]["currency1"], 10) << "the daily reward is paid in memory";
}

// The player keeps the save elsewhere and links it in: every save goes through the link.
TEST(HostileInputTest, ASymlinkedSaveIsSavedThroughTheLinkAndStaleTemporariesGo) {
  TempDirectory dir;
  fs::create_directory(dir / "data");
  fs::create_directory(dir / "synced");
  fs::copy_file(Fixture("played.save"), dir / "synced/profile.save");
  fs::create_symlink("../synced/profile.save", dir / "data/gamesave.save");
  // What an interrupted earlier run (as root, or killed) left under the old fixed name.
  fs::create_directory(dir / "synced/profile.save.tmp");
  fs::create_symlink("/nonexistent", dir / "synced/profile.save.tmp-1-2-3");
  GameRun run = RunGame({"--headless", "--frames", "300", "--data-dir", dir / "data", "--utc",
                         "2026-12-23T10:00:00Z", "--dump", dir / "dump.json"},
                        dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(dir / "data/gamesave.save"));
  Save saved;
  std::string error;
  const std::string bytes = Text(dir / "synced/profile.save");
  ASSERT_TRUE(DecodeSave(std::vector<uint8_t>(bytes.begin(), bytes.end()), &saved, &error))
      << error;
  EXPECT_EQ(saved.currency1, Dump(dir / "dump.json")["MenuManager"]["currency1"])
      << "this run's rewards, saved";
  EXPECT_NE(bytes, Text(Fixture("played.save")));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "synced"), fs::directory_iterator()), 1)
      << "no temporaries left";

  // A damaged save behind the link is kept beside its target, and the link stays.
  std::ofstream(dir / "synced/profile.save", std::ios::trunc) << "damaged";
  run = RunGame({"--headless", "--frames", "60", "--data-dir", dir / "data"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(dir / "data/gamesave.save"));
  EXPECT_EQ(Text(dir / "synced/profile.save.damaged-1"), "damaged");
  EXPECT_NE(Text(dir / "synced/profile.save"), "damaged");
}

// Text that is not UTF-8 (a data directory named in another encoding) still gives a dump.
TEST(HostileInputTest, ADumpTakesAnyText) {
  TempDirectory dir;
  const std::string odd = dir / "data-\xC0\xAF-\xED\xA0\x80-\xFF";
  GameRun run = RunGame(
      {"--headless", "--frames", "60", "--data-dir", odd, "--dump", dir / "dump.json"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Dump(dir / "dump.json")["scene"], "App_Scene");
}

// ---- In process: a save with fields at the edges of what the file allows, from the menu
// through the shop, into the game and through a whole bot game.

using testing::GameHarness;

void Press(GameHarness& game, const std::string& name) {
  if (Result<void> pressed = PressWidget(game.scene(), name); !pressed) FAIL() << pressed.error();
}

TEST(HostileSaveTest, SavesWithEveryFieldAtItsEdgesPlayFromTheMenuThroughAWholeGame) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  const std::string nan = "NaN(0xFFC00000)";
  const char* counts[] = {"CountItem1", "CountItem2", "CountItem3", "CountItem4",
                          "CountItem5", "currency0",  "currency1",  "viewAdCount"};
  const char* days[] = {"viewAdDay", "viewAdMonth", "loginDay", "loginMonth"};
  struct Case {
    const char* what;
    int count, day, skin;
    nlohmann::json volume;
  };
  const Case cases[] = {
      {"the smallest", kMin, kMin, kMin, "-Infinity"},
      {"minus one", -1, -1, -1, -1.0},
      {"zero", 0, 0, 0, 0.0},
      {"one past", kMax, 32, 26, 1.5},
      {"the largest", kMax, kMax, kMax, "Infinity"},
      {"no number", kMax - 5, 13, 25, nan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameHarness game(3);
    auto json = nlohmann::ordered_json::parse(Text(Fixture("played.json")));
    for (const char* f : counts) json[f] = c.count;
    for (const char* f : days) json[f] = c.day;
    json["skinNum"] = c.skin;
    json["fxVol"] = json["bgmVol"] = c.volume;
    Save record;
    std::string error;
    ASSERT_TRUE(SaveFromJson(json, &record, &error)) << error;
    const std::vector<uint8_t> bytes = EncodeSave(record);
    std::ofstream(game.dataDir() + "/gamesave.save", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));

    game.Load("App_Scene");
    game.Frames(200);
    Press(game, "ShopButton");
    game.Frames(5);
    Press(game, "SkinTabButton");
    game.Frames(5);
    Press(game, "ShopCloseButton");
    game.Frames(5);
    Press(game, "StartButton");
    game.Frames(2);
    ASSERT_EQ(game.scene().name(), "MainScene");
    Bot bot(3, 1);
    bool over = game.FramesUntil(
        [&] {
          bot.BeforeFrame(game.rt());
          TouchContol* t = game.Find<TouchContol>();
          return t && t->isGameOver;
        },
        60 * 60 * 20);
    ASSERT_TRUE(over) << "a whole game, to game over";
    EXPECT_GE(MenuManager::currency0, std::max(c.count, 0)) << "earning never loses coins";
    for (int v : {MenuManager::CountItem1, MenuManager::CountItem5, MenuManager::currency1,
                  MenuManager::viewAdCount})
      EXPECT_GE(v, 0);
    EXPECT_GE(MenuManager::skinNum, 1);
    EXPECT_LE(MenuManager::skinNum, MenuManager::kSkinCount);
    Press(game, "HomeButton");
    game.Frames(30);
    EXPECT_EQ(game.scene().name(), "App_Scene");
  }
}

}  // namespace
}  // namespace kubrelo
