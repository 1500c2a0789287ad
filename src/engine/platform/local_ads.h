// The local ad network: a house ad network that runs on this machine with no network. Banners
// are placeholders of the requested size, shown once loaded; the rewarded video is a full-screen
// overlay with a countdown. Whether loads succeed and how long loads and videos take are
// scripted (--ads, --ad-load-frames, --ad-video-frames), so runs are deterministic.
//
// Each frame's input phase (BeginFrame) advances the network and fires its events there, on the
// main thread:
//   LoadAd            -> loadFrames frames later: loaded, or failed to load ("No fill")
//   Show              -> next frame: opening, then started; the countdown of videoFrames
//                        frames begins
//   countdown ends    -> rewarded (once per view), and the close control appears
//   close (after the countdown) or skip (before it) -> next frame: closed
// A video skipped before its countdown ends earns nothing. A second LoadAd while one is loading,
// or while a video is ready, changes nothing. Show with no video ready does nothing.
//
// The overlay and the banner are drawn by the UI layer (local_services_screens.h), which reads
// the state below and calls the player's actions (PressClose, PressSkip, PressLearnMore).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/ads.h"

namespace kubrelo {

class LocalAds final : public Ads, public RuntimeSystem {
 public:
  struct Script {
    bool fill = true;
    int loadFrames = 30;
    int videoFrames = 300;
  };

  /// A banner as the screen shows it.
  struct Banner {
    std::string unitId;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    bool loading = false;
    uint64_t due = 0;
    bool loaded = false;
  };

  explicit LocalAds(Script script);
  ~LocalAds() override;

  // Ads.
  void Initialize(const std::string& appId) override;
  std::unique_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size,
                                           AdPosition position) override;
  RewardBasedVideoAd& RewardBasedVideo() override;

  void BeginFrame(Runtime& runtime) override;
  /// The same without a runtime (tests that drive the network alone).
  void AdvanceFrame();

  // What the screen shows.
  bool initialized() const { return !appIds_.empty(); }
  const std::vector<std::string>& appIds() const { return appIds_; }
  /// The banners whose handles are alive, in creation order.
  std::vector<Banner> Banners() const;
  /// A live banner has loaded and is on screen.
  bool bannerShown() const;
  bool videoShowing() const;
  /// The countdown is over: the close control is shown (and the reward was given).
  bool videoCompleted() const;
  int countdownFramesLeft() const;
  /// The length of a video's countdown.
  int videoFrames() const { return script_.videoFrames; }
  /// The countdown in whole seconds, rounded up (as the overlay shows it).
  int countdownSeconds() const;

  // The player's actions on the overlay.
  /// Closes a video whose countdown is over; does nothing before.
  void PressClose();
  /// Closes a video before its countdown is over; it earns nothing.
  void PressSkip();
  /// The overlay's "learn more": the player would leave the app for the advertiser.
  void PressLearnMore();

 private:
  class Video;
  class LocalBanner;
  Script script_;
  std::vector<std::string> appIds_;
  std::vector<std::weak_ptr<Banner>> banners_;
  std::unique_ptr<Video> video_;
  std::shared_ptr<LocalAds*> self_;  // banners reach the network through it; null once it is gone
  uint64_t frame_ = 0;
};

}  // namespace kubrelo
