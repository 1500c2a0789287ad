// The mobile advertising SDK as the game sees it: initialise with an app identifier, a banner
// placed at the bottom of the screen, and one rewarded-video object for the whole app with
// load, is-loaded, show and seven events. Subscribers are kept for the life of the SDK; each
// event calls them in the order they subscribed.
//
// The app installs one network on the runtime (`rt.Install<Ads>(...)`); components find it with
// `runtime().Find<Ads>()`. The local network (local_ads.h) delivers its events on the main
// thread; a network that delivers them on another thread must be met by subscribers that only
// set a flag (the menu's reward handler does exactly that).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kubrelo {

/// An ad request: the game sets no keywords, targeting or test devices.
struct AdRequest {
  class Builder {
   public:
    AdRequest Build() const { return {}; }
  };
};

/// A banner size in points at the reference density.
struct AdSize {
  int width = 320;
  int height = 50;
  /// The standard banner: 320 x 50.
  static AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

struct AdFailedToLoadArgs {
  std::string message;
};

struct AdReward {
  std::string type;
  double amount = 0;
};

/// A list of subscribers. Fire calls those subscribed when it starts, so a handler that
/// subscribes another one does not see it called for the same event.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(const Args&...)>;
  void Subscribe(Handler handler) { handlers_.push_back(std::move(handler)); }
  void Fire(const Args&... args) const {
    auto handlers = handlers_;
    for (const auto& h : handlers)
      if (h) h(args...);
  }
  size_t size() const { return handlers_.size(); }

 private:
  std::vector<Handler> handlers_;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  /// Loads the banner and shows it once loaded; no result is reported.
  virtual void LoadAd(const AdRequest& request) = 0;
};

class RewardBasedVideoAd {
 public:
  virtual ~RewardBasedVideoAd() = default;
  /// Starts fetching one video for the unit; loaded or failed-to-load follows.
  virtual void LoadAd(const AdRequest& request, const std::string& unitId) = 0;
  /// True when a fetched video is ready to show.
  virtual bool IsLoaded() const = 0;
  /// Plays the ready video: opening, started, rewarded (when watched to the end), closed.
  virtual void Show() = 0;

  AdEvent<> OnAdLoaded;
  AdEvent<AdFailedToLoadArgs> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdStarted;
  AdEvent<AdReward> OnAdRewarded;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;
};

class Ads {
 public:
  virtual ~Ads() = default;
  /// Must come before the other calls; may be called again (by another component).
  virtual void Initialize(const std::string& appId) = 0;
  /// A banner handle; the banner stays on screen as long as the handle lives.
  virtual std::unique_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size,
                                                   AdPosition position) = 0;
  /// The one rewarded-video object of the app.
  virtual RewardBasedVideoAd& RewardBasedVideo() = 0;
};

}  // namespace kubrelo
