// The menu's rewarded video: the daily limit, the payment on the next frame, and the reward
// earned from the game scene. (The game's `Test` is written kubrelo::Test here: inside a
// fixture, plain `Test` is GoogleTest's base class.)
#include "services/menu_rewarded_video.h"

#include "engine/platform/storage.h"
#include "engine/platform/temp_directory.h"
#include "engine/ui/text.h"
#include "menu_rewarded_video_access.h"
#include "services/game_rewarded_video.h"
#include "services_fixture.h"

namespace kubrelo {
namespace {

using Lines = std::vector<std::string>;

struct MenuAdTest : ServicesFixture {
  TempDirectory dir{"kubrelo-services"};
  kubrelo::Test* test = nullptr;
  MenuManager* menu = nullptr;

  void SetUp() override {
    TestAccess::Reset();
    MenuManager::currency1 = 0;
    MenuManager::viewAdDay = 23;
    MenuManager::viewAdMonth = 12;
    MenuManager::viewAdCount = 0;
  }
  void TearDown() override { TestAccess::Reset(); }

  void BootMenu(LocalAds::Script script = {true, 30, 300},
                UtcTime start = {2026, 12, 23, 10, 0, 0}) {
    Boot({}, script, start);
    rt->Install(std::make_unique<Storage>(dir.path()));
    rt->RegisterScene("App_Scene", [this](Scene& s) {
      Object& o = s.CreateObject("MenuManager");
      // Only the reward is under test here: the menu's own start-up stays off.
      menu = &o.AddComponent<MenuManager>();
      menu->SetEnabled(false);
      test = &s.CreateObject("RewardedVideo").AddComponent<kubrelo::Test>();
      test->sMenuManager = menu;
    });
    rt->LoadScene("App_Scene");
  }
  // Shows the ready video and watches it to the end and closes it.
  void Watch() {
    test->OnBtnViewAdClicked();
    ASSERT_TRUE(ads->videoShowing());
    while (!ads->videoCompleted()) Frames(1);
    ads->PressClose();
    Frames(1);
  }
  void Loaded() {
    while (!ads->RewardBasedVideo().IsLoaded()) Frames(1);
  }
};

TEST_F(MenuAdTest, AVideoWatchedToTheEndPaysOnceAndRequestsTheNext) {
  BootMenu();
  Frames(30);
  EXPECT_EQ(test->appId, "local-app");
  EXPECT_EQ(test->unitId, "local-rewarded");
  EXPECT_EQ(GameLines(), (Lines{"OnAdLoaded"}));
  test->OnBtnViewAdClicked();
  Frames(1);
  EXPECT_EQ(GameLines(), (Lines{"OnAdLoaded", "OnAdOpening", "OnAdStarted"}));
  Frames(300);
  EXPECT_EQ(GameLines().back(), "OnAdRewarded");
  // Paid by the per-frame check that follows the event.
  EXPECT_FALSE(kubrelo::Test::callbackCalled);
  EXPECT_EQ(MenuManager::currency1, 30);
  EXPECT_EQ(MenuManager::viewAdCount, 1);
  EXPECT_EQ(MenuManager::viewAdDay, 23);
  EXPECT_EQ(MenuManager::viewAdMonth, 12);
  Frames(100);
  ads->PressClose();
  Frames(1);
  EXPECT_EQ(GameLines().back(), "OnAdClosed");
  Frames(30);
  EXPECT_EQ(GameLines().back(), "OnAdLoaded");
  EXPECT_EQ(MenuManager::currency1, 30) << "one view, one payment";
}

TEST_F(MenuAdTest, AVideoSkippedBeforeItsEndPaysAndCountsNothing) {
  BootMenu();
  Loaded();
  test->OnBtnViewAdClicked();
  Frames(150);
  ads->PressSkip();
  Frames(400);
  EXPECT_EQ(MenuManager::currency1, 0);
  EXPECT_EQ(MenuManager::viewAdCount, 0);
  Lines lines = GameLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "OnAdRewarded"), 0);
}

