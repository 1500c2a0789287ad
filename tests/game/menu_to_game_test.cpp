// From the menu into the game and back, with the Profile kept in memory across the scenes.
#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "engine/ui/widget_scripting.h"
#include "game/game_harness.h"
#include "game/touch_contol.h"
#include "menu/menu_manager.h"

namespace kubrelo {
namespace {

using testing::GameHarness;

void Press(GameHarness& game, const std::string& name) {
  if (Result<void> pressed = PressWidget(game.scene(), name); !pressed) FAIL() << pressed.error();
  game.Frames(1);
}

TEST(MenuToGameTest, AGameStartedWithSkin6EquippedBuildsItsBallsFromBall6) {
  GameHarness game;
  (*MenuManager::isHaveSkinList)[5] = true;  // skin 6 owned and equipped, as the shop leaves it
  MenuManager::skinNum = 6;
  MenuManager::SaveGame(game.rt());
  game.Load("App_Scene");
  game.Frames(200);  // the intro fade
  Press(game, "TermsToggle");
  Press(game, "TermsConfirmButton");
  Press(game, "StartButton");
  ASSERT_EQ(game.scene().name(), "MainScene");
  game.Frames(70);
  TouchContol* controller = game.Find<TouchContol>();
  ASSERT_NE(controller->ballPrefab, nullptr);
  EXPECT_EQ(controller->ballPrefab->path(), "Prefabs/Balls/Ball_6");
  EXPECT_EQ(controller->firstBallObj->name(), "Ball_6(Clone)");

  // The home control of the return pop-up comes back to the menu with the Profile as it was.
  Press(game, "ReturnButton");
  Press(game, "ReturnMenuButton");
  EXPECT_EQ(game.scene().name(), "App_Scene");
  EXPECT_EQ(MenuManager::skinNum, 6);
}

}  // namespace
}  // namespace kubrelo
