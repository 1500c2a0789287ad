// The reward pop-ups: daily, hot time (coins and gems) and a watched video. Each shows what it
// pays and closes with OK.
#include <string>

#include "engine/core/object.h"
#include "engine/ui/bind.h"
#include "engine/ui/selectable.h"
#include "menu/menu_manager.h"
#include "scenes/menu/menu_panels.h"
#include "scenes/palette.h"

namespace kubrelo {

using namespace anchor;

// Builds the three reward pop-ups from one table, so they share a layout and differ only in their
// texts, amounts and handlers. Each row also says where in MenuManager the finished pop-up is
// stored and which method its OK button calls. The loop creates the panel, then its contents,
// binds OK and finally writes the root through the row's pointer. Nothing is paid here; the
// amounts are only shown.
void BuildRewardPopups(Object& canvas, MenuManager& mm) {
  Ref<MenuManager> menu = &mm;
  struct Reward {
    const char* name;  // the pop-up's; its close button drops the "Popup"
    const char* title;
    const char* message;
    // True puts a coin icon and amount beside the gems; false leaves the gems alone in the middle.
    bool coins;
    int gems;
    // Points at the MenuManager field that receives this pop-up's root at the end of the loop's
    // pass, so two rows must not share a field.
    Ref<Object>* popup;
    void (MenuManager::*close)();
  };
  // The initialisers are positional, so their order must follow the fields of Reward. A new pop-up
  // needs a row here, plus a field and a close method in MenuManager.
  const Reward rewards[] = {
      {"DailyReward", "DAILY REWARD", "Come back tomorrow for more!", false,
       MenuManager::kDailyReward, &mm.popup_DailyReward, &MenuManager::CloseDailyReward},
      {"HottimeReward", "HOT TIME!", "Paid between 09:00 and 13:00 UTC", true,
       MenuManager::kHottimeReward, &mm.popup_HottimeReward, &MenuManager::CloseHottimeReward},
      {"AdViewReward", "THANK YOU!", "Your reward for watching", false, MenuManager::kAdViewReward,
       &mm.popup_AdViewReward, &MenuManager::CloseAdViewReward},
  };
  for (const Reward& r : rewards) {
    // "DailyReward" gives DailyRewardPopup, DailyRewardPopupDim and DailyRewardPopupTitle, while
    // the OK button is named DailyRewardClose, from r.name without the added word.
    std::string name = std::string(r.name) + "Popup";
    PanelParts popup = CreatePanel(canvas, {.name = name,
                                            .dimName = name + "Dim",
                                            .dim = palette::kPanelDim,
                                            .window = {.name = name + "Window",
                                                       .place = {kCenter, {0, 0}, {820, 860}},
                                                       .picture = "UI/Panel"}});
    Object& window = popup.window.object();
    CreateText(window, {.name = name + "Title",
                        .place = {kCenter, {0, 330}, {760, 110}},
                        .text = r.title,
                        .fontSize = 76,
                        .color = palette::kTitleGold,
                        .alignment = TextAnchor::MiddleCenter,
                        .bold = true});
    // x is the middle of the column being built. With coins there are two columns, coins at -150
    // and gems at 150; without them the single gem column stands at 0.
    float x = r.coins ? -150.0f : 0.0f;
    if (r.coins) {
      CreateImage(window, {.name = name + "CoinIcon",
                           .place = {kCenter, {x, 110}, {200, 200}},
                           .picture = "UI/Coin",
                           .type = ImageType::Simple,
                           .preserveAspect = true,
                           .raycastTarget = false});
      // The coin amount is fixed text, unlike the gem amount, which comes from the table's
      // MenuManager constant.
      CreateText(window, {.name = name + "CoinText",
                          .place = {kCenter, {x, -40}, {300, 90}},
                          .text = "+10",
                          .fontSize = 70,
                          .alignment = TextAnchor::MiddleCenter,
                          .bold = true});
      // Moves on to the gem column. The amount texts are 300 wide, so they span -300 to 0 and 0 to
      // 300 and meet without overlapping.
      x = 150;
    }
    CreateImage(window, {.name = name + "GemIcon",
                         .place = {kCenter, {x, 110}, {200, 200}},
                         .picture = "UI/Gem",
                         .type = ImageType::Simple,
                         .preserveAspect = true,
                         .raycastTarget = false});
    CreateText(window, {.name = name + "GemText",
                        .place = {kCenter, {x, -40}, {300, 90}},
                        .text = "+" + std::to_string(r.gems),
                        .fontSize = 70,
                        .alignment = TextAnchor::MiddleCenter,
                        .bold = true});
    CreateText(window, {.name = name + "Message",
                        .place = {kCenter, {0, -150}, {740, 80}},
                        .text = r.message,
                        .fontSize = 38,
                        .color = palette::kSoftText,
                        .alignment = TextAnchor::MiddleCenter});
    Button& ok = CreateButton(window, {.name = std::string(r.name) + "Close",
                                       .place = {kCenter, {0, -300}, {420, 140}},
                                       .style = palette::kGreenButton,
                                       .label = "OK",
                                       .fontSize = 64,
                                       .labelName = name + "CloseLabel",
                                       .labelPlace = RaisedLabel({420, 140})});
    Bind(ok.onClick, menu, r.close);
    *r.popup = &popup.root;
  }
}

}  // namespace kubrelo
