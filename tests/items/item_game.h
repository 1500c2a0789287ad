// A game scene with the item bar's stock set in the Profile, and the moves a player makes: press
// an item button, fire a volley, wait for the turn to end, read the save file back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/save_tool.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/widget_scripting.h"
#include "field/block_manager.h"
#include "game/bottom_wall.h"
#include "game/game_harness.h"
#include "game/touch_contol.h"
#include "items/item_manager.h"
#include "menu/menu_manager.h"

namespace kubrelo::testing {

class ItemGame {
 public:
  /// Stock of items 1 to 5, set in the Profile before the scene is loaded.
  explicit ItemGame(std::array<int, 5> stock, uint64_t seed = 1) : game(seed) {
    int* counts[] = {&MenuManager::CountItem1, &MenuManager::CountItem2, &MenuManager::CountItem3,
                     &MenuManager::CountItem4, &MenuManager::CountItem5};
    for (size_t k = 0; k < 5; ++k) *counts[k] = stock[k];
    game.Load("MainScene");
    controller = game.Find<TouchContol>();
    field = game.Find<BlockManager>();
    items = game.Find<ItemManager>();
  }

  /// Runs until the start overlay has gone and the first line is in.
  void OpenPlay() {
    ASSERT_TRUE(game.FramesUntil([&] { return controller->isGameStart; }, 120));
    game.Frames(20);  // the line's move down is over
  }

  /// Clicks a control by name, as a player would: the press lands in the next frame's input.
  void Press(const std::string& name) {
    if (Result<void> pressed = PressWidget(game.scene(), name); !pressed) FAIL() << pressed.error();
    game.Frames(1);
  }
  void PressItem(int k) { Press("ItemButton" + std::to_string(k)); }

  Button& ItemButton(int k) {
    Object* o = game.scene().Find("ItemButton" + std::to_string(k));
    EXPECT_NE(o, nullptr);
    return *o->GetComponent<Button>();
  }
  /// Which of the five buttons can be pressed now, as "10110".
  std::string Enabled() {
    std::string s;
    for (int k = 1; k <= 5; ++k) s += ItemButton(k).interactable ? '1' : '0';
    return s;
  }

  /// The rectangle of a UI element in world units: its lower left and upper right corners.
  std::pair<Vec2, Vec2> WorldBox(const std::string& name) {
    const Screen& screen = *game.rt().Find<Screen>();
    Camera& camera = *Camera::Main(game.scene());
    DrawContext context;
    context.width = screen.width;
    context.height = screen.height;
    context.viewport = camera.Viewport(screen.width, screen.height);
    context.cameraPosition = camera.object().position();
    context.pixelsPerUnit = camera.PixelsPerUnit(screen.width, screen.height);
    UiFrame frame = ComputeUiFrame(*game.scene().Find(name), context);
    Vec3 lo = camera.ScreenToWorld(frame.Min(), screen.width, screen.height);
    Vec3 hi = camera.ScreenToWorld(frame.Max(), screen.width, screen.height);
    return {{lo.x, lo.y}, {hi.x, hi.y}};
  }
  /// Where a finger presses a UI element, in world units: its centre.
  Vec2 WorldCentre(const std::string& name) {
    auto [lo, hi] = WorldBox(name);
    return (lo + hi) * 0.5f;
  }

  /// An ordinary aim from the first ball: press below it, drag up along `dir`, release.
  void Fire(Vec2 dir = {0.13f, 1}) {
    Vec3 ball = controller->firstBallObj->position();
    Vec2 from{ball.x, -3.0f};
    game.Drag(from, from + dir * 2.5f);
  }
  bool VolleyRunning() { return controller->RunningSequences("ShootBall") > 0; }
  /// Runs until the volley has ended and aiming is open again.
  bool FinishTurn(int limit = 60 * 40) {
    game.Frames(2);
    return game.FramesUntil([&] { return !VolleyRunning(); }, limit);
  }

  /// The save file as `kubrelo save show` prints it.
  nlohmann::json SaveFile() {
    std::istringstream in;
    std::ostringstream out, err;
    std::string path = game.dataDir() + "/" + Profile::kSaveFileName;
    int rc = RunSaveTool({"show", path}, in, out, err);
    EXPECT_EQ(rc, 0) << err.str();
    return rc == 0 ? nlohmann::json::parse(out.str()) : nlohmann::json{};
  }
  std::array<int, 5> SavedStock() {
    nlohmann::json save = SaveFile();
    std::array<int, 5> s{};
    for (int k = 1; k <= 5; ++k)
      s[static_cast<size_t>(k - 1)] = save.value("CountItem" + std::to_string(k), -999);
    return s;
  }
  static std::array<int, 5> Stock() {
    return {MenuManager::CountItem1, MenuManager::CountItem2, MenuManager::CountItem3,
            MenuManager::CountItem4, MenuManager::CountItem5};
  }

  GameHarness game;
  TouchContol* controller = nullptr;
  BlockManager* field = nullptr;
  ItemManager* items = nullptr;
};

}  // namespace kubrelo::testing
