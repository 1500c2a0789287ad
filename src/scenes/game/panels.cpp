// "MainScene": the panels over the HUD. The two return pop-ups (during play: leave or resume;
// after game over: back to the menu) and the result panel with the stage, the payout, the best
// stage and its continue, restart, menu and ranking buttons. All start hidden.
#include <string>

#include "engine/core/object.h"
#include "engine/ui/bind.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_factory.h"
#include "game/touch_contol.h"
#include "scenes/game/game_parts.h"
#include "scenes/palette.h"

namespace kubrelo::main_scene {

using namespace anchor;

namespace {

// A return pop-up: its title and, right under it, its two buttons.
constexpr float kReturnPopupHeight = 380;

/// A pop-up: a dimmed screen with a window in the middle under its title; returns the window.
Object& Popup(Object& canvas, const std::string& name, const std::string& title, float height) {
  PanelParts popup = CreatePanel(canvas, {.name = name,
                                          .dim = palette::kPopupDim,
                                          .window = {.name = name + "Panel",
                                                     .place = {kCenter, {0, 0}, {860, height}},
                                                     .picture = "UI/Panel",
                                                     .raycastTarget = false}});
  // The window's picture is a deep navy: its words are in light ink.
  CreateText(popup.window.object(), {.name = name + "Title",
                                     .place = {kTop, {0, -80}, {780, 100}},
                                     .text = title,
                                     .fontSize = 64,
                                     .color = palette::kPanelTitle,
                                     .alignment = TextAnchor::MiddleCenter,
                                     .bold = true,
                                     .wrap = false});
  return popup.window.object();
}

/// A button of a panel, with its label, calling a method of the controller.
void PanelButton(Object& panel, TouchContol& controller, void (TouchContol::*action)(),
                 ButtonDef def) {
  Bind(CreateButton(panel, def).onClick, &controller, action);
}

/// A one-line label of the result panel.
Text& Label(Object& panel, const std::string& name, const Place& place, const std::string& text,
            float fontSize, Color color, TextAnchor alignment = TextAnchor::MiddleCenter) {
  return CreateText(panel, {.name = name,
                            .place = place,
                            .text = text,
                            .fontSize = fontSize,
                            .color = color,
                            .alignment = alignment,
                            .bold = true,
                            .wrap = false});
}

/// An icon that takes no press.
Image& Icon(Object& panel, const std::string& name, const Place& place,
            const std::string& picture) {
  return CreateImage(panel,
                     {.name = name, .place = place, .picture = picture, .raycastTarget = false});
}

}  // namespace

Panels BuildPanels(Object& canvas, TouchContol& controller) {
  using C = TouchContol;
  Object& popup2 = Popup(canvas, "ReturnPopup2", "Leave this game?", kReturnPopupHeight);
  PanelButton(popup2, controller, &C::ReturnToApp,
              {.name = "ReturnMenuButton",
               .place = {kBottom, {-190, 110}, {320, 130}},
               .style = palette::kOrangeButton,
               .label = "Menu",
               .fontSize = 48});
  PanelButton(popup2, controller, &C::ReturnClose,
              {.name = "ReturnResumeButton",
               .place = {kBottom, {190, 110}, {320, 130}},
               .style = palette::kGreenButton,
               .label = "Resume",
               .fontSize = 48});
  Object& popup1 = Popup(canvas, "ReturnPopup1", "Back to the menu?", kReturnPopupHeight);
  PanelButton(popup1, controller, &C::ReturnToApp,
              {.name = "ReturnMenuButton2",
               .place = {kBottom, {-190, 110}, {320, 130}},
               .style = palette::kOrangeButton,
               .label = "Menu",
               .fontSize = 48});
  PanelButton(popup1, controller, &C::ReturnClose,
              {.name = "ReturnCloseButton",
               .place = {kBottom, {190, 110}, {320, 130}},
               .style = palette::kGreyButton,
               .label = "Close",
               .fontSize = 48});

  // The result panel: the stage brightest.
  Object& result = Popup(canvas, "ResultPanel", "GAME OVER", 1100);
  Text& resultStage = Label(result, "ResultStageText", {kTop, {0, -220}, {780, 120}}, "STAGE 0", 96,
                            palette::kWhite);
  Icon(result, "ResultCoin", {kTop, {-140, -380}, {80, 80}}, "UI/Coin");
  Text& resultC0 = Label(result, "ResultCurrency0Text", {kTop, {60, -380}, {300, 90}}, "x 0", 64,
                         palette::kResultCoins, TextAnchor::MiddleLeft);
  Icon(result, "ResultGem", {kTop, {-140, -490}, {80, 80}}, "UI/Gem");
  Text& resultC1 = Label(result, "ResultCurrency1Text", {kTop, {60, -490}, {300, 90}}, "0", 64,
                         palette::kResultGems, TextAnchor::MiddleLeft);
  Text& resultBest = Label(result, "ResultBestStageText", {kTop, {0, -575}, {780, 60}}, "BEST 0",
                           44, palette::kGold);
  // The mark of a new best: dark ink on the orange tag, between the title and the stage.
  Image& newBest = Icon(result, "ResultNewBest", {kTop, {0, -142}, {300, 56}}, "UI/Button_Orange");
  Label(newBest.object(), "ResultNewBestText", {kCenter, {0, 0}, {300, 56}}, "NEW BEST!", 34,
        palette::kInk);
  newBest.object().SetActive(false);
  PanelButton(result, controller, &C::Continue,
              {.name = "ContinueButton",
               .place = {kBottom, {0, 420}, {640, 140}},
               .style = palette::kGreenButton,
               .label = "Continue",
               .fontSize = 56});
  PanelButton(result, controller, &C::NewGame,
              {.name = "RestartButton",
               .place = {kBottom, {-200, 240}, {360, 140}},
               .style = palette::kOrangeButton,
               .label = "Restart",
               .fontSize = 52});
  PanelButton(result, controller, &C::ReturnToApp,
              {.name = "HomeButton",
               .place = {kBottom, {200, 240}, {360, 140}},
               .style = palette::kBlueButton,
               .label = "Menu",
               .fontSize = 52});
  PanelButton(result, controller, &C::Ranking,
              {.name = "RankingButton",
               .place = {kBottom, {0, 80}, {640, 120}},
               .style = palette::kGreyButton,
               .label = "Ranking",
               .fontSize = 48});

  return {*popup1.parent(), *popup2.parent(), *result.parent(), resultStage,
          resultC0,         resultC1,         resultBest,       newBest.object()};
}

}  // namespace kubrelo::main_scene
