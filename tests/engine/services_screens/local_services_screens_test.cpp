// The local services' own screens over a scene: built hidden with the scene, shown while the
// providers need them, and driven by presses on their controls.
#include "engine/services_screens/local_services_screens.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/platform/local_ads.h"
#include "engine/platform/local_game_services.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_scripting.h"

namespace kubrelo {
namespace {

// Runs the local providers and their screens in a real Runtime, with a map in place of files. The
// runtime owns the providers, so gs and ads are plain pointers that hold only while rt lives.
// Tests act through a provider or a control, step frames so that the screens follow, then look at
// the scene and at the order of events.
struct LocalServicesScreensTest : ::testing::Test {
  Runtime rt{1};
  std::map<std::string, std::string> disk;
  LocalGameServices* gs = nullptr;
  LocalAds* ads = nullptr;
  std::vector<std::string> events;

  void SetUp() override {
    rt.log().SetEchoToStderr(false);
    // A name not yet written reads as nullopt, so each test starts without a remembered user.
    LocalDataFiles files{[this](const std::string& n) -> std::optional<std::string> {
                           auto it = disk.find(n);
                           return it == disk.end() ? std::nullopt : std::optional(it->second);
                         },
                         [this](const std::string& n, const std::string& b) {
                           disk[n] = b;
                           return true;
                         }};
    // Installed under the interface type, then cast back to the concrete class, because the tests
    // call functions such as SubmitSignIn on it. The cast holds because exactly that class was
    // just installed.
    gs = &static_cast<LocalGameServices&>(
        rt.Install<GameServices>(std::make_unique<LocalGameServices>(
            rt.log(), files, LocalGameServices::Script{false, SignInAnswer::Ok, 20})));
    ads = &static_cast<LocalAds&>(
        rt.Install<Ads>(std::make_unique<LocalAds>(LocalAds::Script{true, 2, 120})));
    // The screens take both provider pointers, so the providers have to be installed first.
    auto& screens = rt.Install(std::make_unique<LocalServicesScreens>(gs, ads));
    rt.AddRuntimeSystem(gs);
    rt.AddRuntimeSystem(ads);
    rt.AddRuntimeSystem(&screens);
    gs->Initialize({});
    gs->Activate();
    ads->Initialize("app");
    // The scene builds nothing itself, so whatever the tests find in it was put there by the
    // screens.
    rt.RegisterScene("Empty", [](Scene&) {});
    rt.LoadScene("Empty");
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.RunFrame(1.0f / 60, 1.0f / 60);
  }
  Object* Find(const std::string& name) { return rt.activeScene()->Find(name); }
  // False both for a hidden object and for one that doesn't exist, so a test that expects
  // something hidden should check first that it is there. Asking for the whole hierarchy counts a
  // control as hidden when only its parent screen is switched off.
  bool Shown(const std::string& name) {
    Object* o = Find(name);
    return o && o->activeInHierarchy();
  }
  void Press(const std::string& name) {
    // FAIL returns from Press alone, and the calling test carries on. Pressing a hidden control is
    // not reported as an error; the video test relies on that.
    if (Result<void> pressed = PressWidget(*rt.activeScene(), name); !pressed)
      FAIL() << pressed.error();
  }
};

TEST_F(LocalServicesScreensTest, TheControlsExistHiddenFromTheFirstFrameOfEachScene) {
  Frames(1);
  for (const char* name :
       {"SignInOkButton", "SignInCancelButton", "SignInNameField", "LeaderboardCloseButton",
        "AdSkipButton", "AdCloseButton", "AdLearnMoreButton", "AdBannerView"}) {
    ASSERT_NE(Find(name), nullptr) << name;
    EXPECT_FALSE(Shown(name)) << name;
  }
  rt.LoadScene("Empty");
  Frames(1);
  // Exactly one: 0 would mean the new scene was left without the controls, 2 that they were built
  // twice.
  EXPECT_EQ(rt.activeScene()->CountNamed("AdCloseButton"), 1) << "built again in the new scene";
}

TEST_F(LocalServicesScreensTest, SignInThroughTheScreenRemembersTheName) {
  Frames(1);
  // The callback stays open until the screen is answered, so events is filled only after the press
  // on OK.
  gs->SignIn([this](bool ok) { events.push_back(ok ? "ok" : "fail"); });
  Frames(1);
  ASSERT_TRUE(Shown("SignInScreen"));
  EXPECT_EQ(Find("SignInNameField")->GetComponent<InputField>()->text(), "Player");
  if (Result<void> set = SetWidget(*rt.activeScene(), "SignInNameField", "Zoe"); !set)
    FAIL() << set.error();
  Frames(1);
  Press("SignInOkButton");
  Frames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"ok"}));
  EXPECT_EQ(gs->UserName(), "Zoe");
  EXPECT_FALSE(Shown("SignInScreen"));
  // The name also went through the write function into the user file, beyond the provider's
  // memory.
  EXPECT_NE(disk[LocalGameServices::kUserFile].find("Zoe"), std::string::npos);
}

TEST_F(LocalServicesScreensTest, TheLeaderboardScreenMarksThePlayerAndClosesWithItsButton) {
  Frames(1);
  gs->SignIn({});
  Frames(1);
  // Answers the sign-in directly, without the name field and button that the test above covers.
  gs->SubmitSignIn("Ann");
  gs->ReportScore(15, "B", {});
  gs->ShowLeaderboard("B", LeaderboardTimeSpan::AllTime,
                      [this](LeaderboardStatus s) { events.push_back(LeaderboardStatusName(s)); });
  // One frame more than the 20 in the provider's script, after which the board is expected on
  // screen.
  Frames(21);
  ASSERT_TRUE(Shown("LeaderboardScreen"));
  EXPECT_EQ(Find("LeaderboardRowsText")->GetComponent<Text>()->text, "> 1.  Ann   15   (you)\n");
  EXPECT_EQ(Find("LeaderboardRankText")->GetComponent<Text>()->text,
            "You: rank 1 of 1,  best stage 15");
  Press("LeaderboardCloseButton");
  Frames(2);
  // The status callback has run once, on closing; merely showing the board adds no event.
  EXPECT_EQ(events, (std::vector<std::string>{"Closed"}));
  EXPECT_FALSE(Shown("LeaderboardScreen"));
}

