/*
 * Runs rewarded videos from loading to payment. Start finds the ad service, subscribes to its
 * events and requests the first video, and each closing requests the next. A reward is not paid in
 * this class's own ad callback: Update collects it through Test::TakeEarnedReward, pays it, saves
 * and refreshes the counter.
 */
#include "services/game_rewarded_video.h"

#include <string>

#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/ui/text.h"
#include "menu/menu_manager.h"
#include "services/game_service_ids.h"
#include "services/menu_rewarded_video.h"
#include "services/rewarded_video_events.h"

namespace kubrelo {

void Test2::Start() {
  Ads* ads = runtime().Find<Ads>();
  // Without an ad service ad stays null, and LoadAd and the button then do nothing.
  if (!ads) return;
  appId = ServiceSetting(runtime(), AdIds::kSecondAppIdKey);
  ads->Initialize(appId);
  ad = &ads->RewardBasedVideo();
  // The ad object outlives the scene, so the callback holds a Ref and checks it before use.
  Ref<Test2> self(this);
  SubscribeRewardedVideo(*ad, this, [self](const AdReward& reward) {
    if (Test2* t = self.get()) t->OnAdRewarded(reward);
  });
  Test::SubscribeRewardHandling(*ad, runtime().log());
  LoadAd();
}

void Test2::Update() {
  int day = 0, month = 0;
  if (!Test::TakeEarnedReward(runtime(), &day, &month)) return;
  MenuManager::PayAdView(day, month);
  // Saved after paying, so that the saved game includes the reward.
  MenuManager::SaveGame(runtime());
  if (Text* label = currency1Text.get()) label->text = std::to_string(MenuManager::currency1);
}

void Test2::OnBtnViewAdClicked() {
  if (ad) Test::ShowPaidVideo(runtime(), *ad, [this] { LoadAd(); });
}

void Test2::LoadAd() {
  if (!ad) return;
  AdRequest request = AdRequest::Builder().Build();
  unitId = ServiceSetting(runtime(), AdIds::kTestRewardedUnitIdKey);
  ad->LoadAd(request, unitId);
}

void Test2::OnAdLoaded() {
  log().Write("OnAdLoaded");
}
void Test2::OnAdFailedToLoad(const AdFailedToLoadArgs&) {
  log().Write("OnAdFailedToLoad");
}
void Test2::OnAdOpening() {
  log().Write("OnAdOpening");
}
void Test2::OnAdStarted() {
  log().Write("OnAdStarted");
}
void Test2::OnAdRewarded(const AdReward&) {}
void Test2::OnAdClosed() {
  log().Write("OnAdClosed");
  LoadAd();
}
void Test2::OnAdLeavingApplication() {
  log().Write("OnAdLeavingApplication");
}

}  // namespace kubrelo
