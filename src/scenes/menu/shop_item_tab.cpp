// The shop's items tab: the five items, one entry each with its icon, name, hint, price, the
// count owned and a buy button.
#include <string>

#include "engine/core/object.h"
#include "engine/ui/bind.h"
#include "engine/ui/number_format.h"
#include "engine/ui/selectable.h"
#include "menu/menu_manager.h"
#include "scenes/menu/menu_panels.h"
#include "scenes/palette.h"

namespace kubrelo {

using namespace anchor;

namespace {

// Lays out one shop entry for each of five items, numbered 1 to 5, in a column on a panel of 1000
// x 1480. Hints and buy handlers come from the two arrays here, names and prices from
// MenuManager's, and entry k uses index k - 1 in each of them. A click on BUY goes straight to the
// item's own MenuManager method. The panel is stored in mm, where BuildShopPanel picks it up to
// scale and place it.
const char* const kItemHints[5] = {"Lift the field one row", "Balls go through blocks",
                                   "No advance this turn", "Bigger, heavier balls",
                                   "Move the launch point"};
// The handlers take no argument, so the item bought is fixed by which method is bound. The order
// must match the hints above and MenuManager's names and prices, or a button would buy another
// item than its entry shows.
void (MenuManager::*const kBuyItem[5])() = {&MenuManager::BuyItem1, &MenuManager::BuyItem2,
                                            &MenuManager::BuyItem3, &MenuManager::BuyItem4,
                                            &MenuManager::BuyItem5};

}  // namespace

// Must run before BuildShopPanel reads shop_ItemPanelPrefab, which is set on the last line. The
// place given to the panel is provisional, since the caller sets its scale and position
// afterwards.
void BuildShopItemTab(Object& window, MenuManager& mm) {
  Ref<MenuManager> menu = &mm;
  Object& panel =
      CreateElement(window, {.name = "ItemPanel", .place = {kCenter, {0, -130}, {1000, 1480}}});
  // Three nested elements, each stretched over its parent, so the entries use the panel's own
  // coordinates, 740 up and down from the centre. No scroll component is added here; the five
  // entries have to fit the height.
  Object& scroll = CreateElement(panel, {.name = "ItemScroll", .place = Stretched()});
  Object& viewport = CreateElement(scroll, {.name = "ItemViewport", .place = Stretched()});
  Object& content = CreateElement(viewport, {.name = "ItemContent", .place = Stretched()});
  for (int k = 1; k <= 5; ++k) {
    std::string n = std::to_string(k);
    // Entry 1 has its middle 125 below the panel's top edge, at 615, and each next one is 250
    // lower, down to -385 for entry 5. The entries are 230 high, which leaves gaps of 20.
    float y = 740 - 125 - (k - 1) * 250.0f;
    Image& entry = CreateImage(
        content,
        {.name = "ItemEntry" + n, .place = {kCenter, {0, y}, {960, 230}}, .picture = "UI/Slot"});
    // ItemCount is given the item's number, 1 to 5, not the amount owned, which has its own label
    // below.
    entry.object().AddComponent<ShopItem>().ItemCount = k;
    // Child 0: the icon, with the name and the price.
    Image& icon = CreateImage(entry.object(), {.name = "ItemIcon" + n,
                                               .place = {kCenter, {-375, 0}, {170, 170}},
                                               .picture = "UI/Item_" + n,
                                               .type = ImageType::Simple,
                                               .preserveAspect = true,
                                               .raycastTarget = false});
    // The texts are children of the icon, so x counts from the icon's middle at -375. This box,
    // 440 wide at 315, starts at -280 in the entry, 10 right of the icon's edge.
    CreateText(icon.object(), {.name = "ItemName" + n,
                               .place = {kCenter, {315, 42}, {440, 70}},
                               .text = MenuManager::kItemNames[k - 1],
                               .fontSize = 52,
                               .alignment = TextAnchor::MiddleLeft,
                               .bold = true});
    CreateText(icon.object(), {.name = "ItemHint" + n,
                               .place = {kCenter, {315, -8}, {440, 44}},
                               .text = kItemHints[k - 1],
                               .fontSize = 30,
                               .color = palette::kSoftText,
                               .alignment = TextAnchor::MiddleLeft});
    CreateImage(icon.object(), {.name = "ItemPriceIcon" + n,
                                .place = {kCenter, {122, -60}, {54, 54}},
                                .picture = "UI/Gem",
                                .type = ImageType::Simple,
                                .preserveAspect = true,
                                .raycastTarget = false});
    // Starts at 320 - 160 = 160 from the icon's middle, just past the gem, whose right edge is at
    // 122 + 27 = 149.
    CreateText(icon.object(), {.name = "ItemPrice" + n,
                               .place = {kCenter, {320, -60}, {320, 56}},
                               .text = FormatN0(MenuManager::kItemPrices[k - 1]),
                               .fontSize = 42,
                               .color = palette::kTitleGold,
                               .alignment = TextAnchor::MiddleLeft,
                               .bold = true});
    // Child 1: the count holder, its child 0 the count label.
    Image& holder = CreateImage(entry.object(), {.name = "ItemCount" + n,
                                                 .place = {kCenter, {165, 0}, {150, 110}},
                                                 .picture = "UI/Panel",
                                                 .color = palette::kCountHolderTint});
    // "0" is only the starting text. The label has to be created before the OWNED caption, or it
    // would no longer be child 0 of the holder.
    CreateText(holder.object(), {.name = "ItemCountText" + n,
                                 .place = {kCenter, {0, -8}, {140, 70}},
                                 .text = "0",
                                 .fontSize = 54,
                                 .alignment = TextAnchor::MiddleCenter,
                                 .bold = true});
    CreateText(holder.object(), {.name = "ItemOwned" + n,
                                 .place = {kCenter, {0, 38}, {140, 30}},
                                 .text = "OWNED",
                                 .fontSize = 24,
                                 .color = palette::kSoftText,
                                 .alignment = TextAnchor::MiddleCenter});
    // Child 2: the buy button.
    Button& buy = CreateButton(entry.object(), {.name = "BuyItem" + n + "Button",
                                                .place = {kCenter, {355, 0}, {210, 124}},
                                                .style = palette::kGreenButton,
                                                .label = "BUY",
                                                .fontSize = 50,
                                                .labelName = "BuyItem" + n + "Label",
                                                .labelPlace = RaisedLabel({210, 124})});
    Bind(buy.onClick, menu, kBuyItem[k - 1]);
  }
  // Its box reaches from -670 to -610, below the last entry, which ends at -385 - 115 = -500.
  CreateText(panel, {.name = "ItemFootnote",
                     .place = {kCenter, {0, -640}, {960, 60}},
                     .text = "Use items in a game from the item bar.",
                     .fontSize = 34,
                     .color = palette::kSoftText,
                     .alignment = TextAnchor::MiddleCenter});
  mm.shop_ItemPanelPrefab = &panel;
}

}  // namespace kubrelo