TEST_F(LocalServicesScreensTest, TheVideoOverlayCountsDownAndItsCloseComesOnlyAtTheEnd) {
  auto& video = ads->RewardBasedVideo();
  video.OnAdRewarded.Subscribe([this](const AdReward&) { events.push_back("rewarded"); });
  video.OnAdClosed.Subscribe([this] { events.push_back("closed"); });
  video.LoadAd({}, "unit");
  Frames(3);
  video.Show();
  Frames(2);
  ASSERT_TRUE(Shown("AdVideoOverlay"));
  EXPECT_TRUE(Shown("AdSkipButton"));
  EXPECT_FALSE(Shown("AdCloseButton"));
  // The 120 frames of the ads script at 1/60 s each are these 2 seconds.
  EXPECT_EQ(Find("AdCountdownText")->GetComponent<Text>()->text, "Reward in 2 s");
  Press("AdCloseButton");  // hidden: does nothing
  Frames(1);
  EXPECT_TRUE(ads->videoShowing());
  // With the frames already run this passes the 120 of the video, so Close takes the place of
  // Skip.
  Frames(120);
  EXPECT_TRUE(Shown("AdCloseButton"));
  EXPECT_FALSE(Shown("AdSkipButton"));
  Press("AdCloseButton");
  Frames(2);
  // The reward is reported before the closing, and each once.
  EXPECT_EQ(events, (std::vector<std::string>{"rewarded", "closed"}));
  EXPECT_FALSE(Shown("AdVideoOverlay"));
}

TEST_F(LocalServicesScreensTest, TheBannerShowsWhileItsHandleLives) {
  auto banner = ads->CreateBanner("b", AdSize::Banner(), AdPosition::Bottom);
  banner->LoadAd({});
  Frames(3);
  EXPECT_TRUE(Shown("AdBannerView"));
  // Destroying the handle is what takes the banner down; the screen follows on the next frame.
  banner.reset();
  Frames(1);
  EXPECT_FALSE(Shown("AdBannerView"));
}

TEST(LeaderboardRowsTest, RanksBestFirstAndAddsThePlayerBelowTheTopRows) {
  Log log;
  log.SetEchoToStderr(false);
  // Twelve players, each signing in through the screen with a name.
  LocalGameServices::Script interactive{false, SignInAnswer::Ok, 0};
  // No file functions are given and no runtime steps this board, so the loop below calls
  // AdvanceFrame itself.
  LocalGameServices board(log, {}, interactive);
  board.Initialize({});
  board.Activate();
  // Scores fall from 100 for P0 to 89 for P11, so rank is the index plus one. Signing out lets the
  // next player sign in under another name.
  for (int i = 0; i < 12; ++i) {
    board.SignIn({});
    board.SubmitSignIn("P" + std::to_string(i));
    board.ReportScore(100 - i, "B", {});
    board.AdvanceFrame();
    board.SignOut();
  }
  std::string rows = LocalServicesScreens::LeaderboardRows(board, "B", "P11");
  EXPECT_EQ(rows.substr(0, rows.find('\n')), "  1.  P0   100");
  // The top ten are listed, then dots, then the player's own row. P10 at rank 11 falls in the gap
  // and is left out.
  EXPECT_NE(rows.find("  10.  P9   91\n  ...\n> 12.  P11   89   (you)\n"), std::string::npos)
      << rows;
  EXPECT_EQ(rows.find("P10"), std::string::npos);
  EXPECT_EQ(LocalServicesScreens::LeaderboardRows(board, "other", "P1"), "No scores yet");
  // The line over the rows: the player's rank and best, or what is missing for them.
  EXPECT_EQ(LocalServicesScreens::LeaderboardSummary(board, "B", "P11"),
            "You: rank 12 of 12,  best stage 89");
  EXPECT_EQ(LocalServicesScreens::LeaderboardSummary(board, "B", "P0"),
            "You: rank 1 of 12,  best stage 100");
  EXPECT_EQ(LocalServicesScreens::LeaderboardSummary(board, "other", "P1"),
            "You have no score here yet");
  // An empty name means nobody is signed in, which is told apart from a player without a score.
  EXPECT_EQ(LocalServicesScreens::LeaderboardSummary(board, "B", ""), "Sign in to see your rank");
}

TEST(LeaderboardRowsTest, AnEntryTheProviderMarksAsThePlayersIsTheOnlyOneMarked) {
  // Two players of one name on an online board: the provider knows which is the player.
  std::vector<LeaderboardEntry> entries = {{"Sam", 30, false}, {"Sam", 20, true}};
  // Both rows match the name, so the mark has to come from the entry's flag. The summary likewise
  // takes rank 2 with 20, not the better score of the other Sam.
  EXPECT_EQ(LocalServicesScreens::LeaderboardRows(entries, "Sam"),
            "  1.  Sam   30\n> 2.  Sam   20   (you)\n");
  EXPECT_EQ(LocalServicesScreens::LeaderboardSummary(entries, "Sam"),
            "You: rank 2 of 2,  best stage 20");
}

}  // namespace
}  // namespace kubrelo
