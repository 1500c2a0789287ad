// The top bar: the coin and gem balances, each a pill with its icon, and the settings button.
#include <string>

#include "engine/core/object.h"
#include "engine/ui/bind.h"
#include "engine/ui/selectable.h"
#include "feedback/counter_pulse.h"
#include "menu/menu_manager.h"
#include "scenes/menu/menu_panels.h"
#include "scenes/palette.h"

namespace kubrelo {

using namespace anchor;

// Fills in mm as it builds: afterwards mm.currency0Text and mm.currency1Text refer to the two
// balance labels, each reading "0" until something else writes to it.
void BuildTopBar(Object& canvas, MenuManager& mm) {
  Object& bar = CreateElement(
      canvas, {.name = "TopBar", .place = {kTop, {0, -kTopBarMiddle}, {1040, kTopBarHeight}}});
  // balance points at the MenuManager field to fill, so one loop can wire both labels.
  struct Pill {
    const char* name;
    float x;
    const char* icon;
    Ref<Text>* balance;
  };
  // The 1040 wide bar runs from -520 to 520. The 400 wide pills cover -510 to -110 and -90 to 310,
  // and the settings button covers 378 to 502. Widening both pills by more than 20 makes them
  // overlap.
  for (const Pill& p : {Pill{"Currency0", -310, "UI/Coin", &mm.currency0Text},
                        Pill{"Currency1", 110, "UI/Gem", &mm.currency1Text}}) {
    std::string name = p.name;
    Image& pill = CreateImage(bar, {.name = name,
                                    .place = {kCenter, {p.x, 0}, {400, 116}},
                                    .picture = "UI/Panel",
                                    .color = palette::kPillTint});
    CreateImage(pill.object(), {.name = name + "Icon",
                                .place = {kCenter, {-140, 2}, {96, 96}},
                                .picture = p.icon,
                                .type = ImageType::Simple,
                                .preserveAspect = true,
                                .raycastTarget = false});
    *p.balance = &CreateText(pill.object(), {.name = name + "Text",
                                             .place = {kCenter, {40, 4}, {250, 100}},
                                             .text = "0",
                                             .fontSize = 60,
                                             .alignment = TextAnchor::MiddleRight,
                                             .bold = true,
                                             .wrap = false});
  }
  // Runs after the loop, since the two references are assigned there.
  for (Text* balance : {mm.currency0Text.get(), mm.currency1Text.get()})
    balance->object().AddComponent<CounterPulse>();

  Button& settings =
      RoundIconButton(bar, "SettingsButton", {kCenter, {440, 0}, {124, 124}}, "UI/Icon_settings");
  Bind(settings.onClick, Ref<MenuManager>(&mm), &MenuManager::CreditsOpen);
}

}  // namespace kubrelo
