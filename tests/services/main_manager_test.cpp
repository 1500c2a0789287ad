// MainManager on the "ServicesTest" screen, driven through its buttons and its score field.
#include "services/main_manager.h"

#include "engine/ui/text.h"
#include "engine/ui/widget_scripting.h"
#include "scenes/services_test_scene.h"
#include "services_fixture.h"

namespace kubrelo {
namespace {

using Lines = std::vector<std::string>;

struct MainManagerTest : ServicesFixture {
  void BootScreen(SignInAnswer answer = SignInAnswer::Ok) {
    Boot({true, answer, 20});
    RegisterServicesTestScene(*rt);
    rt->LoadScene("ServicesTest");
  }
  void Press(const std::string& name) {
    // FAIL returns from this helper only, so the test itself carries on; the error text names the
    // press that went wrong.
    if (Result<void> pressed = PressWidget(*rt->activeScene(), name); !pressed)
      FAIL() << pressed.error();
    Frames(1);
  }
  void Type(const std::string& text) {
    if (Result<void> set = SetWidget(*rt->activeScene(), "ScoreInputField", text); !set)
      FAIL() << set.error();
    Frames(1);
  }
  // Returns the raw text with its line breaks, so the tests also pin where a break is missing.
  std::string Label() { return rt->activeScene()->Find("LogText")->GetComponent<Text>()->text; }
};

TEST_F(MainManagerTest, TheLabelGrowsWithEveryOutcomeAndReportsRunTogether) {
  BootScreen();
  Frames(1);
  Press("LoginButton");
  Frames(20);
  EXPECT_EQ(Label(), "name : Player\n");
  Type("2147483647");
  Press("ReportScoreButton");
  Type("-2147483648");
  Press("ReportScoreButton");
  Frames(20);
  // A login outcome ends with a line break and a report outcome does not, so two reports run
  // together and the next name follows directly.
  EXPECT_EQ(Label(), "name : Player\nReport SuccessReport Success");
  Press("LoginButton");
  EXPECT_EQ(Label(), "name : Player\nReport SuccessReport Successname : Player\n")
      << "signed in: the name at once";
  Press("ShowLeaderboardButton");
  Frames(20);
  gs->CloseLeaderboard();
  Frames(1);
  EXPECT_EQ(Label(), "name : Player\nReport SuccessReport Successname : Player\nstatus = Closed");
  auto entries = gs->Entries("LOCAL_LEADERBOARD1");
  ASSERT_EQ(entries.size(), 1u);
  // The second report, -2147483648, was lower, so the first score stays.
  EXPECT_EQ(entries[0].score, 2147483647);
  EXPECT_EQ(GameLines(),
            (Lines{"Player", "Report Success", "Report Success", "Player", "status = Closed"}));
}

TEST_F(MainManagerTest, TextThatIsNotAWholeNumberReportsNothing) {
  BootScreen();
  Frames(1);
  // Among these, 9999999999 has only digits but exceeds the int maximum of 2147483647, and +-3 has
  // one sign too many.
  for (const char* text : {"", "12a", "1.5", "9999999999", "+-3", " ", "0x10"}) {
    Type(text);
    Press("ReportScoreButton");
  }
  // Longer than the 20-frame delay, so the answer to a report sent by mistake would have shown up
  // by now.
  Frames(25);
  EXPECT_EQ(Label(), "");
  EXPECT_TRUE(GameLines().empty());
  // Spaces around the number and a single leading sign are accepted, so " +42 " gives 42.
  EXPECT_EQ(MainManager::ParseScore(" +42 "), 42);
  EXPECT_EQ(MainManager::ParseScore("-7"), -7);
}

TEST_F(MainManagerTest, ALoginThatFailsAndAReportBySomeoneSignedOut) {
  BootScreen(SignInAnswer::Fail);
  Frames(1);
  Press("LoginButton");
  // Typed and reported before the sign-in has answered; the outcomes still appear in the order of
  // the presses.
  Type("5");
  Press("ReportScoreButton");
  Press("ShowLeaderboardButton");
  Frames(25);
  EXPECT_EQ(Label(), "Login Fail\nReport Failstatus = NotSignedIn");
  Press("QuitButton");
  EXPECT_TRUE(rt->quitRequested());
}

}  // namespace
}  // namespace kubrelo
