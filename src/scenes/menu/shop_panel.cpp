// The shop: a window between the top bar and the banner with its title, close button and two
// tabs, items and skins, whose contents are laid out on 1000 x 1480 and scaled to the room under
// the tabs.
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/bind.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "menu/menu_manager.h"
#include "menu/shop_tab_look.h"
#include "scenes/menu/menu_panels.h"
#include "scenes/palette.h"

namespace kubrelo {

using namespace anchor;

// Assembles the shop: it sizes the window, adds the title, close button and tabs, then has
// BuildShopItemTab and BuildShopSkinTab build the two contents. Those two leave their panels in
// mm, so they must run before the code that scales the panels and copies them into looks. Each
// tab's look ends up with its button image, its open and closed pictures and its panel. The
// positions in the window are derived from its height, so a change to the top bar's size carries
// through.
void BuildShopPanel(Object& canvas, MenuManager& mm, MenuLooks& looks) {
  Ref<MenuManager> menu = &mm;
  // The window fits between the top bar (the balances stay in view) and the banner.
  constexpr float windowTop = 1920 - kTopBarMiddle - kTopBarHeight / 2 - 20, windowBottom = 165;
  // windowTop and windowBottom are heights above the bottom of a 1920 high canvas, while the place
  // counts from its centre, hence the - 960. With a top of 1565 and a bottom of 165 the middle is
  // 865, placed at -95, and the window is 1400 high.
  PanelParts shop =
      CreatePanel(canvas, {.name = "ShopPanel",
                           .dimName = "ShopDim",
                           .dim = palette::kPanelDim,
                           .window = {.name = "ShopWindow",
                                      .place = {kCenter,
                                                {0, (windowTop + windowBottom) / 2 - 960},
                                                {1040, windowTop - windowBottom}},
                                      .picture = "UI/Panel"}});
  Object& window = shop.window.object();
  // From here on heights count from the window's centre. The title's middle is 80 below the top
  // edge: 700 - 80 = 620 in a window 1400 high.
  float titleY = (windowTop - windowBottom) / 2 - 80;
  CreateText(window, {.name = "ShopTitle",
                      .place = {kCenter, {0, titleY}, {600, 110}},
                      .text = "SHOP",
                      .fontSize = 84,
                      .color = palette::kTitleGold,
                      .alignment = TextAnchor::MiddleCenter,
                      .bold = true});
  Button& close = RoundIconButton(window, "ShopCloseButton", {kCenter, {440, titleY}, {112, 112}},
                                  "UI/Icon_close");
  Bind(close.onClick, menu, &MenuManager::ShopClose);

  float tabY = titleY - 125;
  // The items tab starts in the open style and the skins tab in the closed one, in step with
  // BuildShopSkinTab, which leaves its panel inactive.
  Button& itemTab = CreateButton(window, {.name = "ItemTabButton",
                                          .place = {kCenter, {-250, tabY}, {470, 116}},
                                          .style = palette::kTabOn,
                                          .label = "ITEMS",
                                          .fontSize = 52,
                                          .labelName = "ItemTabLabel",
                                          .labelPlace = RaisedLabel({470, 116})});
  Bind(itemTab.onClick, menu, &MenuManager::ToggleItem);
  Button& skinTab = CreateButton(window, {.name = "SkinTabButton",
                                          .place = {kCenter, {250, tabY}, {470, 116}},
                                          .style = palette::kTabOff,
                                          .label = "SKINS",
                                          .fontSize = 52,
                                          .labelName = "SkinTabLabel",
                                          .labelPlace = RaisedLabel({470, 116})});
  Bind(skinTab.onClick, menu, &MenuManager::ToggleSkin);
  Resources& resources = canvas.scene().runtime().resources();
  // Both tabs get the same pair of pictures, taken from the styles their buttons are created with,
  // so a switched tab looks like one built in that state.
  for (ShopTabLook* look : {&looks.itemTab, &looks.skinTab}) {
    look->open = LoadPicture(resources, palette::kTabOn.picture);
    look->closed = LoadPicture(resources, palette::kTabOff.picture);
  }
  looks.itemTab.tab = itemTab.object().GetComponent<Image>();
  looks.skinTab.tab = skinTab.object().GetComponent<Image>();

  BuildShopItemTab(window, mm);
  BuildShopSkinTab(window, mm, looks);
  // The tabs' contents are laid out on 1000 x 1480: scaled to the room under the tabs.
  float room = tabY - 58 - 12 + (windowTop - windowBottom) / 2 - 14;
  // room runs from 12 below the tabs, which are 58 high on either side of tabY, to 14 above the
  // window's bottom. For a window 1400 high, tabY is 495 and room 495 - 70 + 700 - 14 = 1111, so
  // the scale is about 0.75.
  float scale = room / 1480;
  for (Object* panel : {mm.shop_ItemPanelPrefab.get(), mm.shop_SkinPanelPrefab.get()}) {
    panel->SetLocalScale({scale, scale, 1});
    // Replaces the place set by the tab builders and centres the panel in the room. In the same
    // example that is 495 - 70 - 555.5 = -130.5, and the scaled panel ends at -686, 14 above the
    // edge.
    UiRect(*panel).SetAnchoredPosition({0, tabY - 58 - 12 - room / 2});
  }
  looks.itemTab.panel = mm.shop_ItemPanelPrefab;
  looks.skinTab.panel = mm.shop_SkinPanelPrefab;

  mm.shopPrefab = &shop.root;
}

}  // namespace kubrelo
