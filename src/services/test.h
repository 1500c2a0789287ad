// The menu's rewarded-video controller. Its button shows a video, at most ten paid views per UTC
// day; a video watched to the end earns the menu's ad-view reward, which the next frame pays.
//
// The reward handler is class-wide: it sets `callbackCalled` and nothing else, whatever thread
// the network calls it on, and it stays subscribed after the menu is gone, so a video watched
// from the game scene is paid by the menu on its first frame after the player returns. Only the
// per-frame check, on the main thread, reads and clears the flag and pays.
//
// One view pays at most once: the flag is a boolean (two reward events before a frame pay once),
// and a second reward event for the same view (before the next video opens) is ignored. A video
// closed before its end earns no reward event, so it pays and counts nothing.
#pragma once

#include <atomic>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/platform/ads.h"
#include "menu/menu_manager.h"

namespace kubrelo {

class Test : public Component {
 public:
  static constexpr int kDailyPaidViews = 10;

  /// The app-wide rewarded-video object (owned by the ad network, which outlives every scene).
  RewardBasedVideoAd* ad = nullptr;
  std::string appId;
  std::string unitId;
  /// The menu controller, set in the scene.
  Ref<MenuManager> sMenuManager;
  /// A reward has been earned and not yet paid. Class-wide, false at program start, not saved.
  static inline std::atomic<bool> callbackCalled{false};

  /// Initialises the network, subscribes the handlers, LoadAd.
  void Start() override;
  /// Pays the reward earned since the last frame.
  void Update() override;

  /// The menu's button: resets the day's count on a new UTC day, then shows a ready video
  /// below the daily limit ("Reward Limited" at it), or only asks for one when none is ready.
  void OnBtnViewAdClicked();
  /// Asks the network for a video of the rewarded unit.
  void LoadAd();

  void OnAdLoaded();
  void OnAdFailedToLoad(const AdFailedToLoadArgs& args);
  void OnAdOpening();
  void OnAdStarted();
  /// Class-wide: sets callbackCalled (once per view), then logs.
  static void OnAdRewarded(Log& log, const AdReward& reward);
  void OnAdClosed();
  void OnAdLeavingApplication();

 private:
  // The current view has already earned its reward; cleared when the next video opens.
  static inline std::atomic<bool> viewRewarded_{false};
  friend struct TestAccess;
};

}  // namespace kubrelo
