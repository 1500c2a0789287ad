// The menu scene ("App_Scene") is built panel by panel, one file each, onto one screen canvas of
// 1080 x 1920 reference pixels. Later siblings draw on top, so app_scene.cpp calls them in the
// order of layers: the menu, the shop, the top bar, the settings, the terms, the pop-ups, the
// intro fade.
//
// MenuManager relies on child positions, kept by the panels on purpose:
//  - item entry: child 0 icon (with name and price), child 1 count holder (child 0 the count
//    label), child 2 the buy button; the entries are ItemPanel/ItemScroll/ItemViewport/ItemContent;
//  - skin entry: the toggle on the entry itself, children selection frame, icon and name; the
//    start-up adds the lock overlay as child 3; the entries are
//    SkinPanel/SkinScroll(child 1)/SkinViewport/SkinContent;
//  - the preview's parent: child 2 is the price label;
//  - the equip button: child 0 is its label;
//  - the terms panel: child 0 the confirm button, child 2 the terms toggle, child 4 the push
//  toggle.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/widget_factory.h"
#include "scenes/palette.h"

namespace kubrelo {

class EquippedSkinLook;
class MenuManager;
class Object;
class Scene;
class ShopTabLook;
class ShownWith;

/// The components that keep the menu's look in step with its state, on the canvas; the panels
/// fill in what they follow.
struct MenuLooks {
  /// The equip button, shown while the skin's buy button is not.
  ShownWith& equipButton;
  /// The terms panel's dim, a sibling shown with it.
  ShownWith& termsDim;
  ShopTabLook& itemTab;
  ShopTabLook& skinTab;
  EquippedSkinLook& equippedSkin;
};

/// The top bar of balances: its middle below the top of the screen, and its height.
inline constexpr float kTopBarMiddle = 110, kTopBarHeight = 130;

/// A menu button's label: over the whole face, 6 px above its middle (the face's lower rim is
/// its shadow).
inline Place RaisedLabel(Vec2 buttonSize) {
  return {.offset = {0, 6}, .size = buttonSize};
}

/// A round button with an icon over 55 % of its face (`name` + "Icon"), 4 px above its middle.
inline Button& RoundIconButton(Object& parent, const std::string& name, Place place,
                               const std::string& icon) {
  Button& button =
      CreateButton(parent, {.name = name, .place = place, .style = palette::kRoundButton});
  CreateImage(button.object(), {.name = name + "Icon",
                                .place = {.offset = {0, 4}, .size = place.size * 0.55f},
                                .picture = icon,
                                .type = ImageType::Simple,
                                .preserveAspect = true,
                                .raycastTarget = false});
  return button;
}

/// A check box of the menu's panels, 96 px, with its green check (`name` + "Check").
inline ToggleDef CheckBox(const std::string& name, Vec2 offset, bool interactable = true) {
  return {.name = name,
          .place = {.offset = offset, .size = {96, 96}},
          .picture = "UI/CheckBox",
          .type = ImageType::Simple,
          .check = {.name = name + "Check",
                    .place = {.size = {72, 72}},
                    .picture = "UI/Icon_check",
                    .color = palette::kCheckGreen,
                    .type = ImageType::Simple,
                    .preserveAspect = true,
                    .raycastTarget = false},
          .interactable = interactable};
}

void BuildMenuScreen(Object& canvas, MenuManager& mm, MenuLooks& looks);
void BuildShopPanel(Object& canvas, MenuManager& mm, MenuLooks& looks);
void BuildShopItemTab(Object& window, MenuManager& mm);
void BuildShopSkinTab(Object& window, MenuManager& mm, MenuLooks& looks);
/// The balances and the settings button. Built after the shop, so that they stay in view over
/// its dim: a purchase shows on them at once.
void BuildTopBar(Object& canvas, MenuManager& mm);
void BuildSettingsPanel(Object& canvas, MenuManager& mm);
void BuildTermsPanel(Object& canvas, MenuManager& mm, MenuLooks& looks);
/// The daily, hot-time and video reward pop-ups.
void BuildRewardPopups(Object& canvas, MenuManager& mm);
/// The question before the save is reset.
void BuildResetPopup(Object& canvas, MenuManager& mm);
/// The black layer with the logo that fades as the menu starts.
void BuildIntroFade(Object& canvas, MenuManager& mm);
/// The developer overlay, the shop's animated skin preview, Escape and the focus keys.
void AddMenuPresentation(Scene& scene, MenuManager& mm);

}  // namespace kubrelo
