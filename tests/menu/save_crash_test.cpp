// A save killed at a random moment leaves a whole save: the old one or the new one, never a mix
// and never a torn file. A child process (the test binary started again) saves in a loop until it
// is killed; the parent then reads what is on the disk. KUBRELO_SAVE_KILL_ROUNDS sets the number
// of kills (default 200, about a second; 20000 for a soak run).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "engine/core/runtime.h"
#include "engine/platform/storage.h"
#include "engine/platform/temp_directory.h"
#include "kill_child.h"
#include "menu/save_codec.h"
#include "profile_access.h"
#include "save_fixtures.h"

namespace kubrelo {
namespace {

using P = ProfileAccess;

// Save number n: fields that belong together, so a file mixing two saves would show.
void SetProfileForSave(int n) {
  P::currency0 = n;
  P::currency1 = -n;
  P::CountItem3 = n % 1000;
  std::vector<bool> skins(25, false);
  skins[0] = true;
  skins[static_cast<size_t>(1 + n % 24)] = true;
  P::isHaveSkinList = std::make_shared<BoolList>(BoolList::Appended(skins));
}

bool IsWholeSave(const Save& save) {
  int n = save.currency0;
  if (save.currency1 != -n || save.CountItem3 != n % 1000) return false;
  std::vector<bool> skins(25, false);
  skins[0] = true;
  skins[static_cast<size_t>(1 + n % 24)] = true;
  return save.isHaveSkinList->Entries() == skins;
}

[[noreturn]] void SaveUntilKilled(const std::string& dir, int first, int startedFd) {
  Runtime rt;
  rt.log().SetEchoToStderr(false);
  rt.Install(std::make_unique<Storage>(dir));
  char started = 1;
  if (::write(startedFd, &started, 1) != 1) std::_Exit(3);
  for (int n = first;; ++n) {
    SetProfileForSave(n);
    P::SaveGame(rt);
  }
}

TEST(SaveCrashTest, AKilledSaveAlwaysLeavesAWholeSave) {
  if (auto child = testing::ThisWriterChild())
    SaveUntilKilled(child->args.at(0), std::stoi(child->args.at(1)), child->startedFd);
  int rounds = 200;
  if (const char* env = std::getenv("KUBRELO_SAVE_KILL_ROUNDS")) rounds = std::atoi(env);
  TempDirectory dir;
  {
    Runtime rt;
    rt.log().SetEchoToStderr(false);
    rt.Install(std::make_unique<Storage>(dir.path()));
    SetProfileForSave(0);
    P::SaveGame(rt);
  }
  std::mt19937 rng(12345);
  int last = 0, changed = 0;
  for (int round = 1; round <= rounds; ++round) {
    ASSERT_TRUE(
        testing::KillWriterAtRandomMoment(rng, {dir.path(), std::to_string(round * 100000)}))
        << "the child saved until it was killed";

    Save save;
    std::string error;
    ASSERT_TRUE(DecodeSave(FileBytes(dir / "gamesave.save"), &save, &error))
        << "round " << round << ": " << error;
    ASSERT_TRUE(IsWholeSave(save)) << "round " << round << ": a mix of two saves";
    ASSERT_TRUE(save.currency0 == last || save.currency0 >= round * 100000)
        << "round " << round << ": the old save or one of this round's";
    if (save.currency0 != last) ++changed;
    last = save.currency0;
  }
  EXPECT_GT(changed, 0) << "no kill came after a finished save: the test proved nothing";
  std::printf("%d kills, %d of them after at least one finished save\n", rounds, changed);
}

}  // namespace
}  // namespace kubrelo
