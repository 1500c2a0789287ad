#include "services/test.h"

#include <memory>

#include "engine/core/runtime.h"
#include "engine/platform/clock.h"
#include "fx/toast.h"
#include "services/game_service_ids.h"
#include "services/rewarded_video_events.h"

namespace kubrelo {

void Test::Start() {
  Ads* ads = runtime().Find<Ads>();
  if (!ads) return;
  appId = ServiceSetting(runtime(), AdIds::kAppIdKey);
  ads->Initialize(appId);
  ad = &ads->RewardBasedVideo();
  Log* log = &runtime().log();
  SubscribeRewardedVideo(*ad, this, [log](const AdReward& reward) { OnAdRewarded(*log, reward); });
  // Part of the class-wide reward handling: a new view may earn its own reward.
  ad->OnAdOpening.Subscribe([] { viewRewarded_ = false; });
  LoadAd();
}

void Test::Update() {
  // The flag is taken and cleared in one step, so a reward event that arrives meanwhile (from
  // a network thread) is paid next frame rather than lost. Without a menu controller the flag
  // waits for one.
  if (!sMenuManager || !callbackCalled.load()) return;
  if (callbackCalled.exchange(false)) sMenuManager->AdViewRewardMethod();
}

void Test::OnBtnViewAdClicked() {
  if (!ad) return;
  UtcTime now = NowUtc(runtime());
  // A new UTC day (day of month or month differ; the year is not compared) starts a new count.
  if (now.day != MenuManager::viewAdDay || now.month != MenuManager::viewAdMonth)
    MenuManager::viewAdCount = 0;
  if (!ad->IsLoaded()) {
    ShowToast(runtime(), "No video right now");
    LoadAd();
    return;
  }
  if (MenuManager::viewAdCount < kDailyPaidViews) {
    ad->Show();
    return;
  }
  log().Write("Reward Limited");
  ShowToast(runtime(), "Come back tomorrow");
}

void Test::LoadAd() {
  if (!ad) return;
  AdRequest request = AdRequest::Builder().Build();
  unitId = ServiceSetting(runtime(), AdIds::kRewardedUnitIdKey);
  ad->LoadAd(request, unitId);
}

void Test::OnAdLoaded() { log().Write("OnAdLoaded"); }
void Test::OnAdFailedToLoad(const AdFailedToLoadArgs&) { log().Write("OnAdFailedToLoad"); }
void Test::OnAdOpening() { log().Write("OnAdOpening"); }
void Test::OnAdStarted() { log().Write("OnAdStarted"); }

void Test::OnAdRewarded(Log& log, const AdReward&) {
  // Every menu start subscribes this handler once more; the first call of an event pays.
  if (!viewRewarded_.exchange(true)) callbackCalled = true;
  log.Write("OnAdRewarded");
}

void Test::OnAdClosed() {
  log().Write("OnAdClosed");
  LoadAd();
}

void Test::OnAdLeavingApplication() { log().Write("OnAdLeavingApplication"); }

}  // namespace kubrelo