TEST_F(MenuAdTest, TheTenthViewIsAllowedAndTheEleventhRefused) {
  BootMenu({true, 1, 1});
  MenuManager::viewAdCount = 9;
  Loaded();
  Watch();
  EXPECT_EQ(MenuManager::viewAdCount, 10);
  EXPECT_EQ(MenuManager::currency1, 30);
  Loaded();
  size_t from = LogSize();
  test->OnBtnViewAdClicked();
  EXPECT_EQ(GameLines(from), (Lines{"Reward Limited"}));
  Frames(5);
  EXPECT_FALSE(ads->videoShowing());
  EXPECT_TRUE(ads->RewardBasedVideo().IsLoaded()) << "the ready video stays ready";
}

TEST_F(MenuAdTest, AtTheLimitWithNoVideoReadyAPressOnlyRequestsOne) {
  BootMenu({false, 1, 1});
  MenuManager::viewAdCount = 10;
  Frames(2);
  size_t from = LogSize();
  test->OnBtnViewAdClicked();
  Frames(1);
  EXPECT_EQ(GameLines(from), (Lines{"OnAdFailedToLoad"}))
      << "no \"Reward Limited\", a request only";
}

TEST_F(MenuAdTest, ANewUtcDayResetsTheCountFirstButTheYearIsNotCompared) {
  struct Case {
    UtcTime now;
    bool ready;
    int countAfterPress;
    bool shown;
  };
  const Case cases[] = {
      {{2026, 12, 24, 0, 0, 5}, false, 0, false},   // next day, no video: reset, then a request
      {{2026, 12, 24, 0, 0, 5}, true, 0, true},     // next day: the eleventh view of the day before
      {{2027, 1, 23, 9, 0, 0}, true, 0, true},      // same day of another month
      {{2027, 12, 23, 10, 0, 0}, true, 10, false},  // a year later to the day: still refused
  };
  for (const Case& c : cases) {
    SetUp();
    MenuManager::viewAdCount = 10;
    BootMenu({true, 5, 1}, c.now);
    Frames(1);  // the controller's start-up
    if (c.ready) Loaded();
    ASSERT_EQ(ads->RewardBasedVideo().IsLoaded(), c.ready);
    test->OnBtnViewAdClicked();
    EXPECT_EQ(MenuManager::viewAdCount, c.countAfterPress) << c.now.ToString();
    EXPECT_EQ(ads->videoShowing(), c.shown) << c.now.ToString();
  }
}

TEST_F(MenuAdTest, NoVideoReadyOnlyRequestsOneAndTheNextPressShowsIt) {
  BootMenu({true, 30, 300});
  test->OnBtnViewAdClicked();  // before the start-up's load has come in
  Frames(10);
  test->OnBtnViewAdClicked();
  EXPECT_FALSE(ads->videoShowing());
  Loaded();
  test->OnBtnViewAdClicked();
  EXPECT_TRUE(ads->videoShowing());
}

TEST_F(MenuAdTest, RewardEventsOfOneViewPayOnce) {
  BootMenu({true, 1, 1});
  Loaded();
  test->OnBtnViewAdClicked();
  Frames(1);
  // Two reward events before the next frame (a network that repeats itself)...
  ads->RewardBasedVideo().OnAdRewarded.Fire({"coins", 1});
  ads->RewardBasedVideo().OnAdRewarded.Fire({"coins", 1});
  Frames(1);
  EXPECT_EQ(MenuManager::currency1, 30);
  // ...and one more for the same view on a later frame.
  ads->RewardBasedVideo().OnAdRewarded.Fire({"coins", 1});
  Frames(5);
  EXPECT_EQ(MenuManager::currency1, 30);
  EXPECT_EQ(MenuManager::viewAdCount, 1);
}

