// The settings panel: the effects and music volumes, the hot-time reminder as chosen on the
// terms panel, and the reset of all data.
#include <string>

#include "engine/core/object.h"
#include "engine/ui/bind.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "menu/menu_manager.h"
#include "scenes/menu/menu_panels.h"
#include "scenes/palette.h"

namespace kubrelo {

using namespace anchor;

// Builds the settings window from top to bottom: title and close button, two volume rows, the
// reminder's state and the reset button. The volume rows come from a small table that pairs each
// slider with its change handler and with the MenuManager field that keeps it. The panel's root
// and the reminder toggle's object are handed to mm at the end. Volumes and reset work through
// MenuManager; no setting is loaded or saved here.
void BuildSettingsPanel(Object& canvas, MenuManager& mm) {
  Ref<MenuManager> menu = &mm;
  PanelParts panel = CreatePanel(canvas, {.name = "SettingsPanel",
                                          .dimName = "SettingsDim",
                                          .dim = palette::kPanelDim,
                                          .window = {.name = "SettingsWindow",
                                                     .place = {kCenter, {0, 0}, {920, 1160}},
                                                     .picture = "UI/Panel"}});
  Object& window = panel.window.object();
  CreateText(window, {.name = "SettingsTitle",
                      .place = {kCenter, {0, 480}, {600, 110}},
                      .text = "SETTINGS",
                      .fontSize = 80,
                      .color = palette::kTitleGold,
                      .alignment = TextAnchor::MiddleCenter,
                      .bold = true});
  // Closing the settings goes through ShopClose, which hides both panels and saves the volumes.
  Button& close = RoundIconButton(window, "SettingsCloseButton", {kCenter, {380, 480}, {108, 108}},
                                  "UI/Icon_close");
  Bind(close.onClick, menu, &MenuManager::ShopClose);

  // One volume row: the texts and pictures to show, the handler to call and the field in mm that
  // gets the slider. y is the height of the icon and caption; the slider hangs 100 below it.
  struct Volume {
    const char* name;
    const char* icon;
    const char* caption;
    float y;
    void (MenuManager::*changed)();
    Ref<Slider>* slider;
  };
  // EFFECTS has its caption at 300 and its slider at 200, MUSIC at 60 and -40. The rows are thus
  // 240 apart, and the second slider's middle stays 150 above the reminder's label at -190.
  for (const Volume& v : {Volume{"Fx", "UI/Icon_sound", "EFFECTS", 300,
                                 &MenuManager::OnFXValueChange, &mm.fxSliderObj},
                          Volume{"Bgm", "UI/Icon_music", "MUSIC", 60,
                                 &MenuManager::OnBGMValueChange, &mm.bgmSliderObj}}) {
    std::string name = v.name;
    CreateImage(window, {.name = name + "Icon",
                         .place = {kCenter, {-340, v.y}, {84, 84}},
                         .picture = v.icon,
                         .type = ImageType::Simple,
                         .preserveAspect = true,
                         .raycastTarget = false});
    // The box starts at -20 - 260 = -280, just right of the icon, whose right edge is at -340 + 42
    // = -298. Left alignment keeps both captions starting on the same line.
    CreateText(window, {.name = name + "Label",
                        .place = {kCenter, {-20, v.y}, {520, 70}},
                        .text = v.caption,
                        .fontSize = 48,
                        .alignment = TextAnchor::MiddleLeft,
                        .bold = true});
    // The knob is 44 * 1.9 = 83.6 square on a track 44 high, so it stands out about 20 above and
    // below and is easier to grab.
    Slider& slider = CreateSlider(
        window,
        {.name = name + "Slider",
         .place = {kCenter, {0, v.y - 100}, {720, 44}},
         .picture = "UI/Slider_Track",
         .fill = {.name = name + "SliderFill", .picture = "UI/Slider_Fill", .raycastTarget = false},
         .handle = {.name = name + "SliderHandle",
                    .place = {kLeft, {0, 0}, {44 * 1.9f, 44 * 1.9f}},
                    .picture = "UI/Slider_Knob",
                    .type = ImageType::Simple}});
    // The handler takes no value, so it has to get the new volume some other way; the slider
    // stored in mm just after this gives it one. Binding after CreateSlider also keeps the
    // creation itself from calling the handler through this binding.
    Bind(slider.onValueChanged, menu, v.changed);
    *v.slider = &slider;
  }

  CreateText(window, {.name = "PushLabel",
                      .place = {kCenter, {-80, -190}, {560, 70}},
                      .text = "HOT-TIME REMINDER",
                      .fontSize = 44,
                      .alignment = TextAnchor::MiddleLeft,
                      .bold = true});
  CreateText(window, {.name = "PushNote",
                      .place = {kCenter, {-80, -245}, {560, 44}},
                      .text = "Chosen on the terms panel",
                      .fontSize = 30,
                      .color = palette::kSoftText,
                      .alignment = TextAnchor::MiddleLeft});
  // It shows the saved choice; nothing reads it back, so it is not a control the player can
  // change here.
  Toggle& push = CreateToggle(window, CheckBox("SettingsPushToggle", {320, -210}, false));

  // A click only opens the question built by BuildResetPopup; the data is reset from that pop-up's
  // own button.
  Button& reset = CreateButton(window, {.name = "ResetButton",
                                        .place = {kCenter, {0, -420}, {520, 130}},
                                        .style = palette::kGreyButton,
                                        .label = "RESET DATA",
                                        .fontSize = 50,
                                        .labelName = "ResetLabel",
                                        .labelPlace = RaisedLabel({520, 130})});
  Bind(reset.onClick, menu, &MenuManager::OpenResetAsk);

  mm.settingPrefab = &panel.root;
  // Here mm gets the toggle's object, not the Toggle component, whereas the sliders above are
  // stored as components.
  mm.pushTogglePrefab = &push.object();
}

}  // namespace kubrelo
