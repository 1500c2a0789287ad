// The shop's skins tab: the selected skin's preview with its price and the buy and equip
// buttons, over the 25 skins in a 5 x 5 grid of toggles.
#include <string>

#include "engine/core/object.h"
#include "engine/ui/bind.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"
#include "menu/equipped_skin_look.h"
#include "menu/menu_manager.h"
#include "menu/shown_with.h"
#include "scenes/menu/menu_panels.h"
#include "scenes/palette.h"

namespace kubrelo {

using namespace anchor;

// Builds the skins tab: an inspector for the selected skin on top and a grid of toggles below it,
// joined in one group. Toggles, BUY and EQUIP call MenuManager, which gets the preview and both
// buttons' objects to work with. The looks structure receives the slots and the badge for marking
// the equipped skin, and the rule that links the two buttons. The panel is left inactive, and
// BuildShopPanel later scales and places it through mm.
void BuildShopSkinTab(Object& window, MenuManager& mm, MenuLooks& looks) {
  Ref<MenuManager> menu = &mm;
  Object& panel =
      CreateElement(window, {.name = "SkinPanel", .place = {kCenter, {0, -130}, {1000, 1480}}});

  // Child 0: the preview of the selected skin, with its price and the buy and equip buttons.
  Object& inspector =
      CreateElement(panel, {.name = "SkinInspector", .place = {kCenter, {0, 510}, {1000, 440}}});
  // Far enough from the window's edge for the animated preview's glow.
  CreateImage(inspector, {.name = "SkinPreviewFrame",
                          .place = {kCenter, {-240, 0}, {380, 380}},
                          .picture = "UI/Slot_Selected"});
  // Starts with the picture of skin 1 to agree with the grid, where toggle 1 is the one created
  // switched on.
  Image& preview = CreateImage(inspector, {.name = "SkinPreview",
                                           .place = {kCenter, {-240, 0}, {300, 300}},
                                           .picture = SkinIconPath(1),
                                           .type = ImageType::Simple,
                                           .preserveAspect = true,
                                           .raycastTarget = false});
  // The text is a starting value. Without wrapping, a long price stays on one line instead of
  // breaking under the coin.
  Text& price = CreateText(inspector, {.name = "SkinPriceText",
                                       .place = {kCenter, {250, 95}, {380, 100}},
                                       .text = "300",
                                       .fontSize = 72,
                                       .color = palette::kTitleGold,
                                       .alignment = TextAnchor::MiddleCenter,
                                       .bold = true,
                                       .wrap = false});
  // As a child of the price text, the coin moves and hides together with it. Its x of -215 counts
  // from the text's middle at 250, which puts it at 35 in the inspector.
  CreateImage(price.object(), {.name = "SkinPriceIcon",
                               .place = {kCenter, {-215, 0}, {76, 76}},
                               .picture = "UI/Coin",
                               .type = ImageType::Simple,
                               .preserveAspect = true,
                               .raycastTarget = false});
  Button& buy = CreateButton(inspector, {.name = "SkinBuyButton",
                                         .place = {kCenter, {220, -80}, {440, 150}},
                                         .style = palette::kOrangeButton,
                                         .label = "BUY",
                                         .fontSize = 64,
                                         .labelName = "SkinBuyLabel",
                                         .labelPlace = RaisedLabel({440, 150})});
  Bind(buy.onClick, menu, &MenuManager::BuySkin);
  // Has the same place and size as the buy button and is created after it, so it would cover BUY
  // if both were active. The link set at the end of the function keeps them from showing together.
  Button& equip = CreateButton(inspector, {.name = "SkinEquipButton",
                                           .place = {kCenter, {220, -80}, {440, 150}},
                                           .style = palette::kGreenButton,
                                           .label = "EQUIP",
                                           .fontSize = 64,
                                           .labelName = "SkinEquipLabel",
                                           .labelPlace = RaisedLabel({440, 150})});
  Bind(equip.onClick, menu, &MenuManager::EquipSkin);
  CreateText(inspector, {.name = "SkinCaption",
                         .place = {kCenter, {220, 185}, {440, 50}},
                         .text = "BALL SKIN",
                         .fontSize = 36,
                         .color = palette::kSoftText,
                         .alignment = TextAnchor::MiddleCenter,
                         .bold = true});

  // Child 1: the 25 skins in a 5 x 5 grid, one toggle group.
  Object& scroll =
      CreateElement(panel, {.name = "SkinScroll", .place = {kCenter, {0, -173}, {1000, 906}}});
  Object& viewport = CreateElement(scroll, {.name = "SkinViewport", .place = Stretched()});
  Object& content = CreateElement(viewport, {.name = "SkinContent", .place = Stretched()});
  // Created before the loop because each toggle is given its address. Sharing the group is what
  // makes the skins exclude one another.
  ToggleGroup& group = content.AddComponent<ToggleGroup>();
  for (int n = 1; n <= MenuManager::kSkinCount; ++n) {
    // Skins are numbered from 1 but columns and rows from 0, hence n - 1. Skin 7 gives column 1
    // and row 1, skin 25 column 4 and row 4.
    int col = (n - 1) % 5, row = (n - 1) / 5;
    std::string s = std::to_string(n);
    // Skin 7 lands at -200.5, 184 and skin 25 at 402.5, -368. Slots of 189 x 170 leave gaps of 12
    // across and 14 down. The first row's top, 368 + 85 = 453, is exactly half of the 906 high
    // scroll area, so a sixth row would not fit.
    Vec2 at{-401.5f + 201.0f * static_cast<float>(col), 368.0f - 184.0f * static_cast<float>(row)};
    // The selection frame is the check, child 0, so that the icon and the name draw over it.
    Toggle& toggle = CreateToggle(content, {.name = "SkinToggle" + s,
                                            .place = {kCenter, at, {189, 170}},
                                            .picture = "UI/Slot",
                                            .check = {.name = "SkinFrame" + s,
                                                      .place = Stretched(),
                                                      .picture = "UI/Slot_Selected",
                                                      .raycastTarget = false},
                                            .isOn = n == 1,
                                            .group = &group});
    Object& slot = toggle.object();
    CreateImage(slot, {.name = "SkinIcon" + s,
                       .place = {kCenter, {0, 14}, {118, 118}},
                       .picture = SkinIconPath(n),
                       .type = ImageType::Simple,
                       .preserveAspect = true,
                       .raycastTarget = false});
    CreateText(slot, {.name = "SkinName" + s,
                      .place = {kCenter, {0, -62}, {180, 40}},
                      .text = "No." + s,
                      .fontSize = 28,
                      .color = palette::kSoftText,
                      .alignment = TextAnchor::MiddleCenter,
                      .bold = true});
    // One method serves the whole grid and is not told the skin's number by this binding. Since it
    // is bound after creation, setting toggle 1 on above does not reach SelectSkin this way.
    BindOn(toggle.onValueChanged, menu, &MenuManager::SelectSkin);
    // Slots are appended in skin order, so skin n is at index n - 1, provided the list was empty
    // at the start. Building the tab twice with the same looks would add a second set.
    looks.equippedSkin.skinEntries.emplace_back(&slot);
  }
  // Created after the grid so that it draws over the slots and leaves the toggles as children 0 to
  // 24 of the content. The centre is just a starting place; the badge goes into looks.equippedSkin
  // with the slots it can mark.
  Image& badge = CreateImage(content, {.name = "EquippedBadge",
                                       .place = {kCenter, {0, 0}, {64, 64}},
                                       .picture = "UI/Button_Round",
                                       .color = palette::kEquippedGreen,
                                       .type = ImageType::Simple,
                                       .raycastTarget = false});
  CreateImage(badge.object(), {.name = "EquippedBadgeCheck",
                               .place = {kCenter, {0, 2}, {40, 40}},
                               .picture = "UI/Icon_check",
                               .type = ImageType::Simple,
                               .preserveAspect = true,
                               .raycastTarget = false});
  looks.equippedSkin.badge = &badge.object();
  panel.SetActive(false);

  mm.shop_SkinPanelPrefab = &panel;
  mm.shop_SkinInspectorPreview = &preview;
  // The objects are stored, not the Button components, because showing and hiding works on
  // objects.
  mm.shop_SkinBuyBtnPrefab = &buy.object();
  mm.shop_SkinEquipBtnPrefab = &equip.object();
  // The equip button stays out of reach while the selected skin is for sale, so a skin is never
  // equipped before it is bought.
  looks.equipButton.target = &equip.object();
  looks.equipButton.leader = &buy.object();
  // Turns the link round: the equip button shows while its leader, the buy button, is hidden. The
  // link for the terms panel's dim leaves this unset, so there the target shows together with its
  // leader.
  looks.equipButton.whileHidden = true;
}

}  // namespace kubrelo