// The game scene's video button: paid there at once (its counter shows it), once, and under
// the menu's daily limit.
struct GameAdTest : MenuAdTest {
  Test2* test2 = nullptr;
  Text* counter = nullptr;
  void BootGame() {
    BootMenu({true, 1, 1});
    Frames(2);
    Load("MainScene", [&](Scene& s) {
      test2 = &s.CreateObject("RewardedVideo").AddComponent<Test2>();
      counter = &s.CreateObject("Currency1Text").AddComponent<Text>();
      test2->currency1Text = counter;
    });
    Frames(3);
  }
  void WatchInGame() {
    while (!ads->RewardBasedVideo().IsLoaded()) Frames(1);
    test2->OnBtnViewAdClicked();
    if (!ads->videoShowing()) return;
    while (!ads->videoCompleted()) Frames(1);
    ads->PressClose();
    Frames(2);
  }
};

TEST_F(GameAdTest, AVideoWatchedInTheGameIsPaidThereAtOnceAndNotAgainByTheMenu) {
  BootGame();
  WatchInGame();
  EXPECT_EQ(MenuManager::currency1, 30);
  EXPECT_EQ(MenuManager::viewAdCount, 1);
  EXPECT_EQ(counter->text, "30") << "the game's counter shows the reward as soon as it is paid";
  EXPECT_FALSE(kubrelo::Test::callbackCalled);
  rt->LoadScene("App_Scene");
  Frames(3);
  EXPECT_EQ(MenuManager::currency1, 30) << "the menu pays nothing more";
  EXPECT_EQ(MenuManager::viewAdCount, 1);
}

TEST_F(GameAdTest, AtTheDailyLimitTheGamesVideosAreRefusedAsTheMenusAre) {
  MenuManager::viewAdCount = 10;
  BootGame();
  size_t from = LogSize();
  WatchInGame();
  WatchInGame();
  EXPECT_EQ(GameLines(from), (Lines{"Reward Limited", "Reward Limited"}));
  rt->LoadScene("App_Scene");
  Frames(3);
  EXPECT_EQ(MenuManager::currency1, 0);
  EXPECT_EQ(MenuManager::viewAdCount, 10);
}

// A view counts towards the UTC day on which it started: one started at 23:59:58 with nine paid
// that day is the tenth of that day, and the new day starts at 0.
TEST_F(MenuAdTest, AVideoThatEndsAfterMidnightCountsTowardsTheDayItStartedOn) {
  for (bool inGame : {false, true}) {
    SCOPED_TRACE(inGame ? "the game's button" : "the menu's button");
    SetUp();
    MenuManager::viewAdCount = 9;
    BootMenu({true, 1, 300}, {2026, 12, 23, 23, 59, 50});
    Test2* test2 = nullptr;
    if (inGame)
      Load("MainScene",
           [&](Scene& s) { test2 = &s.CreateObject("RewardedVideo").AddComponent<Test2>(); });
    Loaded();
    while (NowUtc(*rt).second < 58) Frames(1);
    ASSERT_EQ(NowUtc(*rt).ToString(), "2026-12-23 23:59:58");
    auto press = [&] { inGame ? test2->OnBtnViewAdClicked() : test->OnBtnViewAdClicked(); };
    press();
    ASSERT_TRUE(ads->videoShowing());
    while (!ads->videoCompleted()) Frames(1);
    ads->PressClose();
    Frames(2);
    EXPECT_EQ(NowUtc(*rt).day, 24);
    EXPECT_EQ(MenuManager::currency1, 30);
    EXPECT_EQ(MenuManager::viewAdDay, 23);
    EXPECT_EQ(MenuManager::viewAdMonth, 12);
    EXPECT_EQ(MenuManager::viewAdCount, 10);
    Loaded();
    size_t from = LogSize();
    press();
    EXPECT_TRUE(ads->videoShowing()) << "the first press of the new day is not refused";
    EXPECT_EQ(MenuManager::viewAdCount, 0);
    EXPECT_EQ(GameLines(from), (Lines{})) << "no \"Reward Limited\"";
    ads->PressClose();
    Frames(1);
  }
}

}  // namespace
}  // namespace kubrelo
