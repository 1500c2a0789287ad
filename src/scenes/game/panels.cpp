// "MainScene": the panels over the HUD. The two return pop-ups (during play: leave or resume;
// after game over: back to the menu) and the result panel with the stage, the payout, the best
// stage and its continue, restart, menu and ranking buttons. All start hidden.
#include <initializer_list>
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
  // The name is a prefix for the parts: "ReturnPopup2" gives "ReturnPopup2Panel" and
  // "ReturnPopup2Title".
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
  // Callers put their widgets into the window, so that is what they get. The root that shows or
  // hides the whole panel is the window's parent.
  return popup.window.object();
}

}  // namespace

// Builds the three panels from small tables and hands back their roots with the texts that change
// later. The controller is the target of every button here.
Panels BuildPanels(Object& canvas, TouchContol& controller) {
  // Each button of a panel: its place, face and label, and what it asks of the controller.
  struct PanelButton {
    const char* name;
    // The place is measured from the middle of the window's bottom edge, x to the right and y
    // upward.
    Vec2 at, size;
    const ButtonStyle& style;
    const char* label;
    float fontSize;
    // A method without arguments, so the controller is not told which panel the press came from.
    void (TouchContol::*action)();
  };
  auto addButtons = [&controller](Object& panel, std::initializer_list<PanelButton> buttons) {
    for (const PanelButton& b : buttons) {
      Button& button = CreateButton(panel, {.name = b.name,
                                            .place = {kBottom, b.at, b.size},
                                            .style = b.style,
                                            .label = b.label,
                                            .fontSize = b.fontSize});
      Bind(button.onClick, &controller, b.action);
    }
  };
  using C = TouchContol;
  // Made before the result panel, so the result panel is drawn over both pop-ups.
  Object& popup2 = Popup(canvas, "ReturnPopup2", "Leave this game?", kReturnPopupHeight);
  // The buttons are 320 wide with centres 380 apart, which leaves 60 pixels between them. Resume
  // here and Close in the other pop-up both call ReturnClose, so a change to that method touches
  // both.
  addButtons(popup2, {{"ReturnMenuButton",
                       {-190, 110},
                       {320, 130},
                       palette::kOrangeButton,
                       "Menu",
                       48,
                       &C::ReturnToApp},
                      {"ReturnResumeButton",
                       {190, 110},
                       {320, 130},
                       palette::kGreenButton,
                       "Resume",
                       48,
                       &C::ReturnClose}});
  Object& popup1 = Popup(canvas, "ReturnPopup1", "Back to the menu?", kReturnPopupHeight);
  addButtons(popup1, {{"ReturnMenuButton2",
                       {-190, 110},
                       {320, 130},
                       palette::kOrangeButton,
                       "Menu",
                       48,
                       &C::ReturnToApp},
                      {"ReturnCloseButton",
                       {190, 110},
                       {320, 130},
                       palette::kGreyButton,
                       "Close",
                       48,
                       &C::ReturnClose}});

  // The result panel: the stage brightest.
  Object& result = Popup(canvas, "ResultPanel", "GAME OVER", 1100);
  // No colour is given, so this text takes the default, while the payout and the best stage get
  // palette colours.
  Text& resultStage = CreateText(result, {.name = "ResultStageText",
                                          .place = {kTop, {0, -220}, {780, 120}},
                                          .text = "STAGE 0",
                                          .fontSize = 96,
                                          .alignment = TextAnchor::MiddleCenter,
                                          .bold = true,
                                          .wrap = false});
  // The payout, an icon and its amount for each currency.
  struct Payout {
    // The icon and label fields are the names of the two objects; iconPicture is the picture to
    // load, and text is only the starting text.
    const char* icon;
    const char* iconPicture;
    const char* label;
    // Measured from the window's top edge, so lower rows are more negative.
    float y;
    const char* text;
    Color color;
  };
  // Pointers, because the texts are made in the loop and an array cannot hold references. Both are
  // dereferenced at the end, so the loop must fill both entries.
  Text* payout[2] = {};
  // The order matters: row 0 becomes resultCurrency0 and row 1 resultCurrency1.
  const Payout kPayouts[] = {
      {"ResultCoin", "UI/Coin", "ResultCurrency0Text", -380, "x 0", palette::kResultCoins},
      {"ResultGem", "UI/Gem", "ResultCurrency1Text", -490, "0", palette::kResultGems}};
  for (int i = 0; i < 2; ++i) {
    const Payout& p = kPayouts[i];
    CreateImage(result, {.name = p.icon,
                         .place = {kTop, {-140, p.y}, {80, 80}},
                         .picture = p.iconPicture,
                         .raycastTarget = false});
    // The icon covers x -180 to -100 and this box starts at -90, so the left-aligned amount begins
    // 10 pixels after the icon however long it grows.
    payout[i] = &CreateText(result, {.name = p.label,
                                     .place = {kTop, {60, p.y}, {300, 90}},
                                     .text = p.text,
                                     .fontSize = 64,
                                     .color = p.color,
                                     .alignment = TextAnchor::MiddleLeft,
                                     .bold = true,
                                     .wrap = false});
  }
  // The window is 1100 high, so this line's box ends 495 pixels above the bottom, and the Continue
  // button's top is at 490. Moving or enlarging either one uses up those 5 pixels.
  Text& resultBest = CreateText(result, {.name = "ResultBestStageText",
                                         .place = {kTop, {0, -575}, {780, 60}},
                                         .text = "BEST 0",
                                         .fontSize = 44,
                                         .color = palette::kGold,
                                         .alignment = TextAnchor::MiddleCenter,
                                         .bold = true,
                                         .wrap = false});
  // The mark of a new best: dark ink on the orange tag, between the title and the stage.
  Image& newBest = CreateImage(result, {.name = "ResultNewBest",
                                        .place = {kTop, {0, -142}, {300, 56}},
                                        .picture = "UI/Button_Orange",
                                        .raycastTarget = false});
  // The tag covers 114 to 170 pixels below the window's top. The title and stage boxes reach into
  // that band, but their centred letters, 64 and 96 high, end near 112 and begin near 172, so
  // larger type would run into the tag.
  CreateText(newBest.object(), {.name = "ResultNewBestText",
                                .place = {kCenter, {0, 0}, {300, 56}},
                                .text = "NEW BEST!",
                                .fontSize = 34,
                                .color = palette::kInk,
                                .alignment = TextAnchor::MiddleCenter,
                                .bold = true,
                                .wrap = false});
  // The tag is switched apart from the panel: showing the root does not bring it up, so it needs
  // its own SetActive(true) for a new best. Its words are its child and follow it.
  newBest.object().SetActive(false);
  // Three rows counted up from the bottom edge: Ranking covers 20 to 140, Restart and Menu 170 to
  // 310, and Continue 350 to 490. The middle pair is 360 wide with centres 400 apart, which leaves
  // 40 pixels between them.
  addButtons(
      result,
      {{"ContinueButton",
        {0, 420},
        {640, 140},
        palette::kGreenButton,
        "Continue",
        56,
        &C::Continue},
       {"RestartButton",
        {-200, 240},
        {360, 140},
        palette::kOrangeButton,
        "Restart",
        52,
        &C::NewGame},
       {"HomeButton", {200, 240}, {360, 140}, palette::kBlueButton, "Menu", 52, &C::ReturnToApp},
       {"RankingButton", {0, 80}, {640, 120}, palette::kGreyButton, "Ranking", 48, &C::Ranking}});

  // The values follow the field order of Panels, not the order of making: popup1 comes first
  // though popup2 was built first. The three roots have the same type, so a swap would still
  // compile and show the wrong panel. Parents are returned because hiding only the window would
  // leave the dimmed screen up.
  return {*popup1.parent(), *popup2.parent(), *result.parent(), resultStage,
          *payout[0],       *payout[1],       resultBest,       newBest.object()};
}

}  // namespace kubrelo::main_scene
