// The game scene's rewarded-video controller: the same shape as the menu's, with its own app
// and (test) unit identifiers, no daily limit, and a reward event that grants nothing. (The
// menu's class-wide reward handler, when the menu has run, still sees this video's reward.)
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/platform/ads.h"

namespace kubrelo {

class Test2 : public Component {
 public:
  /// The app-wide rewarded-video object (owned by the ad network, which outlives every scene).
  RewardBasedVideoAd* ad = nullptr;
  std::string appId;
  std::string unitId;

  void Start() override;
  /// Shows a ready video, or asks for one.
  void OnBtnViewAdClicked();
  void LoadAd();

  void OnAdLoaded();
  void OnAdFailedToLoad(const AdFailedToLoadArgs& args);
  void OnAdOpening();
  void OnAdStarted();
  /// Grants nothing.
  void OnAdRewarded(const AdReward& reward);
  void OnAdClosed();
  void OnAdLeavingApplication();
};

}  // namespace kubrelo
