/*
 * Drives the local ad network frame by frame and compares the order of its events with what a
 * player's actions should cause. Nothing here waits on real time: loads finish and videos play
 * only as AdvanceFrame is called, so each test can stop one frame short of a change and then step
 * over it. Rewarded videos report through events, while banners are observed through the network's
 * own list.
 */
#include "engine/platform/local_ads.h"

#include <gtest/gtest.h>

namespace kubrelo {
namespace {

struct LocalAdsTest : ::testing::Test {
  std::vector<std::string> events;

  // The handlers write to this fixture, so it has to outlive the network they are subscribed to;
  // the tests keep the network as a local of the test body.
  void Subscribe(RewardBasedVideoAd& v) {
    v.OnAdLoaded.Subscribe([this] { events.push_back("loaded"); });
    v.OnAdFailedToLoad.Subscribe(
        [this](const AdFailedToLoadArgs& a) { events.push_back("failed " + a.message); });
    v.OnAdOpening.Subscribe([this] { events.push_back("opening"); });
    v.OnAdStarted.Subscribe([this] { events.push_back("started"); });
    v.OnAdRewarded.Subscribe([this](const AdReward&) { events.push_back("rewarded"); });
    v.OnAdClosed.Subscribe([this] { events.push_back("closed"); });
    v.OnAdLeavingApplication.Subscribe([this] { events.push_back("leaving"); });
  }
  static void Frames(LocalAds& ads, int n) {
    for (int i = 0; i < n; ++i) ads.AdvanceFrame();
  }
};

TEST_F(LocalAdsTest, AVideoWatchedToTheEndIsRewardedOnceThenClosed) {
  // The values are whether a request is filled, the frames a load takes and the frames a video
  // lasts.
  LocalAds ads({true, 30, 300});
  ads.Initialize("app");
  auto& video = ads.RewardBasedVideo();
  Subscribe(video);
  video.LoadAd(AdRequest::Builder().Build(), "unit");
  video.LoadAd(AdRequest::Builder().Build(), "unit");  // a second request changes nothing
  Frames(ads, 29);
  EXPECT_FALSE(video.IsLoaded());
  Frames(ads, 1);
  EXPECT_TRUE(video.IsLoaded());
  EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));

  video.Show();
  EXPECT_FALSE(video.IsLoaded()) << "a shown video is used up";
  Frames(ads, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "started"}));
  // 300 frames read as 5 seconds, so 60 frames count as one. The frame that opens the video uses
  // none of them: 299 more leave 1.
  EXPECT_EQ(ads.countdownSeconds(), 5);
  ads.PressClose();  // the close control is not there yet
  Frames(ads, 299);
  EXPECT_FALSE(ads.videoCompleted());
  EXPECT_EQ(ads.countdownFramesLeft(), 1);
  Frames(ads, 1);
  EXPECT_TRUE(ads.videoCompleted());
  EXPECT_EQ(events.back(), "rewarded");
  Frames(ads, 50);
  ads.PressSkip();  // too late to skip: the video is over
  ads.PressClose();
  ads.PressClose();
  EXPECT_FALSE(ads.videoShowing());
  Frames(ads, 3);
  EXPECT_EQ(events,
            (std::vector<std::string>{"loaded", "opening", "started", "rewarded", "closed"}));
}

TEST_F(LocalAdsTest, ASkippedVideoEarnsNothing) {
  LocalAds ads({true, 0, 300});
  ads.Initialize("app");
  auto& video = ads.RewardBasedVideo();
  Subscribe(video);
  video.LoadAd(AdRequest::Builder().Build(), "unit");
  Frames(ads, 1);
  video.Show();
  Frames(ads, 100);
  ads.PressLearnMore();
  ads.PressSkip();
  // Longer than the whole 300-frame video, so a reward that was merely late would show up here.
  Frames(ads, 400);
  EXPECT_EQ(events,
            (std::vector<std::string>{"loaded", "opening", "started", "leaving", "closed"}));
}

TEST_F(LocalAdsTest, NoFillAndMissingInitialisationFailTheLoad) {
  for (auto [fill, init, expected] : {std::tuple{false, true, "failed No fill"},
                                      std::tuple{true, false, "failed Not initialised"}}) {
    // Both rounds share the fixture, so the first round's failure must not count in the second.
    events.clear();
    LocalAds ads({fill, 5, 10});
    if (init) ads.Initialize("app");
    Subscribe(ads.RewardBasedVideo());
    ads.RewardBasedVideo().LoadAd(AdRequest::Builder().Build(), "unit");
    Frames(ads, 5);
    EXPECT_EQ(events, (std::vector<std::string>{expected}));
    ads.RewardBasedVideo().Show();
    Frames(ads, 5);
    EXPECT_FALSE(ads.videoShowing()) << "nothing to show";
  }
}

TEST_F(LocalAdsTest, ABannerShowsOnceLoadedAndGoesWithItsHandle) {
  LocalAds ads({true, 30, 300});
  ads.Initialize("app");
  auto banner = ads.CreateBanner("banner-unit", AdSize::Banner(), AdPosition::Bottom);
  banner->LoadAd(AdRequest::Builder().Build());
  Frames(ads, 29);
  EXPECT_FALSE(ads.bannerShown());
  Frames(ads, 1);
  EXPECT_TRUE(ads.bannerShown());
  ASSERT_EQ(ads.Banners().size(), 1u);
  EXPECT_EQ(ads.Banners()[0].size.width, 320);
  EXPECT_EQ(ads.Banners()[0].size.height, 50);
  // No frame is run after this: dropping the handle takes the banner down at once.
  banner.reset();
  EXPECT_FALSE(ads.bannerShown());

  LocalAds empty({false, 0, 0});
  empty.Initialize("app");
  auto none = empty.CreateBanner("banner-unit", AdSize::Banner(), AdPosition::Bottom);
  none->LoadAd(AdRequest::Builder().Build());
  Frames(empty, 5);
  EXPECT_FALSE(empty.bannerShown());
}

TEST_F(LocalAdsTest, ABannerHandleMayOutliveItsNetwork) {
  // Declared outside the block so that both the call below and the handle's own destruction happen
  // after the network is gone.
  std::unique_ptr<BannerView> banner;
  {
    LocalAds ads({true, 1, 1});
    ads.Initialize("app");
    banner = ads.CreateBanner("u", AdSize::Banner(), AdPosition::Bottom);
  }
  banner->LoadAd(AdRequest::Builder().Build());  // does nothing, and does not crash
}

}  // namespace
}  // namespace kubrelo
