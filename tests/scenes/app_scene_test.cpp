// The menu scene's layout: the names that scripts press and read, the child positions that
// MenuManager relies on, the controls' first states, and a whole headless run with an input
// script and the dump.
#include <algorithm>
#include <fstream>

#include "../menu/menu_scene_fixture.h"
#include "app/headless.h"
#include "app/options.h"

namespace kubrelo {
namespace {

// CountNamed is compared with 1, so a control that is missing and a name given twice both fail;
// the streamed name tells which entry it was.
TEST_F(MenuSceneTest, EveryNamedControlExistsOnce) {
  StartMenu("2026-12-23T08:00:00Z");
  std::vector<std::string> names = {"StartButton",
                                    "ShopButton",
                                    "ShopCloseButton",
                                    "ItemTabButton",
                                    "SkinTabButton",
                                    "SkinBuyButton",
                                    "SkinEquipButton",
                                    "SkinEquipLabel",
                                    "SkinPriceText",
                                    "SettingsButton",
                                    "FxSlider",
                                    "BgmSlider",
                                    "SettingsPushToggle",
                                    "ResetButton",
                                    "ResetConfirmButton",
                                    "ResetCancelButton",
                                    "TermsToggle",
                                    "TermsPushToggle",
                                    "TermsConfirmButton",
                                    "TermsLink",
                                    "PushTermsLink",
                                    "DailyRewardPopup",
                                    "HottimeRewardPopup",
                                    "AdViewRewardPopup",
                                    "ResetAskPopup",
                                    "TermsPanel",
                                    "ShopPanel",
                                    "SettingsPanel",
                                    "DailyRewardClose",
                                    "HottimeRewardClose",
                                    "AdViewRewardClose",
                                    "Currency0Text",
                                    "Currency1Text",
                                    "BlackLayer",
                                    "BgmTrack"};
  // Rows are numbered from 1, so these loops add BuyItem1Button to BuyItem5Button and SkinToggle1
  // to SkinToggle25 to the list.
  for (int i = 1; i <= 5; ++i) names.push_back("BuyItem" + std::to_string(i) + "Button");
  for (int i = 1; i <= 25; ++i) names.push_back("SkinToggle" + std::to_string(i));
  for (const std::string& name : names) EXPECT_EQ(rt.activeScene()->CountNamed(name), 1) << name;
  // Black_Layer, with the underscore, is a different name from the single BlackLayer in the list.
  // Like Icon_lock it occurs 25 times, as many as there are skin toggles, so the name alone does
  // not pick out one of them.
  EXPECT_EQ(rt.activeScene()->CountNamed("Black_Layer"), 25);
  EXPECT_EQ(rt.activeScene()->CountNamed("Icon_lock"), 25);
}

// GetChild goes by index, so a child inserted before one of these moves it and fails the test even
// though every name still exists.
TEST_F(MenuSceneTest, TheLayoutKeepsTheChildPositionsTheMenuReads) {
  StartMenu("2026-12-23T08:00:00Z");
  MenuManager& mm = Menu();
  // The list counts from 0 and the names from 1: k = 4 must lead to ItemCountText5 and
  // BuyItem5Button.
  for (int k = 0; k < 5; ++k) {
    Object& entry = *mm.shopItemList[k];
    std::string n = std::to_string(k + 1);
    EXPECT_EQ(entry.GetChild(1)->GetChild(0)->name(), "ItemCountText" + n);
    EXPECT_EQ(entry.GetChild(2)->name(), "BuyItem" + n + "Button");
  }
  // Goes from the preview component to its object, up to the parent and down to the third child,
  // so it pins both the nesting and the order of the siblings.
  EXPECT_EQ(mm.shop_SkinInspectorPreview->object().parent()->GetChild(2)->name(), "SkinPriceText");
  EXPECT_EQ(mm.shop_SkinEquipBtnPrefab->GetChild(0)->name(), "SkinEquipLabel");
  // Only the even positions 0, 2 and 4 are checked here; the children between them still count,
  // since removing one would shift the toggles.
  Object& terms = *mm.termsOfServicePrefab;
  EXPECT_EQ(terms.name(), "TermsPanel");
  EXPECT_EQ(terms.GetChild(0)->name(), "TermsConfirmButton");
  EXPECT_EQ(terms.GetChild(2)->name(), "TermsToggle");
  EXPECT_EQ(terms.GetChild(4)->name(), "TermsPushToggle");
  EXPECT_EQ(mm.pushTogglePrefab->name(), "SettingsPushToggle");
  EXPECT_EQ(mm.shopPrefab->name(), "ShopPanel");
  EXPECT_EQ(mm.settingPrefab->name(), "SettingsPanel");
  EXPECT_EQ(mm.popup_ResetAsk->name(), "ResetAskPopup");
  EXPECT_NE(mm.bgmTrackObj.get(), nullptr);
  EXPECT_TRUE(mm.bgmTrackObj->loop);
}

TEST_F(MenuSceneTest, PanelsStartHiddenAndTheTermsPanelStartsUnchecked) {
  StartMenu("2026-12-23T08:00:00Z");
  for (const char* hidden : {"ShopPanel", "SettingsPanel", "ResetAskPopup", "AdViewRewardPopup"})
    EXPECT_FALSE(Shown(hidden)) << hidden;
  EXPECT_TRUE(Shown("TermsPanel"));
  // The dim is a separate object from the panel; the tap test at the end of this file depends on
  // it covering the menu.
  EXPECT_TRUE(Shown("TermsDim"));
  EXPECT_FALSE(IsOn("TermsToggle"));
  EXPECT_FALSE(IsOn("TermsPushToggle"));
  // The confirm button cannot be used while both toggles are off, which is why the tests that
  // accept the terms click TermsToggle before it.
  EXPECT_FALSE(Interactable("TermsConfirmButton"));
  // The settings panel shows the saved choice only: the choice is made on the terms panel.
  EXPECT_FALSE(Interactable("SettingsPushToggle"));
}

TEST_F(MenuSceneTest, AHeadlessRunWithAnInputScriptDumpsTheMenu) {
  std::string script = dir / "menu.txt";
  // The temporary stream is closed at the end of this statement, so the whole script is on disk
  // before RunHeadless reads it. The steps depend on their order: the terms are ticked before they
  // are confirmed, and the shop is opened before anything is bought.
  std::ofstream(script)
      << "# accept the terms with the reminder, buy the cheapest item, open a link\n"
         "3 click TermsToggle\n"
         "4 click TermsPushToggle\n"
         "5 click PushTermsLink\n"
         "6 click TermsConfirmButton\n"
         "8 click DailyRewardClose\n"
         "9 click ShopButton\n"
         "10 click BuyItem5Button\n"
         "11 click ShopCloseButton\n";
  Options options;
  options.headless = true;
  options.frames = 400;  // 5 s after the confirmation the reminder is delivered
  options.inputFile = script;
  // A first run inside the hot-time hours: 10 and 20, too little for the item costing 100.
  clock->Set(*UtcTime::Parse("2026-12-23T12:59:00Z"));
  // The scene is loaded after the clock is set, so the menu starts up at 12:59 and not at the
  // fixture's earlier time.
  rt.LoadScene("App_Scene");
  // An assertion that stops the test, because a dump taken after a failed run would say nothing
  // about the menu.
  ASSERT_EQ(RunHeadless(rt, options, WidgetScripting{PressWidget, SetWidget}), 0);

  nlohmann::ordered_json dump = BuildDump(rt);
  EXPECT_EQ(dump["scene"], "App_Scene");
  // The script did press BuyItem5Button, so unchanged balances together with an item count of 0
  // show that a purchase the player cannot afford takes no money and gives no item.
  EXPECT_EQ(dump["MenuManager"]["currency0"], 10);
  EXPECT_EQ(dump["MenuManager"]["currency1"], 20);
  EXPECT_EQ(dump["MenuManager"]["CountItem5"], 0);
  EXPECT_EQ(dump["MenuManager"]["isAllowTerms"], true);
  EXPECT_EQ(dump["MenuManager"]["isSetAlarm"], true);
  // Checked with ASSERT because the next lines index element 0.
  ASSERT_EQ(dump["notifications"].size(), 1u);
  EXPECT_EQ(dump["notifications"][0]["delivered"], true);
  EXPECT_EQ(dump["notifications"][0]["text"], "핫타임 보상을 수령하세요!");
  EXPECT_EQ(dump["opened"], nlohmann::ordered_json::array({"https://kubrelo.example/terms/push"}));
  // Counts whole log lines, so a reminder delivered a second time during the rest of the run would
  // fail here.
  EXPECT_EQ(std::count(rt.log().lines().begin(), rt.log().lines().end(),
                       "Notification: Kubrelo: 핫타임 보상을 수령하세요!"),
            1);
}

}  // namespace
}  // namespace kubrelo

