/*
 * Plays the game scene's rewarded video against a scripted ad service and follows a view from the
 * load through the reward to the payment. A press shows a ready video or else requests one; the
 * reward goes into MenuManager's static counters, the counter text and the save file. Results
 * arrive only as frames are run, so the tests count frames to meet the script's delays. The
 * counters and the reward flags are class-wide and outlive a test, so they are reset around each
 * one.
 */
#include "services/game_rewarded_video.h"

#include "engine/platform/storage.h"
#include "engine/platform/temp_directory.h"
#include "engine/ui/text.h"
#include "menu/menu_manager.h"
#include "menu/save_codec.h"
#include "menu_rewarded_video_access.h"
#include "services/ad_banner.h"
#include "services_fixture.h"

namespace kubrelo {
namespace {

using Lines = std::vector<std::string>;

struct Test2Test : ServicesFixture {
  TempDirectory dir{"kubrelo-services"};
  Test2* test2 = nullptr;
  Text* counter = nullptr;
  void SetUp() override {
    TestAccess::Reset();
    MenuManager::currency1 = 0;
    MenuManager::viewAdDay = 23;
    MenuManager::viewAdMonth = 12;
    MenuManager::viewAdCount = 0;
  }
  void TearDown() override { TestAccess::Reset(); }
  // As the tests use it, the script says whether a load succeeds, how many frames its answer takes
  // and how many frames the video lasts.
  void BootGame(LocalAds::Script script = {true, 30, 300}) {
    Boot({}, script);
    rt->Install(std::make_unique<Storage>(dir.path()));
    Load("MainScene", [this](Scene& s) {
      Object& o = s.CreateObject("AdManager");
      // Test2 is added ahead of AdBanner, and the first test expects the app ids in that same
      // order.
      test2 = &o.AddComponent<Test2>();
      o.AddComponent<AdBanner>();
      counter = &s.CreateObject("Currency1Text").AddComponent<Text>();
      test2->currency1Text = counter;
    });
  }
};

TEST_F(Test2Test, AWatchedVideoLogsItsEventsIsPaidInTheGameAndRequestsTheNext) {
  BootGame();
  Frames(1);
  EXPECT_EQ(test2->appId, "local-app-2");
  EXPECT_EQ(test2->unitId, "local-test-rewarded");
  EXPECT_EQ(ads->appIds(), (Lines{"local-app-2", "local-app"}));
  // With the frame above this makes 30, the load delay of the default script.
  Frames(29);
  EXPECT_EQ(GameLines(), (Lines{"OnAdLoaded"}));
  EXPECT_TRUE(ads->bannerShown());

  test2->OnBtnViewAdClicked();
  // One frame more than the 300 of the video, so its end has been handled.
  Frames(301);
  EXPECT_TRUE(ads->videoCompleted());
  EXPECT_EQ(GameLines(), (Lines{"OnAdLoaded", "OnAdOpening", "OnAdStarted", "OnAdRewarded"}));
  EXPECT_EQ(MenuManager::currency1, 30);
  EXPECT_EQ(MenuManager::viewAdCount, 1);
  EXPECT_EQ(counter->text, "30");
  Save saved;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(rt->Find<Storage>()->Read(Profile::kSaveFileName, 1 << 16, &bytes));
  std::string error;
  ASSERT_TRUE(DecodeSave(bytes, &saved, &error)) << error;
  EXPECT_EQ(saved.currency1, 30) << "the payment is saved";
  ads->PressClose();
  Frames(1);
  EXPECT_EQ(GameLines().back(), "OnAdClosed");
  Frames(30);
  EXPECT_EQ(GameLines().back(), "OnAdLoaded") << "the closed event asked for the next video";
}

TEST_F(Test2Test, NoVideoReadyOnlyRequestsOneAndAFailedLoadIsOnlyLogged) {
  BootGame({false, 10, 300});
  // One frame past the load delay of 10.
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
  // The scene is replaced while the 10-frame video is still playing, and test2 must not be used
  // from here on.
  rt->LoadScene("App_Scene");
  EXPECT_FALSE(ads->bannerShown()) << "the banner went with its scene";
  size_t from = LogSize();
  Frames(20);
  EXPECT_TRUE(ads->videoShowing()) << "the video plays on over the new scene";
  ads->PressClose();
  Frames(20);
  // OnAdClosed is absent although the video was closed, because the handler that logs it went with
  // the controller.
  EXPECT_EQ(GameLines(from), (Lines{"OnAdRewarded"}))
      << "only the class-wide handling saw the reward";
  EXPECT_TRUE(kubrelo::Test::callbackCalled) << "it waits for the next controller to pay it";
  EXPECT_EQ(MenuManager::currency1, 0);
  EXPECT_FALSE(ads->RewardBasedVideo().IsLoaded()) << "nobody asked for another video";
}

}  // namespace
}  // namespace kubrelo
