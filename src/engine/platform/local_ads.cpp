/*
 * Simulates ad loading and viewing by counting frames. Calls from the game and button presses only
 * set flags and a due frame; AdvanceFrame raises frame_ and carries out what has come due, so
 * events fire from there and not inside the call that caused them. Each banner's state is owned by
 * its handle and watched here through a weak pointer, while the one video object belongs to the
 * network and reads its counter and script.
 */
#include "engine/platform/local_ads.h"

#include <algorithm>

namespace kubrelo {

// The rewarded-video object of the app and its view in progress.
class LocalAds::Video final : public RewardBasedVideoAd {
 public:
  explicit Video(LocalAds& ads) : ads_(ads) {}

  void LoadAd(const AdRequest&, const std::string& unitId) override {
    if (loading_ || loaded_) return;  // the load under way, or the ready video, stands
    loading_ = true;
    loadUnit_ = unitId;
    // With frame_ at 10 and loadFrames at 30 the answer comes on frame 40. A loadFrames of 0 still
    // means the next frame, because AdvanceFrame raises the counter before it calls Advance.
    loadDue_ = ads_.frame_ + static_cast<uint64_t>(ads_.script_.loadFrames);
  }
  bool IsLoaded() const override { return loaded_; }
  void Show() override {
    if (!loaded_ || showing_) return;
    // Showing uses up the loaded video, so LoadAd can fetch the next one while this one plays.
    loaded_ = false;
    showing_ = true;
    opened_ = false;
    completed_ = false;
    framesLeft_ = ads_.script_.videoFrames;
    showFrame_ = ads_.frame_;
  }

  void Advance() {
    const uint64_t frame = ads_.frame_;
    if (loading_ && frame >= loadDue_) {
      // Cleared before the events fire, so that a handler of a failed load can call LoadAd again.
      loading_ = false;
      // The network serves only an app that initialised it, and only a named unit.
      if (ads_.script_.fill && ads_.initialized() && !loadUnit_.empty()) {
        loaded_ = true;
        OnAdLoaded.Fire();
      } else {
        OnAdFailedToLoad.Fire({ads_.initialized() ? "No fill" : "Not initialised"});
      }
    }
    // The opening frame takes nothing off the countdown: Show on frame 100 with 300 frames opens
    // on 101, counts from 102 and rewards on 401.
    if (showing_ && frame > showFrame_) {
      if (!opened_) {
        opened_ = true;
        OnAdOpening.Fire();
        OnAdStarted.Fire();
      } else if (framesLeft_ > 0) {
        --framesLeft_;
      }
      if (!completed_ && framesLeft_ <= 0) {
        completed_ = true;  // once per view: the reward cannot come twice
        OnAdRewarded.Fire({"coins", 1});
      }
    }
    if (leaving_ && frame >= leavingDue_) {
      leaving_ = false;
      OnAdLeavingApplication.Fire();
    }
    if (closing_ && frame >= closeDue_) {
      closing_ = false;
      OnAdClosed.Fire();
    }
  }

  void Close(bool early) {
    // A close needs completed_ true and a skip needs it false; a press that does not fit is
    // dropped. Clearing showing_ stops the countdown, so a skipped view cannot reach the reward.
    if (!showing_ || !opened_ || completed_ == early) return;
    showing_ = false;
    closing_ = true;
    closeDue_ = ads_.frame_ + 1;
  }
  void LearnMore() {
    if (!showing_ || !opened_) return;
    leaving_ = true;
    leavingDue_ = ads_.frame_ + 1;
  }

  bool showing() const { return showing_; }
  bool completed() const { return showing_ && completed_; }
  int framesLeft() const { return showing_ ? std::max(framesLeft_, 0) : 0; }

 private:
  LocalAds& ads_;
  bool loading_ = false, loaded_ = false;
  std::string loadUnit_;
  uint64_t loadDue_ = 0;
  bool showing_ = false, opened_ = false, completed_ = false;
  int framesLeft_ = 0;
  uint64_t showFrame_ = 0;
  bool closing_ = false, leaving_ = false;
  uint64_t closeDue_ = 0, leavingDue_ = 0;
};

// A banner handle: the banner is on screen while the handle lives.
class LocalAds::LocalBanner final : public BannerView {
 public:
  LocalBanner(std::shared_ptr<LocalAds*> network, std::shared_ptr<Banner> banner)
      : network_(std::move(network)), banner_(std::move(banner)) {}
  void LoadAd(const AdRequest&) override {
    LocalAds* ads = *network_;
    if (!ads || banner_->loading || banner_->loaded) return;
    banner_->loading = true;
    banner_->due = ads->frame_ + static_cast<uint64_t>(ads->script_.loadFrames);
  }

 private:
  std::shared_ptr<LocalAds*> network_;
  std::shared_ptr<Banner> banner_;
};

LocalAds::LocalAds(Script script)
    : script_(script),
      video_(std::make_unique<Video>(*this)),
      self_(std::make_shared<LocalAds*>(this)) {}

// A banner handle that outlives its network (a test's order of teardown) then does nothing.
LocalAds::~LocalAds() {
  *self_ = nullptr;
}

void LocalAds::Initialize(const std::string& appId) {
  if (appId.empty()) return;  // no app, no ads
  if (std::find(appIds_.begin(), appIds_.end(), appId) == appIds_.end()) appIds_.push_back(appId);
}

std::unique_ptr<BannerView> LocalAds::CreateBanner(const std::string& unitId, AdSize size,
                                                   AdPosition position) {
  // Once this function returns, the handle holds the only shared pointer; destroying the handle
  // expires the entry in banners_.
  auto banner = std::make_shared<Banner>();
  banner->unitId = unitId;
  banner->size = size;
  banner->position = position;
  banners_.push_back(banner);
  return std::make_unique<LocalBanner>(self_, banner);
}

RewardBasedVideoAd& LocalAds::RewardBasedVideo() {
  return *video_;
}

void LocalAds::BeginFrame(Runtime&) {
  AdvanceFrame();
}

void LocalAds::AdvanceFrame() {
  ++frame_;
  // Expired entries go first because the loop below uses the locked pointer without a null check.
  std::erase_if(banners_, [](const auto& b) { return b.expired(); });
  for (auto& weak : banners_) {
    auto b = weak.lock();
    if (b->loading && frame_ >= b->due) {
      b->loading = false;
      b->loaded = script_.fill && initialized() && !b->unitId.empty();
    }
  }
  // Runs after the banner loop because its events call game code, which may create banners and so
  // change banners_.
  video_->Advance();
}

std::vector<LocalAds::Banner> LocalAds::Banners() const {
  std::vector<Banner> out;
  for (const auto& weak : banners_)
    if (auto b = weak.lock()) out.push_back(*b);
  return out;
}

bool LocalAds::bannerShown() const {
  for (const auto& weak : banners_)
    if (auto b = weak.lock(); b && b->loaded) return true;
  return false;
}

bool LocalAds::videoShowing() const {
  return video_->showing();
}
bool LocalAds::videoCompleted() const {
  return video_->completed();
}
int LocalAds::countdownFramesLeft() const {
  return video_->framesLeft();
}
int LocalAds::countdownSeconds() const {
  // Rounds up at 60 frames to a second: 300 gives 359 / 60 = 5, 240 gives 4 and 1 still gives 1.
  return (video_->framesLeft() + 59) / 60;
}

void LocalAds::PressClose() {
  video_->Close(false);
}
void LocalAds::PressSkip() {
  video_->Close(true);
}
void LocalAds::PressLearnMore() {
  video_->LearnMore();
}

}  // namespace kubrelo