namespace kubrelo {
namespace {

// Presses and releases the mouse at a point of the 1080 x 1920 screen (y up).
void Tap(Runtime& rt, Vec2 at) {
  // The press and the release are queued in separate frames, so the widgets see the button go down
  // in one frame and up in the next. A tap therefore takes two frames of 1/60 s.
  rt.Find<Input>()->QueueMouseButton(true, at);
  rt.RunFrame(1.0f / 60, 1.0f / 60);
  rt.Find<Input>()->QueueMouseButton(false, at);
  rt.RunFrame(1.0f / 60, 1.0f / 60);
}

TEST_F(MenuSceneTest, APlayersTapReachesOnlyWhatIsOnTop) {
  StartMenu("2026-12-23T08:00:00Z");
  Frames(60 * 4);  // the intro fade is over
  // The middle of the 1080 wide screen and a third of the way up its 1920 height. The same point
  // is tapped twice, so the second tap, which does change the scene, proves that the first one was
  // stopped by the dim and did not simply miss.
  const Vec2 play{540, 640};
  Tap(rt, play);  // the terms panel's dim covers the menu
  EXPECT_EQ(rt.activeScene()->name(), "App_Scene");

  Click("TermsToggle");
  Click("TermsConfirmButton");
  Click("DailyRewardClose");
  Tap(rt, play);
  EXPECT_EQ(rt.activeScene()->name(), "MainScene");
}

}  // namespace
}  // namespace kubrelo
