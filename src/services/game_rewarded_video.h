// The game scene's rewarded-video controller: the same shape as the menu's, with its own app
// and (test) unit identifiers. Its videos are paid under the menu's daily limit, by the menu's
// class-wide reward handling (Test), but here, on the game's next frame: the game's own counter
// shows the reward at once and the Profile is saved.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/platform/ads.h"

namespace kubrelo {

class Text;

class Test2 : public Component {
 public:
  /// The app-wide rewarded-video object (owned by the ad network, which outlives every scene).
  RewardBasedVideoAd* ad = nullptr;
  std::string appId;
  std::string unitId;
  /// The game scene's currency1 counter, set in the scene.
  Ref<Text> currency1Text;

  void Start() override;
  /// Pays the reward earned since the last frame.
  void Update() override;
  /// Shows a ready video below the daily limit, or asks for one (as the menu's button does).
  void OnBtnViewAdClicked();
  void LoadAd();

  void OnAdLoaded();
  void OnAdFailedToLoad(const AdFailedToLoadArgs& args);
  void OnAdOpening();
  void OnAdStarted();
  /// Grants nothing itself: the class-wide handling pays.
  void OnAdRewarded(const AdReward& reward);
  void OnAdClosed();
  void OnAdLeavingApplication();
};

}  // namespace kubrelo
