// "MainScene": the panels over the HUD. The two return pop-ups (during play: leave or resume;
// after game over: back to the menu) and the result panel with the stage, the payout, the best
// stage and its continue, restart, menu and ranking buttons. All start hidden.
#include <string>

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/touch_contol.h"
#include "scenes/game/game_parts.h"
#include "scenes/ui_helpers.h"

namespace kubrelo::main_scene {

using namespace ui;

namespace {

// A return pop-up: its title and, right under it, its two buttons.
constexpr float kReturnPopupHeight = 380;

/// A pop-up: a dimmed screen with a panel in the middle; returns the panel.
Object& Popup(Scene& scene, Object& canvas, const std::string& name, const std::string& title,
              float height) {
  Object& root = Fill(scene, canvas, name);
  root.AddComponent<Image>().color = {0, 0, 0, 0.6f};
  Image& panel = MakeImage(scene, root, name + "Panel", {kCenter, {0, 0}, {860, height}},
                           "UI/Panel", kWhite, true);
  // The panel's picture is a deep navy: its words are in light ink.
  MakeText(scene, panel.object(), name + "Title", {kTop, {0, -80}, {780, 100}}, title, 64,
           kPanelTitle, TextAnchor::MiddleCenter, true);
  root.SetActive(false);
  return panel.object();
}

}  // namespace

Panels BuildPanels(Scene& scene, Object& canvas, TouchContol& controller) {
  Object& popup2 = Popup(scene, canvas, "ReturnPopup2", "Leave this game?", kReturnPopupHeight);
  MakeButton(scene, popup2, "ReturnMenuButton", {kBottom, {-190, 110}, {320, 130}},
             "UI/Button_Orange", "Menu", 48, [&controller] { controller.ReturnToApp(); });
  MakeButton(scene, popup2, "ReturnResumeButton", {kBottom, {190, 110}, {320, 130}},
             "UI/Button_Green", "Resume", 48, [&controller] { controller.ReturnClose(); });
  Object& popup1 = Popup(scene, canvas, "ReturnPopup1", "Back to the menu?", kReturnPopupHeight);
  MakeButton(scene, popup1, "ReturnMenuButton2", {kBottom, {-190, 110}, {320, 130}},
             "UI/Button_Orange", "Menu", 48, [&controller] { controller.ReturnToApp(); });
  MakeButton(scene, popup1, "ReturnCloseButton", {kBottom, {190, 110}, {320, 130}},
             "UI/Button_Grey", "Close", 48, [&controller] { controller.ReturnClose(); });

  // The result panel: the stage brightest.
  Object& result = Popup(scene, canvas, "ResultPanel", "GAME OVER", 1100);
  Text& resultStage = MakeText(scene, result, "ResultStageText", {kTop, {0, -220}, {780, 120}},
                               "STAGE 0", 96, kWhite, TextAnchor::MiddleCenter, true);
  MakeImage(scene, result, "ResultCoin", {kTop, {-140, -380}, {80, 80}}, "UI/Coin");
  Text& resultC0 = MakeText(scene, result, "ResultCurrency0Text", {kTop, {60, -380}, {300, 90}},
                            "x 0", 64, {1, 0.72f, 0.2f, 1}, TextAnchor::MiddleLeft, true);
  MakeImage(scene, result, "ResultGem", {kTop, {-140, -490}, {80, 80}}, "UI/Gem");
  Text& resultC1 = MakeText(scene, result, "ResultCurrency1Text", {kTop, {60, -490}, {300, 90}},
                            "0", 64, {0.45f, 0.72f, 1, 1}, TextAnchor::MiddleLeft, true);
  Text& resultBest = MakeText(scene, result, "ResultBestStageText", {kTop, {0, -575}, {780, 60}},
                              "BEST 0", 44, kGold, TextAnchor::MiddleCenter, true);
  // The mark of a new best: dark ink on the orange tag, between the title and the stage.
  Image& newBest = MakeImage(scene, result, "ResultNewBest", {kTop, {0, -142}, {300, 56}},
                             "UI/Button_Orange", kWhite, true);
  MakeText(scene, newBest.object(), "ResultNewBestText", {kCenter, {0, 0}, {300, 56}},
           "NEW BEST!", 34, kInk, TextAnchor::MiddleCenter, true);
  newBest.object().SetActive(false);
  MakeButton(scene, result, "ContinueButton", {kBottom, {0, 420}, {640, 140}}, "UI/Button_Green",
             "Continue", 56, [&controller] { controller.Continue(); });
  MakeButton(scene, result, "RestartButton", {kBottom, {-200, 240}, {360, 140}},
             "UI/Button_Orange", "Restart", 52, [&controller] { controller.NewGame(); });
  MakeButton(scene, result, "HomeButton", {kBottom, {200, 240}, {360, 140}}, "UI/Button", "Menu",
             52, [&controller] { controller.ReturnToApp(); });
  MakeButton(scene, result, "RankingButton", {kBottom, {0, 80}, {640, 120}}, "UI/Button_Grey",
             "Ranking", 48, [&controller] { controller.Ranking(); });

  return {*popup1.parent(), *popup2.parent(), *result.parent(), resultStage, resultC0, resultC1,
          resultBest,       newBest.object()};
}

}  // namespace kubrelo::main_scene
