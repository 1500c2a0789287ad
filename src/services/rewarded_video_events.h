// Subscribing a rewarded-video controller (Test, Test2) to the app-wide video's seven events.
// The video outlives every scene and never drops a subscriber, so each instance handler holds
// its controller by weak reference: once the controller's scene is gone its handlers do
// nothing (they never reach a freed component). A class-wide handler (Test's reward) is passed
// in as it is.
#pragma once

#include <functional>

#include "engine/core/ref.h"
#include "engine/platform/ads.h"

namespace kubrelo {

/// Subscribes, in this order: loaded, failed to load, opening, started, rewarded (the given
/// handler), closed, leaving application.
template <class Controller>
void SubscribeRewardedVideo(RewardBasedVideoAd& ad, Controller* controller,
                            AdEvent<AdReward>::Handler rewarded) {
  Ref<Controller> self(controller);
  auto call = [self](void (Controller::*handler)()) {
    return [self, handler] {
      if (Controller* c = self.get()) (c->*handler)();
    };
  };
  ad.OnAdLoaded.Subscribe(call(&Controller::OnAdLoaded));
  ad.OnAdFailedToLoad.Subscribe([self](const AdFailedToLoadArgs& args) {
    if (Controller* c = self.get()) c->OnAdFailedToLoad(args);
  });
  ad.OnAdOpening.Subscribe(call(&Controller::OnAdOpening));
  ad.OnAdStarted.Subscribe(call(&Controller::OnAdStarted));
  ad.OnAdRewarded.Subscribe(std::move(rewarded));
  ad.OnAdClosed.Subscribe(call(&Controller::OnAdClosed));
  ad.OnAdLeavingApplication.Subscribe(call(&Controller::OnAdLeavingApplication));
}

}  // namespace kubrelo
