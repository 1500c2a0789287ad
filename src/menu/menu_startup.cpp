// The menu's creation, intro fade and start-up, the timed rewards, the reward popups and the
// start of a game.
//
// The start-up runs each time "App_Scene" loads (at launch, back from the game, after a reset).
// It opens a new reward day when the UTC day or month differs from the Profile's (the year takes
// no part), pays the daily reward once per reward day and the hot-time reward once per reward
// day when it starts inside the hot-time hours. On the first run there is no save file: the
// reset writes one and asks for the scene again, the rest of this pass still pays and saves, and
// the reloaded scene finds everything paid.
#include <initializer_list>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/saturating.h"
#include "engine/core/scene.h"
#include "engine/platform/clock.h"
#include "engine/platform/storage.h"
#include "engine/render/picture.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "menu/menu_manager.h"

namespace kubrelo {

namespace {

constexpr int kFadeSteps = 51;
constexpr float kFadeStep = 0.02f;

// The object reached by taking child path[0], then its child path[1], ...; null when one is
// missing.
Object* ChildPath(Object& from, std::initializer_list<int> path) {
  Object* at = &from;
  for (int i : path)
    if (!(at = at->GetChild(i))) return nullptr;
  return at;
}

// The lock overlay laid over a skin entry: a dark layer with the lock icon on it.
void LayLockOverlay(Object& entry, const std::shared_ptr<Picture>& layer,
                    const std::shared_ptr<Picture>& lock) {
  Scene& scene = entry.scene();
  Object& blackLayer = scene.CreateObject("Black_Layer", &entry);
  Image& dark = blackLayer.AddComponent<Image>();
  dark.sprite = layer;
  dark.color = {0, 0, 0, 0.6f};
  blackLayer.SetLocalPosition({0, 0, 0});
  UiRect(blackLayer).sizeDelta = {189, 170};
  blackLayer.SetLocalScale({1, 1, 1});

  Object& iconLock = scene.CreateObject("Icon_lock", &blackLayer);
  Image& icon = iconLock.AddComponent<Image>();
  icon.sprite = lock;
  iconLock.SetLocalPosition({-90, 50, 0});
  UiRect(iconLock).sizeDelta = {80, 100};
  iconLock.SetLocalScale({0.8f, 0.8f, 1});
}

}  // namespace

std::string SkinIconPath(int skinNumber) {
  return "Icon/C_icon_" + std::to_string(skinNumber);
}

UtcTime MenuManager::NowUtc() const {
  return kubrelo::NowUtc(runtime());
}

void MenuManager::Awake() {
  DefineSequence("StartFade", &MenuManager::StartFade);
  if (blackLayer) blackLayer->object().SetActive(true);
  StartSequenceByName("StartFade");
}

Seq MenuManager::StartFade() {
  Ref<Image> layer = blackLayer;
  if (!layer) co_return;
  Object* childObject = layer->object().GetChild(0);
  Ref<Image> child = childObject ? childObject->GetComponent<Image>() : nullptr;

  for (int i = 0; i < kFadeSteps; ++i) {
    if (child) child->color = Lerp(Color{1, 1, 1, 0}, Color{1, 1, 1, 1}, i * kFadeStep);
    co_await WaitPhysicsStep{};
  }
  co_await WaitSeconds{1.0f};
  for (int i = 0; i < kFadeSteps; ++i) {
    float alpha = 1 - i * kFadeStep;
    if (layer) layer->color = {0, 0, 0, alpha};
    if (child) child->color = {1, 1, 1, alpha};
    co_await WaitPhysicsStep{};
  }
  if (layer) scene().Destroy(&layer->object());
}

void MenuManager::Start() {
  UtcTime now = NowUtc();
  // 1. The UTC date and time of this menu start.
  log().Write(now.ToString());

  // 2. The item entries.
  shopItemList.clear();
  Object* itemHolder = shop_ItemPanelPrefab ? ChildPath(*shop_ItemPanelPrefab, {0, 0, 0}) : nullptr;
  for (int i = 0; i < 5 && itemHolder; ++i)
    if (Object* entry = itemHolder->GetChild(i)) shopItemList.emplace_back(entry);

  // 3. The skin entries, their toggles and the lock overlays (child 3 of each entry).
  shopSkinList.clear();
  skinToggleList.clear();
  Object* skinHolder = shop_SkinPanelPrefab ? ChildPath(*shop_SkinPanelPrefab, {1, 0, 0}) : nullptr;
  for (int i = 0; i < kSkinCount && skinHolder; ++i) {
    Object* entry = skinHolder->GetChild(i);
    if (!entry) break;
    shopSkinList.emplace_back(entry);
    skinToggleList.emplace_back(entry->GetComponent<Toggle>());
    LayLockOverlay(*entry, tempSprite, tempSprite2);
  }

  // 4. The first run: no save file yet. The reset asks for this scene again after the frame;
  // the steps below still run in this pass. When saving fails there is still no file, and the
  // game goes on in memory instead of resetting again.
  Storage* storage = runtime().Find<Storage>();
  if (storage && !storage->Exists(kSaveFileName) && saveStatus(runtime()).problem.empty())
    ResetSaveGame();

  // 5, 6.
  LoadGame(runtime());
  ShopClose();

  // 7. A new reward day when the UTC date has changed.
  if (now.day != loginDay || now.month != loginMonth) {
    loginDay = now.day;
    loginMonth = now.month;
    isGetDailyReward = false;
    isGetHottimeReward = false;
  }
  // 8. The daily reward.
  if (!isGetDailyReward) {
    isGetDailyReward = true;
    if (popup_DailyReward) popup_DailyReward->SetActive(true);
    currency1 = SaturatingAdd(currency1, kDailyReward);
  }
  // 9. The hot-time reward.
  if (!isGetHottimeReward && IsHottime(now.hour)) {
    isGetHottimeReward = true;
    if (popup_HottimeReward) popup_HottimeReward->SetActive(true);
    currency0 = SaturatingAdd(currency0, kHottimeReward);
    currency1 = SaturatingAdd(currency1, kHottimeReward);
  }
  // 10. The terms panel until the terms are accepted. It shows the stored notification choice,
  // so that confirming it schedules the reminder only when the player sees it allowed.
  if (termsOfServicePrefab) {
    termsOfServicePrefab->SetActive(!isAllowTerms);
    if (!isAllowTerms)
      if (Toggle* push = TermsToggle(4)) push->SetIsOn(isSetAlarm);
  }
  // 11, 12.
  if (bgmTrackObj) bgmTrackObj->volume = bgmVol;
  SetItemCountText();
}

void MenuManager::AdViewRewardMethod() {
  UtcTime now = NowUtc();
  AdViewRewardMethod(now.day, now.month);
}

void MenuManager::AdViewRewardMethod(int startDay, int startMonth) {
  PayAdView(startDay, startMonth);
  if (popup_AdViewReward) popup_AdViewReward->SetActive(true);
  SetItemCountText();
}

void MenuManager::CloseDailyReward() {
  if (popup_DailyReward) popup_DailyReward->SetActive(false);
}

void MenuManager::CloseHottimeReward() {
  if (popup_HottimeReward) popup_HottimeReward->SetActive(false);
}

void MenuManager::CloseAdViewReward() {
  if (popup_AdViewReward) popup_AdViewReward->SetActive(false);
}

void MenuManager::NewGame() {
  runtime().LoadScene("MainScene");
}

}  // namespace kubrelo
