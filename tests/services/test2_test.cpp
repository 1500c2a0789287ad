/*
 * Drives the Test2 component through the local ads provider, with an AdBanner on the same object.
 * BootGame scripts the provider and loads the scene, then each test steps frames past the scripted
 * delays and reads the outcome from the log and from the provider's state. Frame counts matter,
 * since events arrive only as frames run.
 */
#include "services/test2.h"

#include "services/ad_banner.h"
#include "services_fixture.h"

namespace kubrelo {
namespace {

using Lines = std::vector<std::string>;

struct Test2Test : ServicesFixture {
  Test2* test2 = nullptr;
  void BootGame(LocalAds::Script script = {true, 30, 300}) {
    Boot({}, script);
    Load("MainScene", [this](Scene& s) {
      Object& o = s.CreateObject("AdManager");
      // Test2 is added before AdBanner, and the order of app ids expected below, local-app-2 then
      // local-app, depends on it.
      test2 = &o.AddComponent<Test2>();
      o.AddComponent<AdBanner>();
    });
  }
};

TEST_F(Test2Test, AWatchedVideoLogsItsEventsPaysNothingAndRequestsTheNext) {
  BootGame();
  Frames(1);
  EXPECT_EQ(test2->appId, "local-app-2");
  EXPECT_EQ(test2->unitId, "local-test-rewarded");
  EXPECT_EQ(ads->appIds(), (Lines{"local-app-2", "local-app"}));
  // With the frame above this makes 30, the script's load delay.
  Frames(29);
  EXPECT_EQ(GameLines(), (Lines{"OnAdLoaded"}));
  EXPECT_TRUE(ads->bannerShown());

  test2->OnBtnViewAdClicked();
  Frames(301);
  EXPECT_TRUE(ads->videoCompleted());
  EXPECT_EQ(GameLines(), (Lines{"OnAdLoaded", "OnAdOpening", "OnAdStarted"}))
      << "the game scene's reward logs and grants nothing";
  ads->PressClose();
  Frames(1);
  EXPECT_EQ(GameLines().back(), "OnAdClosed");
  Frames(30);
  EXPECT_EQ(GameLines().back(), "OnAdLoaded") << "the closed event asked for the next video";
}

TEST_F(Test2Test, NoVideoReadyOnlyRequestsOneAndAFailedLoadIsOnlyLogged) {
  BootGame({false, 10, 300});
  Frames(11);
  EXPECT_EQ(GameLines(), (Lines{"OnAdFailedToLoad"}));
  EXPECT_FALSE(ads->bannerShown()) << "no fill, no banner";
  Frames(60);
  EXPECT_EQ(GameLines().size(), 1u) << "nothing asks again by itself";
  test2->OnBtnViewAdClicked();
  EXPECT_FALSE(ads->videoShowing());
  Frames(10);
  EXPECT_EQ(GameLines(), (Lines{"OnAdFailedToLoad", "OnAdFailedToLoad"}));
}

TEST_F(Test2Test, HandlersOfAControllerWhoseSceneIsGoneDoNothing) {
  BootGame({true, 5, 10});
  Frames(6);
  test2->OnBtnViewAdClicked();
  rt->RegisterScene("App_Scene", [](Scene&) {});
  rt->LoadScene("App_Scene");
  EXPECT_FALSE(ads->bannerShown()) << "the banner went with its scene";
  size_t from = LogSize();
  // Twice the 10-frame video, so it has played out and waits for its close button.
  Frames(20);
  EXPECT_TRUE(ads->videoShowing()) << "the video plays on over the new scene";
  ads->PressClose();
  // A new request would have loaded within 5 frames, so 20 are enough to show that none was made.
  Frames(20);
  EXPECT_TRUE(GameLines(from).empty());
  EXPECT_FALSE(ads->RewardBasedVideo().IsLoaded()) << "nobody asked for another video";
}

}  // namespace
}  // namespace kubrelo
