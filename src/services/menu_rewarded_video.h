// The menu's rewarded-video controller. Its button shows a video, at most ten paid views per UTC
// day (the game scene's button, Test2, shares the limit); a video watched to the end earns the
// ad-view reward, which the next frame pays.
//
// The reward handler is class-wide: it sets `callbackCalled` and nothing else, whatever thread
// the network calls it on, and it stays subscribed after its scene is gone. Only the per-frame
// check of the scene that is running (this one in the menu, Test2's in the game), on the main
// thread, takes the flag and pays, so a view is paid once, where it was watched. A view counts
// towards the UTC day on which it was started, also when it ends after midnight.
//
// One view pays at most once: the flag is a boolean (two reward events before a frame pay once),
// and a second reward event for the same view (before the next video opens) is ignored. A video
// closed before its end earns no reward event, so it pays and counts nothing.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/platform/ads.h"
#include "menu/menu_manager.h"

namespace kubrelo {

class Test : public Component {
 public:
  static constexpr int kDailyPaidViews = MenuManager::kDailyPaidViews;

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

  // The class-wide part, shared with the game scene's controller.
  /// Subscribes the class-wide reward handler, and the opening of a view that lets it earn.
  static void SubscribeRewardHandling(RewardBasedVideoAd& ad, Log& log);
  /// Either button: on a new UTC day the count starts again at 0; with no video ready only
  /// asks for one (`load`); at the daily limit logs "Reward Limited"; else notes the day the
  /// view starts on and shows it.
  static void ShowPaidVideo(Runtime& runtime, RewardBasedVideoAd& ad,
                            const std::function<void()>& load);
  /// Takes the reward earned since the last call, once; false when there is none. *day and
  /// *month get the UTC day on which its view started (today's when no button started it).
  static bool TakeEarnedReward(Runtime& runtime, int* day, int* month);
  void OnAdClosed();
  void OnAdLeavingApplication();

 private:
  // The current view has already earned its reward; cleared when the next video opens.
  static inline std::atomic<bool> viewRewarded_{false};
  // The UTC day and month on which the showing view started; 0 when no button started one.
  static inline int viewStartDay_ = 0;
  static inline int viewStartMonth_ = 0;
  friend struct TestAccess;
};

}  // namespace kubrelo
