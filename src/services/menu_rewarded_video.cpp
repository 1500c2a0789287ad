#include "services/menu_rewarded_video.h"

#include <memory>

#include "engine/core/runtime.h"
#include "engine/platform/clock.h"
#include "feedback/toast.h"
#include "services/game_service_ids.h"
#include "services/rewarded_video_events.h"

namespace kubrelo {

void Test::Start() {
  Ads* ads = runtime().Find<Ads>();
  if (!ads) return;
  appId = ServiceSetting(runtime(), AdIds::kAppIdKey);
  ads->Initialize(appId);
  ad = &ads->RewardBasedVideo();
  SubscribeRewardedVideo(*ad, this, [](const AdReward&) {});
  SubscribeRewardHandling(*ad, runtime().log());
  LoadAd();
}

void Test::SubscribeRewardHandling(RewardBasedVideoAd& ad, Log& log) {
  Log* to = &log;
  ad.OnAdRewarded.Subscribe([to](const AdReward& reward) { OnAdRewarded(*to, reward); });
  // A new view may earn its own reward.
  ad.OnAdOpening.Subscribe([] { viewRewarded_ = false; });
}

void Test::ShowPaidVideo(Runtime& runtime, RewardBasedVideoAd& ad,
                         const std::function<void()>& load) {
  UtcTime now = NowUtc(runtime);
  bool allowed = MenuManager::AdViewAllowed(now.day, now.month);
  if (!ad.IsLoaded()) {
    ShowToast(runtime, "No video right now");
    load();
    return;
  }
  if (!allowed) {
    runtime.log().Write("Reward Limited");
    ShowToast(runtime, "Come back tomorrow");
    return;
  }
  viewStartDay_ = now.day;
  viewStartMonth_ = now.month;
  ad.Show();
}

bool Test::TakeEarnedReward(Runtime& runtime, int* day, int* month) {
  // The flag is taken and cleared in one step, so a reward event that arrives meanwhile (from
  // a network thread) is paid next frame rather than lost.
  if (!callbackCalled.load() || !callbackCalled.exchange(false)) return false;
  if (viewStartMonth_ == 0) {
    UtcTime now = NowUtc(runtime);
    *day = now.day;
    *month = now.month;
  } else {
    *day = viewStartDay_;
    *month = viewStartMonth_;
  }
  viewStartDay_ = viewStartMonth_ = 0;
  return true;
}

void Test::Update() {
  // Without a menu controller the flag waits for one.
  int day = 0, month = 0;
  if (sMenuManager && TakeEarnedReward(runtime(), &day, &month))
    sMenuManager->AdViewRewardMethod(day, month);
}

void Test::OnBtnViewAdClicked() {
  if (ad) ShowPaidVideo(runtime(), *ad, [this] { LoadAd(); });
}

void Test::LoadAd() {
  if (!ad) return;
  AdRequest request = AdRequest::Builder().Build();
  unitId = ServiceSetting(runtime(), AdIds::kRewardedUnitIdKey);
  ad->LoadAd(request, unitId);
}

void Test::OnAdLoaded() {
  log().Write("OnAdLoaded");
}
void Test::OnAdFailedToLoad(const AdFailedToLoadArgs&) {
  log().Write("OnAdFailedToLoad");
}
void Test::OnAdOpening() {
  log().Write("OnAdOpening");
}
void Test::OnAdStarted() {
  log().Write("OnAdStarted");
}

void Test::OnAdRewarded(Log& log, const AdReward&) {
  // Every menu start subscribes this handler once more; the first call of an event pays.
  if (!viewRewarded_.exchange(true)) callbackCalled = true;
  log.Write("OnAdRewarded");
}

void Test::OnAdClosed() {
  log().Write("OnAdClosed");
  LoadAd();
}

void Test::OnAdLeavingApplication() {
  log().Write("OnAdLeavingApplication");
}

}  // namespace kubrelo
