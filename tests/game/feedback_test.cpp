// What the game tells the player when nothing else on screen would change: a toast for a video
// that cannot be shown, a failed or cancelled sign-in and a purchase, and balances that pulse
// when they change. The log keeps its lines as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/widget_scripting.h"
#include "feedback/counter_pulse.h"
#include "feedback/toast.h"
#include "game/game_harness.h"
#include "menu/menu_manager.h"

namespace kubrelo {
namespace {

namespace fs = std::filesystem;

Toast& SceneToast(testing::GameHarness& game) {
  Object* holder = game.scene().Find("Toast");
  if (!holder || !holder->GetComponent<Toast>()) throw std::runtime_error("the scene has no toast");
  return *holder->GetComponent<Toast>();
}

std::string ToastText(testing::GameHarness& game) {
  return game.scene().Find("ToastText")->GetComponent<Text>()->text;
}

void Press(testing::GameHarness& game, const std::string& name) {
  if (Result<void> pressed = PressWidget(game.scene(), name); !pressed) FAIL() << pressed.error();
  game.Frames(1);
}

bool Logged(testing::GameHarness& game, const std::string& line) {
  const auto& lines = game.rt().log().lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The menu after its start splash, the first-start pop-ups closed.
void StartMenu(testing::GameHarness& game) {
  game.Load("App_Scene");
  game.Frames(300);
  for (const char* close : {"HottimeRewardClose", "DailyRewardClose"}) {
    static_cast<void>(
        PressWidget(game.scene(), close));  // a pop-up that is not up is no error here
  }
  game.Frames(2);
}

TEST(ToastTest, TheDailyVideoLimitSaysComeBackTomorrowThenFades) {
  testing::GameHarness game;
  StartMenu(game);
  Toast& toast = SceneToast(game);
  EXPECT_FALSE(toast.shown());
  // Ten videos paid today (the harness's clock reads 2026-12-23).
  MenuManager::viewAdDay = 23;
  MenuManager::viewAdMonth = 12;
  MenuManager::viewAdCount = 10;
  Press(game, "ViewAdButton");
  EXPECT_TRUE(Logged(game, "Reward Limited"));
  EXPECT_TRUE(toast.shown());
  EXPECT_EQ(ToastText(game), "Come back tomorrow");
  EXPECT_TRUE(game.scene().Find("ToastPanel")->activeInHierarchy());
  game.Frames(static_cast<int>((Toast::kShownSeconds + Toast::kFadeSeconds) * 60) + 2);
  EXPECT_FALSE(toast.shown());
  EXPECT_FALSE(game.scene().Find("ToastPanel")->activeInHierarchy());
}

TEST(ToastTest, APurchaseIsToldAndTheBalancePulses) {
  testing::GameHarness game;
  StartMenu(game);
  MenuManager::currency1 = 1000;
  MenuManager::currency0 = 1000;
  Press(game, "ShopButton");
  game.Frames(40);  // any pulse of the opening has settled
  auto* gems = game.scene().Find("Currency1Text")->GetComponent<CounterPulse>();
  ASSERT_NE(gems, nullptr);
  EXPECT_FALSE(gems->pulsing());
  Press(game, "BuyItem2Button");
  EXPECT_EQ(ToastText(game), "+1 Pierce");
  EXPECT_TRUE(SceneToast(game).shown());
  EXPECT_EQ(game.scene().Find("Currency1Text")->GetComponent<Text>()->text, "600");
  EXPECT_TRUE(gems->pulsing());
  EXPECT_GT(game.scene().Find("Currency1Text")->localScale().x, 1.1f);
  game.Frames(40);
  EXPECT_FALSE(gems->pulsing());
  EXPECT_FLOAT_EQ(game.scene().Find("Currency1Text")->localScale().x, 1.0f);

  Press(game, "SkinTabButton");
  Press(game, "SkinToggle2");
  Press(game, "SkinBuyButton");
  EXPECT_EQ(ToastText(game), "Skin No.2 is yours");
  EXPECT_TRUE(game.scene().Find("Currency0Text")->GetComponent<CounterPulse>()->pulsing());
}

// The house banner waits until the menu's start splash (the black layer and its logo) is gone.
TEST(ToastTest, TheBannerNeverShowsOverTheStartSplash) {
  testing::GameHarness game;
  game.Load("App_Scene");
  auto bannerShown = [&] {
    Object* banner = game.scene().Find("AdBannerView");
    return banner && banner->activeInHierarchy();
  };
  for (int frame = 0; frame < 400 && game.scene().Find("BlackLayer"); ++frame) {
    if (bannerShown()) ADD_FAILURE() << "the banner shows over the splash at frame " << frame;
    game.Frames(1);
  }
  ASSERT_FALSE(game.scene().Find("BlackLayer")) << "the splash never faded";
  EXPECT_TRUE(game.FramesUntil(bannerShown, 90));
}

// The real binary, headless, with the services' answers scripted on its command line.
nlohmann::json RunHeadless(const std::string& name, const std::string& args,
                           const std::string& script) {
  fs::path dir =
      fs::temp_directory_path() / ("kubrelo-toast-" + name + "-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "input.txt") << script;
  std::ostringstream cmd;
  cmd << "KUBRELO_DATA_DIR='" << KUBRELO_BUILD_DATA_DIR << "' '" << KUBRELO_BINARY
      << "' --headless " << args << " --input '" << (dir / "input.txt").string() << "' --dump '"
      << (dir / "dump.json").string() << "' --data-dir '" << (dir / "data").string()
      << "' 2>/dev/null";
  EXPECT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
  std::ifstream in(dir / "dump.json");
  nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
  fs::remove_all(dir);
  return dump;
}

TEST(ToastTest, ServicesThatCannotAnswerSaySo) {
  struct Case {
    const char* name;
    const char* args;
    const char* script;
    const char* logLine;
    const char* toast;
  };
  // Game 1 of the bot's seed 2 is over at frame 8020: the result panel's Ranking button signs in.
  const Case cases[] = {
      {"nofill", "--ads nofill --frames 320", "300 click ViewAdButton\n", "OnAdFailedToLoad",
       "No video right now"},
      {"game-nofill", "--scene MainScene --ads nofill --frames 120", "100 click GameViewAdButton\n",
       "OnAdFailedToLoad", "No video right now"},
      {"signin-fail", "--scene MainScene --bot --seed 2 --signin fail --frames 8100",
       "8070 click RankingButton\n", "Login Fail", "Sign-in failed"},
      {"signin-cancel", "--scene MainScene --bot --seed 2 --signin cancel --frames 8100",
       "8070 click RankingButton\n", "Login Fail", "Sign-in failed"},
  };
  for (const Case& c : cases) {
    nlohmann::json dump = RunHeadless(c.name, c.args, c.script);
    ASSERT_TRUE(dump.is_object()) << c.name;
    EXPECT_EQ(dump["labels"].value("ToastText", std::string()), std::string(c.toast)) << c.name;
    std::vector<std::string> log = dump["log"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(log.begin(), log.end(), std::string(c.logLine)), log.end()) << c.name;
  }
}

}  // namespace
}  // namespace kubrelo
