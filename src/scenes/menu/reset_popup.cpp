// The question the settings' reset button asks before all data is lost.
#include "engine/core/object.h"
#include "engine/ui/bind.h"
#include "engine/ui/selectable.h"
#include "menu/menu_manager.h"
#include "scenes/menu/menu_panels.h"
#include "scenes/palette.h"

namespace kubrelo {

using namespace anchor;

// Builds the question that stands between the settings panel and the loss of the save: a dimmed
// window with a title, a warning and two buttons. Building it erases nothing; the two answers are
// bound to MenuManager methods and run only on a click. CANCEL goes to CloseResetAsk and RESET
// goes to ResetSaveGame. The root of the pop-up is stored in mm, which is how the manager reaches
// it later.
void BuildResetPopup(Object& canvas, MenuManager& mm) {
  Ref<MenuManager> menu = &mm;
  PanelParts popup = CreatePanel(canvas, {.name = "ResetAskPopup",
                                          .dimName = "ResetAskPopupDim",
                                          .dim = palette::kPanelDim,
                                          .window = {.name = "ResetAskPopupWindow",
                                                     .place = {kCenter, {0, 0}, {860, 700}},
                                                     .picture = "UI/Panel"}});
  Object& window = popup.window.object();
  CreateText(window, {.name = "ResetAskTitle",
                      .place = {kCenter, {0, 230}, {780, 110}},
                      .text = "RESET ALL DATA?",
                      .fontSize = 70,
                      .color = palette::kTitleGold,
                      .alignment = TextAnchor::MiddleCenter,
                      .bold = true});
  CreateText(window,
             {.name = "ResetAskMessage",
              .place = {kCenter, {0, 50}, {740, 180}},
              .text = "Your coins, gems, items and skins will be lost. This cannot be undone.",
              .fontSize = 40,
              .color = palette::kSoftText,
              .alignment = TextAnchor::MiddleCenter});
  // The two answers mirror each other around the window's centre. Each is 340 wide at x -190 or
  // 190, so CANCEL spans -360 to -20 and RESET 20 to 360. That leaves 40 between them and 70 to
  // the window's edges at 430.
  Button& cancel = CreateButton(window, {.name = "ResetCancelButton",
                                         .place = {kCenter, {-190, -210}, {340, 140}},
                                         .style = palette::kGreyButton,
                                         .label = "CANCEL",
                                         .fontSize = 54,
                                         .labelName = "ResetCancelLabel",
                                         .labelPlace = RaisedLabel({340, 140})});
  Bind(cancel.onClick, menu, &MenuManager::CloseResetAsk);
  Button& confirm = CreateButton(window, {.name = "ResetConfirmButton",
                                          .place = {kCenter, {190, -210}, {340, 140}},
                                          .style = palette::kOrangeButton,
                                          .label = "RESET",
                                          .fontSize = 54,
                                          .labelName = "ResetConfirmLabel",
                                          .labelPlace = RaisedLabel({340, 140})});
  // No further question follows here: the click calls ResetSaveGame directly, so this binding must
  // stay on the confirm button alone.
  Bind(confirm.onClick, menu, &MenuManager::ResetSaveGame);
  mm.popup_ResetAsk = &popup.root;
}

}  // namespace kubrelo
