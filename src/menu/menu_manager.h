// The menu scene's controller. The Profile it owns is class-wide (profile.h); the controller
// object itself holds the menu scene's references, which "App_Scene" (src/scenes/app_scene.cpp)
// fills in, and the operations of the menu:
//  - creation, the intro fade, the start-up with its rewards, the popups, the start of a game
//    (menu_startup.cpp);
//  - the shop: items, skins, the counter refresh (shop.cpp);
//  - settings, the terms panel and the reminder notification (settings.cpp);
//  - the Profile reset (menu_manager.cpp).
// The controller relies only on the child positions documented on each field.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "menu/profile.h"

namespace kubrelo {

class AudioSource;
class Button;
class Image;
class Picture;
class Slider;
class Text;
class Toggle;
struct UtcTime;

class MenuManager : public Component, public Profile {
 public:
  // Item prices in currency1 and the hot-time hours (UTC, from 09:00:00 through 12:59:59).
  static constexpr int kItemPrices[5] = {1000, 400, 150, 160, 100};
  /// The items' names, as the shop and the game show them.
  static constexpr const char* kItemNames[5] = {"Move Up", "Pierce", "Double", "Big Ball",
                                                "Re-Aim"};
  static constexpr int kHottimeFirstHour = 9;
  static constexpr int kHottimeLastHour = 12;
  static constexpr int kDailyReward = 10;
  static constexpr int kHottimeReward = 10;
  /// Settings keys of the two terms documents.
  static constexpr const char* kTermsOfServiceKey = "termsOfServiceUrl";
  static constexpr const char* kPushTermsKey = "pushTermsUrl";

  // The scene's objects.
  /// The shop panel.
  Ref<Object> shopPrefab;
  /// The settings panel.
  Ref<Object> settingPrefab;
  /// Carries the settings panel's push-notification toggle.
  Ref<Object> pushTogglePrefab;
  /// The terms panel: child 0 the confirm button, child 2 the terms toggle, child 4 the
  /// push-notification toggle.
  Ref<Object> termsOfServicePrefab;
  /// The item tab; the five item entries are children 0 to 4 of child 0's child 0's child 0.
  /// In each entry, child 1's child 0 is the count label and child 2 the buy button.
  Ref<Object> shop_ItemPanelPrefab;
  /// The skin tab; the 25 skin entries are children 0 to 24 of child 1's child 0's child 0. Each
  /// entry carries its toggle and has exactly three children before the start-up adds the lock
  /// overlay as child 3.
  Ref<Object> shop_SkinPanelPrefab;
  Ref<Object> shop_SkinBuyBtnPrefab;
  /// Child 0 carries the button's label.
  Ref<Object> shop_SkinEquipBtnPrefab;
  /// The skin preview; its parent's child 2 carries the price label.
  Ref<Image> shop_SkinInspectorPreview;
  Ref<Object> popup_DailyReward;
  Ref<Object> popup_HottimeReward;
  Ref<Object> popup_AdViewReward;
  Ref<Object> popup_ResetAsk;
  Ref<Text> currency0Text;
  Ref<Text> currency1Text;
  /// Pictures of the dark overlay and of the lock icon laid over each skin entry.
  std::shared_ptr<Picture> tempSprite;
  std::shared_ptr<Picture> tempSprite2;
  /// The full-screen black image of the intro fade; its child 0 carries a second image.
  Ref<Image> blackLayer;
  Ref<Slider> fxSliderObj;
  Ref<Slider> bgmSliderObj;
  /// The menu's music track.
  Ref<AudioSource> bgmTrackObj;

  // Filled by the start-up.
  std::vector<Ref<Object>> shopItemList;
  std::vector<Ref<Object>> shopSkinList;
  std::vector<Ref<Toggle>> skinToggleList;

  // Lifecycle (menu_startup.cpp).
  void Awake() override;
  void Start() override;
  /// The intro fade: white in over 51 physics steps, a second, then both out over 51 steps.
  Seq StartFade();

  // Rewards, popups, game start (menu_startup.cpp).
  /// Pays one watched rewarded video (30 currency1), counted towards the UTC day on which it
  /// started (today when not given), and shows the reward popup.
  void AdViewRewardMethod();
  void AdViewRewardMethod(int startDay, int startMonth);
  void CloseDailyReward();
  void CloseHottimeReward();
  void CloseAdViewReward();
  void NewGame();

  // The shop (shop.cpp).
  void ShopOpen();
  void ShopClose();
  void ToggleItem();
  void ToggleSkin();
  void BuyItem1();
  void BuyItem2();
  void BuyItem3();
  void BuyItem4();
  void BuyItem5();
  void SelectSkin();
  void BuySkin();
  void EquipSkin();
  /// The refresh of every shown counter, the buy buttons and the lock overlays; saves.
  void SetItemCountText();
  /// The price of the selected skin in currency0 (0 when no skin is selected).
  int CalcSkinCost() const;
  /// The price of skin index i (skin number i + 1).
  static int SkinCost(int index);

  // Settings and terms (settings.cpp).
  void ToggleAllowTerms();
  void TogglePush();
  void OpenTermsOfService();
  void OpenToermsOfPush();
  void ConfirmTerms();
  void CreditsOpen();
  void OnFXValueChange();
  void OnBGMValueChange();
  void OpenResetAsk();
  void CloseResetAsk();

  /// Resets the Profile (see ResetProfileAndSave) and reloads "App_Scene" after this frame, so
  /// the code that called it finishes its own steps first.
  void ResetSaveGame();

  /// The index of the first skin toggle that is on, or -1.
  int SelectedSkinIndex() const;
  /// Whether the UTC hour is inside the hot-time hours.
  static bool IsHottime(int hour) { return hour >= kHottimeFirstHour && hour <= kHottimeLastHour; }
  /// The shown state of the reward flags and the terms choice (tests, the state dump).
  static bool dailyRewardPaid() { return isGetDailyReward; }
  static bool hottimeRewardPaid() { return isGetHottimeReward; }
  static bool alarmAllowed() { return isSetAlarm; }
  static bool termsAllowed() { return isAllowTerms; }

 private:
  void BuyItem(int item);
  UtcTime NowUtc() const;
  std::string SettingOrEmpty(const char* key) const;
  void OpenDocument(const char* key);
  Toggle* TermsToggle(int child) const;

  /// Icon of the equipped skin, shown in the preview by the refresh.
  std::shared_ptr<Picture> inpectorPreviewImage;
  int item1value = kItemPrices[0];
  int item2value = kItemPrices[1];
  int item3value = kItemPrices[2];
  int item4value = kItemPrices[3];
  int item5value = kItemPrices[4];
};

/// A tag component of shop entries; nothing reads it.
class ShopItem : public Component {
 public:
  int ItemCount = 0;
};

/// The skin icon's resource path, "Icon/C_icon_" + n.
std::string SkinIconPath(int skinNumber);

}  // namespace kubrelo
