// The shop: items bought one at a time with currency1, skins bought with currency0 and equipped.
// The selected skin is the first skin toggle that is on; the shop keeps no state of its own.
// Purchases rely on the buy buttons' interactable state, which the refresh and SelectSkin keep
// in step with the balances, so the balances never go below zero through the shop.
#include <string>

#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/core/saturating.h"
#include "engine/render/picture.h"
#include "engine/ui/image.h"
#include "engine/ui/number_format.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "feedback/toast.h"
#include "menu/menu_manager.h"

namespace kubrelo {

int MenuManager::SkinCost(int i) {
  if (i < 3) return 300;
  if (i < 5) return 500;
  if (i < 9) return 1000;
  if (i < 13) return 1500;
  if (i < 17) return 2500;
  if (i <= 20) return 5000;
  return 10000;
}

int MenuManager::SelectedSkinIndex() const {
  for (size_t i = 0; i < skinToggleList.size(); ++i)
    if (skinToggleList[i] && skinToggleList[i]->isOn()) return static_cast<int>(i);
  return -1;
}

int MenuManager::CalcSkinCost() const {
  int i = SelectedSkinIndex();
  return i < 0 ? 0 : SkinCost(i);
}

void MenuManager::SetItemCountText() {
  if (shop_SkinInspectorPreview) shop_SkinInspectorPreview->sprite = inpectorPreviewImage;

  const int counts[5] = {CountItem1, CountItem2, CountItem3, CountItem4, CountItem5};
  for (size_t k = 0; k < shopItemList.size() && k < 5; ++k) {
    if (!shopItemList[k]) continue;
    if (Object* holder = shopItemList[k]->GetChild(1))
      if (Object* label = holder->GetChild(0))
        if (Text* text = label->GetComponent<Text>()) text->text = std::to_string(counts[k]);
  }
  if (currency0Text) currency0Text->text = std::to_string(currency0);
  if (currency1Text) currency1Text->text = std::to_string(currency1);

  const int prices[5] = {item1value, item2value, item3value, item4value, item5value};
  for (size_t k = 0; k < shopItemList.size() && k < 5; ++k) {
    Object* buy = shopItemList[k] ? shopItemList[k]->GetChild(2) : nullptr;
    Button* button = buy ? buy->GetComponent<Button>() : nullptr;
    if (!button) continue;
    button->interactable = true;
    if (currency1 < prices[k]) button->interactable = false;
  }

  for (size_t i = 0; i < shopSkinList.size(); ++i) {
    if (!shopSkinList[i] || static_cast<int>(i) >= isHaveSkinList->Count()) continue;
    if (isHaveSkinList->Get(static_cast<int>(i)))
      if (Object* overlay = shopSkinList[i]->GetChild(3)) overlay->SetActive(false);
  }
  SaveGame(runtime());
}

void MenuManager::BuyItem(int item) {
  int* counts[5] = {&CountItem1, &CountItem2, &CountItem3, &CountItem4, &CountItem5};
  const int prices[5] = {item1value, item2value, item3value, item4value, item5value};
  // The buy buttons follow the balance; a press that reaches here without the gems buys nothing.
  if (currency1 < prices[item - 1]) return;
  *counts[item - 1] = SaturatingAdd(*counts[item - 1], 1);
  currency1 -= prices[item - 1];
  SetItemCountText();
  ShowToast(runtime(), std::string("+1 ") + kItemNames[item - 1]);
}

void MenuManager::BuyItem1() {
  BuyItem(1);
}
void MenuManager::BuyItem2() {
  BuyItem(2);
}
void MenuManager::BuyItem3() {
  BuyItem(3);
}
void MenuManager::BuyItem4() {
  BuyItem(4);
}
void MenuManager::BuyItem5() {
  BuyItem(5);
}

void MenuManager::SelectSkin() {
  // With no toggle on there is nothing to show (the toggles act as a group, so this happens
  // only while the group is being switched).
  int i = SelectedSkinIndex();
  if (i < 0) return;
  int price = SkinCost(i);
  if (shop_SkinInspectorPreview)
    shop_SkinInspectorPreview->sprite = LoadPicture(runtime().resources(), SkinIconPath(i + 1));

  Object* priceLabel = nullptr;
  if (shop_SkinInspectorPreview)
    if (Object* parent = shop_SkinInspectorPreview->object().parent())
      priceLabel = parent->GetChild(2);
  if (priceLabel)
    if (Text* text = priceLabel->GetComponent<Text>()) text->text = FormatN0(price);

  bool owned = i < isHaveSkinList->Count() && isHaveSkinList->Get(i);
  if (shop_SkinBuyBtnPrefab) shop_SkinBuyBtnPrefab->SetActive(!owned);
  if (priceLabel) priceLabel->SetActive(!owned);
  if (shop_SkinBuyBtnPrefab)
    if (Button* buy = shop_SkinBuyBtnPrefab->GetComponent<Button>())
      buy->interactable = currency0 >= price;

  if (shop_SkinEquipBtnPrefab) {
    bool equipped = skinNum == i + 1;
    Object* labelObject = shop_SkinEquipBtnPrefab->GetChild(0);
    if (Text* label = labelObject ? labelObject->GetComponent<Text>() : nullptr)
      label->text = equipped ? "EQUIPED" : "EQUIP";
    if (Button* equip = shop_SkinEquipBtnPrefab->GetComponent<Button>())
      equip->interactable = !equipped;
  }
}

void MenuManager::BuySkin() {
  int i = SelectedSkinIndex();
  if (i < 0 || i >= isHaveSkinList->Count() || currency0 < SkinCost(i)) return;
  currency0 -= SkinCost(i);
  isHaveSkinList->Set(i, true);
  SetItemCountText();
  SelectSkin();
  ShowToast(runtime(), "Skin No." + std::to_string(i + 1) + " is yours");
}

void MenuManager::EquipSkin() {
  int i = SelectedSkinIndex();
  if (i < 0) return;
  // Equips whatever is selected, owned or not: the scene keeps the equip button out of reach
  // while the selected skin is for sale.
  skinNum = i + 1;
  inpectorPreviewImage = LoadPicture(runtime().resources(), SkinIconPath(skinNum));
  SetItemCountText();
  SelectSkin();
}

void MenuManager::ShopOpen() {
  if (shopPrefab) shopPrefab->SetActive(true);
  inpectorPreviewImage = LoadPicture(runtime().resources(), SkinIconPath(skinNum));
  if (skinNum >= 1 && skinNum <= static_cast<int>(skinToggleList.size()) &&
      skinToggleList[skinNum - 1])
    skinToggleList[skinNum - 1]->SetIsOn(true);
  SelectSkin();
  SetItemCountText();
}

void MenuManager::ShopClose() {
  if (shopPrefab) shopPrefab->SetActive(false);
  if (settingPrefab) settingPrefab->SetActive(false);
  SaveGame(runtime());
}

void MenuManager::ToggleItem() {
  if (shop_ItemPanelPrefab) shop_ItemPanelPrefab->SetActive(true);
  if (shop_SkinPanelPrefab) shop_SkinPanelPrefab->SetActive(false);
  SetItemCountText();
}

void MenuManager::ToggleSkin() {
  if (shop_ItemPanelPrefab) shop_ItemPanelPrefab->SetActive(false);
  if (shop_SkinPanelPrefab) shop_SkinPanelPrefab->SetActive(true);
}

}  // namespace kubrelo
