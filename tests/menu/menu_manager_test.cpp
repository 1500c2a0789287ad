// MenuManager through the real menu scene: start-up and rewards, the ad-view reward, the shop,
// settings, terms and the reset, driven by pressing the scene's controls by name.
#include <algorithm>
#include <limits>
#include <utility>

#include "menu_scene_fixture.h"

namespace kubrelo {
namespace {

using State = ScheduledNotifications::State;

// The two balances of the Profile, currency0 then currency1.
std::pair<int, int> Balances() {
  // These are the live static values in memory. A test that cares about what reached the file
  // compares SavedRecord() as well.
  return {MenuManager::currency0, MenuManager::currency1};
}

// ---- Start-up and timed rewards.

struct FirstRunCase {
  // The instant the clock is set to before the scene loads. The balances and flag below are what
  // one complete first run at that instant must leave.
  const char* utc;
  int currency0, currency1;
  // Whether the instant lies in the hot time, which the cases place from 09:00:00 up to but not
  // including 13:00:00 UTC.
  bool hottime;
};

// Adds a parameter to the menu scene fixture, so every case gets a fixture object of its own and
// starts with no save file.
class FirstRun : public MenuSceneTest, public ::testing::WithParamInterface<FirstRunCase> {};

// A first run takes two passes of the menu scene: the first one resets, pays and saves, and the
// second one loads the result. Checking the balances after both shows that the second pass does
// not pay again.
TEST_P(FirstRun, ResetsReloadsAndPaysWhatIsDueOnce) {
  const FirstRunCase& c = GetParam();
  // Without this precondition the run would not be a first run, and no reset and reload would
  // follow.
  ASSERT_FALSE(storage->Exists(Profile::kSaveFileName));
  clock->Set(*UtcTime::Parse(c.utc));
  rt.LoadScene("App_Scene");
  // Only the id is kept, because the reload replaces the object; the new scene has a manager of
  // the same name, which the id tells apart from the first.
  ObjectId firstPass = Obj("MenuManager").id();
  Frames(1);
  // The first pass paid and saved; its reset asked for the scene again, after the frame.
  EXPECT_FALSE(Obj("MenuManager").id() == firstPass) << "the scene was reloaded";
  // Read between the passes: the reward is already in the file before the reloaded scene has run a
  // frame, so the reload cannot lose it.
  EXPECT_EQ(SavedRecord().currency1, c.currency1);
  // Runs the first frame of the reloaded scene, the second pass.
  Frames(1);

  EXPECT_EQ(MenuManager::currency0, c.currency0);
  EXPECT_EQ(MenuManager::currency1, c.currency1);
  EXPECT_TRUE(ProfileAccess::isGetDailyReward);
  EXPECT_EQ(ProfileAccess::isGetHottimeReward, c.hottime);
  // The reloaded scene found everything paid: no popup, the balances as saved.
  EXPECT_FALSE(Shown("DailyRewardPopup"));
  EXPECT_FALSE(Shown("HottimeRewardPopup"));
  EXPECT_EQ(TextOf("Currency0Text"), std::to_string(c.currency0));
  EXPECT_EQ(TextOf("Currency1Text"), std::to_string(c.currency1));
  Save saved = SavedRecord();
  EXPECT_EQ(saved.currency0, c.currency0);
  EXPECT_EQ(saved.currency1, c.currency1);
  EXPECT_EQ(saved.loginDay, 23);
  EXPECT_EQ(saved.loginMonth, 12);
  // The log spans both passes, so a count of one means that the line was not written once per
  // pass.
  EXPECT_EQ(
      std::count(rt.log().lines().begin(), rt.log().lines().end(), "isHaveSkinList.Count = 25"), 1);
}

// The times sit on both edges of the hot time, one second apart: 08:59:59 is out and 09:00:00 in,
// 12:59:59 is in and 13:00:00 out. The daily reward alone gives 0 and 10; the hot time reward adds
// 10 to each balance, which makes 10 and 20.
INSTANTIATE_TEST_SUITE_P(HotTimeHours, FirstRun,
                         ::testing::Values(FirstRunCase{"2026-12-23T08:00:00Z", 0, 10, false},
                                           FirstRunCase{"2026-12-23T08:59:59Z", 0, 10, false},
                                           FirstRunCase{"2026-12-23T09:00:00Z", 10, 20, true},
                                           FirstRunCase{"2026-12-23T10:00:00Z", 10, 20, true},
                                           FirstRunCase{"2026-12-23T12:59:59Z", 10, 20, true},
                                           FirstRunCase{"2026-12-23T13:00:00Z", 0, 10, false}));

// The overlays are created at start-up, so the test checks their place among the children, their
// look and their visibility on all 25 entries, not just on one.
TEST_F(MenuSceneTest, StartUpLogsTheUtcTimeAndLaysALockOverOnEverySkinEntry) {
  StartMenu("2026-12-23T08:00:00Z");
  EXPECT_NE(std::find(rt.log().lines().begin(), rt.log().lines().end(), "2026-12-23 08:00:00"),
            rt.log().lines().end());
  MenuManager& mm = Menu();
  EXPECT_EQ(mm.shopItemList.size(), 5u);
  ASSERT_EQ(mm.shopSkinList.size(), 25u);
  ASSERT_EQ(mm.skinToggleList.size(), 25u);
  // Lists count from 0 and skins from 1: index i holds skin i + 1, and skinToggleList runs
  // parallel to shopSkinList.
  for (int i = 0; i < 25; ++i) {
    Object& entry = *mm.shopSkinList[i];
    EXPECT_EQ(entry.name(), "SkinToggle" + std::to_string(i + 1));
    EXPECT_EQ(mm.skinToggleList[i].get(), entry.GetComponent<Toggle>());
    // The overlay has to be the fourth child, since it is reached by position as GetChild(3), here
    // and in the purchase test below.
    ASSERT_EQ(entry.childCount(), 4);
    Object& overlay = *entry.GetChild(3);
    EXPECT_EQ(overlay.name(), "Black_Layer");
    EXPECT_EQ(overlay.GetComponent<Image>()->color, (Color{0, 0, 0, 0.6f}));
    EXPECT_EQ(UiRect(overlay).sizeDelta, (Vec2{189, 170}));
    ASSERT_EQ(overlay.childCount(), 1);
    Object& lock = *overlay.GetChild(0);
    EXPECT_EQ(lock.name(), "Icon_lock");
    EXPECT_EQ(lock.localPosition(), (Vec3{-90, 50, 0}));
    EXPECT_EQ(lock.localScale(), (Vec3{0.8f, 0.8f, 1}));
    // Skin 1 is owned: its overlay is hidden by the refresh; the others stay locked.
    EXPECT_EQ(overlay.activeSelf(), i != 0) << "skin " << i + 1;
  }
}

// The two rewards are tracked apart. At 08:00 only the daily one is due (0 and 10), at 10:00 only
// the hot time one (10 and 20), and at 11:00, still in hot time, neither. A popup appears only for
// the reward that this very start paid.
TEST_F(MenuSceneTest, TwoStartsOnOneDayPayTheDailyFirstAndTheHottimeLater) {
  StartMenu("2026-12-23T08:00:00Z");
  EXPECT_EQ(Balances(), std::make_pair(0, 10));

  StartMenu("2026-12-23T10:00:00Z");
  EXPECT_EQ(Balances(), std::make_pair(10, 20));
  EXPECT_FALSE(Shown("DailyRewardPopup"));
  EXPECT_TRUE(Shown("HottimeRewardPopup"));
  Click("HottimeRewardClose");
  EXPECT_FALSE(Shown("HottimeRewardPopup"));

  StartMenu("2026-12-23T11:00:00Z");
  EXPECT_EQ(Balances(), std::make_pair(10, 20));
}

// Only day and month are stored as the login date. The first start pays both rewards, 20 in
// currency1; exactly one year later the date matches and nothing is paid; on 6 March at 08:00,
// outside the hot time, the daily 10 brings it to 30.
TEST_F(MenuSceneTest, TheRewardDayIgnoresTheYear) {
  StartMenu("2026-03-05T10:00:00Z");
  EXPECT_EQ(MenuManager::currency1, 20);
  StartMenu("2027-03-05T10:30:00Z");
  EXPECT_EQ(Balances(), std::make_pair(10, 20)) << "same day and month a year later: nothing new";
  StartMenu("2027-03-06T08:00:00Z");
  EXPECT_EQ(MenuManager::currency1, 30) << "the next day opens a new reward day";
  EXPECT_EQ(MenuManager::loginDay, 6);
  EXPECT_EQ(MenuManager::loginMonth, 3);
}

TEST_F(MenuSceneTest, ANewDayIsOpenedOnlyWhenTheMenuStartsAgain) {
  // Thirty seconds before midnight, so the minute of frames below ends at about 00:00:30 on the
  // 24th.
  StartMenu("2026-12-23T23:59:30Z");
  EXPECT_EQ(MenuManager::currency1, 10);
  Click("StartButton");
  ASSERT_EQ(rt.activeScene()->name(), "MainScene");
  Frames(60 * 60);  // a minute in the game: midnight passes
  EXPECT_EQ(clock->Now().day, 24);
  // The clock has moved to the new day, but balance and login day stand still, since the date is
  // compared when the menu starts and not while the game runs.
  EXPECT_EQ(MenuManager::currency1, 10);
  EXPECT_EQ(MenuManager::loginDay, 23);

  rt.LoadScene("App_Scene");  // the game's home control
  Frames(1);
  EXPECT_EQ(MenuManager::loginDay, 24);
  EXPECT_EQ(MenuManager::currency1, 20);
  EXPECT_TRUE(Shown("DailyRewardPopup"));
}

TEST_F(MenuSceneTest, EachAdViewRewardPaysThirtyAndCountsOneView) {
  StartMenu("2026-12-23T08:00:00Z");
  // A view date other than the clock's makes the first reward move it to 24 December, so the
  // checks on day and month cannot pass by chance.
  MenuManager::viewAdDay = 1;
  MenuManager::viewAdMonth = 1;
  // The clock moves on without a new menu start, so no daily reward joins in and the base stays at
  // 10: the three views give 40, 70 and 100.
  clock->Set(*UtcTime::Parse("2026-12-24T07:00:00Z"));
  for (int view = 1; view <= 3; ++view) {
    Menu().AdViewRewardMethod();
    EXPECT_EQ(MenuManager::currency1, 10 + 30 * view);
    EXPECT_EQ(MenuManager::viewAdCount, view);
    EXPECT_EQ(MenuManager::viewAdDay, 24);
    EXPECT_EQ(MenuManager::viewAdMonth, 12);
    EXPECT_EQ(TextOf("Currency1Text"), std::to_string(10 + 30 * view));
    // Each view is saved at once, without waiting for the popup to be closed.
    EXPECT_EQ(SavedRecord().currency1, 10 + 30 * view);
  }
  EXPECT_TRUE(Shown("AdViewRewardPopup"));
  Click("AdViewRewardClose");
  EXPECT_FALSE(Shown("AdViewRewardPopup"));
}

// A player never loses coins by earning them: every reward and purchase at the largest balance
// or count stops there (and is defined behaviour, which the asan preset's checks hold to).
TEST_F(MenuSceneTest, EarningAtTheLargestBalanceOrCountStopsThere) {
  constexpr int kMax = std::numeric_limits<int>::max();
  StartMenu("2026-12-22T08:00:00Z");
  MenuManager::currency0 = MenuManager::currency1 = kMax;
  MenuManager::CountItem3 = kMax;
  // Puts the largest values into the save, so that the rewards of the next day's start are added
  // on top of them.
  Menu().ShopClose();                 // saves
  StartMenu("2026-12-23T10:00:00Z");  // a new day, in hot time: both rewards
  // Proves that the hot time reward was really paid; otherwise unchanged balances could just mean
  // that nothing was added.
  EXPECT_TRUE(MenuManager::hottimeRewardPaid());
  EXPECT_EQ(Balances(), std::make_pair(kMax, kMax));
  // With the view date already at today, the next view belongs to the same day and would have to
  // count past kMax.
  MenuManager::viewAdDay = 23;
  MenuManager::viewAdMonth = 12;
  MenuManager::viewAdCount = kMax;
  Menu().AdViewRewardMethod();
  EXPECT_EQ(MenuManager::viewAdCount, kMax);
  EXPECT_EQ(MenuManager::currency1, kMax);
  Click("ShopButton");
  Click("BuyItem3Button");
  EXPECT_EQ(MenuManager::CountItem3, kMax);
  // The count cannot grow any more, yet the purchase still goes through and charges its price of
  // 150.
  EXPECT_EQ(MenuManager::currency1, kMax - 150);
  EXPECT_EQ(SavedRecord().currency0, kMax);
  Click("ShopCloseButton");
  // A skin number far outside the skins, set in memory: the shop still opens.
  MenuManager::skinNum = std::numeric_limits<int>::min();
  // Skin n sits at index n - 1, and for the smallest int even that subtraction would overflow, so
  // the opening shop must check the number before using it.
  Click("ShopButton");
  EXPECT_TRUE(Shown("ShopPanel"));
}

// ---- The shop.

TEST_F(MenuSceneTest, ItemButtonsFollowTheBalance) {
  StartMenu("2026-12-23T08:00:00Z");
  struct Case {
    int currency1;
    // Entry k stands for item k + 1. The cases pin the prices from both sides: item 3 is buyable
    // at 150 and not at 99, item 4 at 160 but not at 150, and items 1 and 2 only at 1000.
    bool buyable[5];
  };
  for (const Case& c :
       {Case{150, {false, false, true, false, true}}, Case{160, {false, false, true, true, true}},
        Case{1000, {true, true, true, true, true}},
        Case{99, {false, false, false, false, false}}}) {
    // The balance is set while the shop is closed, so it is the opening that has to bring the
    // buttons up to date.
    MenuManager::currency1 = c.currency1;
    Click("ShopButton");
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(Interactable("BuyItem" + std::to_string(k + 1) + "Button"), c.buyable[k])
          << "item " << k + 1 << " with " << c.currency1;
    Click("ShopCloseButton");
  }
}

// A balance equal to the price is enough: 150 - 150 leaves 0, and with that every buy button goes
// dead, the one just pressed included.
TEST_F(MenuSceneTest, BuyingItemThreeWithExactlyItsPriceLeavesNothing) {
  StartMenu("2026-12-23T08:00:00Z");
  MenuManager::currency1 = 150;
  Click("ShopButton");
  Click("BuyItem3Button");
  EXPECT_EQ(MenuManager::CountItem3, 1);
  EXPECT_EQ(MenuManager::currency1, 0);
  EXPECT_EQ(TextOf("ItemCountText3"), "1");
  EXPECT_EQ(TextOf("Currency1Text"), "0");
  for (int k = 1; k <= 5; ++k) EXPECT_FALSE(Interactable("BuyItem" + std::to_string(k) + "Button"));
  Click("BuyItem3Button");  // disabled: nothing happens
  EXPECT_EQ(MenuManager::CountItem3, 1);
  EXPECT_EQ(MenuManager::currency1, 0);
  EXPECT_EQ(SavedRecord().CountItem3, 1);
}

TEST_F(MenuSceneTest, SkinPricesAreGroupedAndLockedSkinsShowTheBuyButton) {
  StartMenu("2026-12-23T08:00:00Z");
  Click("ShopButton");
  Click("SkinTabButton");
  EXPECT_FALSE(Shown("ItemPanel"));
  EXPECT_TRUE(Shown("SkinPanel"));
  struct Case {
    int skin;
    const char* price;
  };
  // Skins are paid from currency0, and the price rises in steps with the skin number. The last two
  // cases share one step, and prices from 1,000 up carry a comma.
  for (const Case& c :
       {Case{2, "300"}, Case{4, "500"}, Case{9, "1,000"}, Case{13, "1,500"}, Case{17, "2,500"},
        Case{21, "5,000"}, Case{22, "10,000"}, Case{25, "10,000"}}) {
    Click("SkinToggle" + std::to_string(c.skin));
    EXPECT_EQ(TextOf("SkinPriceText"), c.price) << "skin " << c.skin;
    EXPECT_TRUE(Shown("SkinPriceText"));
    EXPECT_TRUE(Shown("SkinBuyButton"));
    EXPECT_FALSE(Interactable("SkinBuyButton")) << "currency0 is 0";
    EXPECT_EQ(Preview(), Icon(c.skin));
  }
}

// Follows one skin through its three states: for sale (price and buy button, no equip button),
// owned (EQUIP, enabled) and equipped (EQUIPED, disabled). The price of skin 6 is exactly the 1000
// given here, so the balance ends at 0.
TEST_F(MenuSceneTest, BuyingAndEquippingSkinSix) {
  StartMenu("2026-12-23T08:00:00Z");
  MenuManager::currency0 = 1000;
  Click("ShopButton");
  EXPECT_EQ(TextOf("SkinEquipLabel"), "EQUIPED") << "the shop opens on the equipped skin";
  EXPECT_FALSE(Interactable("SkinEquipButton"));
  Click("SkinTabButton");
  Click("SkinToggle6");
  EXPECT_TRUE(Interactable("SkinBuyButton"));
  EXPECT_FALSE(Shown("SkinEquipButton")) << "no equipping before buying";

  Click("SkinBuyButton");
  EXPECT_EQ(MenuManager::currency0, 0);
  // Ownership is stored from index 0, so skin 6 is entry 5, while skinNum holds the 6 itself.
  EXPECT_TRUE(MenuManager::isHaveSkinList->Get(5));
  EXPECT_FALSE(Menu().shopSkinList[5]->GetChild(3)->activeSelf()) << "the lock overlay is gone";
  EXPECT_FALSE(Shown("SkinBuyButton"));
  EXPECT_FALSE(Shown("SkinPriceText"));
  EXPECT_TRUE(Shown("SkinEquipButton"));
  EXPECT_EQ(TextOf("SkinEquipLabel"), "EQUIP");
  EXPECT_TRUE(Interactable("SkinEquipButton"));

  Click("SkinEquipButton");
  EXPECT_EQ(MenuManager::skinNum, 6);
  EXPECT_EQ(TextOf("SkinEquipLabel"), "EQUIPED");
  EXPECT_FALSE(Interactable("SkinEquipButton"));
  // Equipping saves, and the record holds both the new skin number and the ownership bought just
  // before.
  Save saved = SavedRecord();
  EXPECT_EQ(saved.skinNum, 6);
  EXPECT_TRUE(saved.isHaveSkinList->Get(5));

  Click("SkinToggle1");  // owned, not equipped
  EXPECT_EQ(TextOf("SkinEquipLabel"), "EQUIP");
  EXPECT_TRUE(Interactable("SkinEquipButton"));

  // The game starts with skin 6 in the Profile; the menu comes back with it.
  Click("ShopCloseButton");
  Click("StartButton");
  EXPECT_EQ(rt.activeScene()->name(), "MainScene");
  EXPECT_EQ(MenuManager::skinNum, 6);
  rt.LoadScene("App_Scene");
  Frames(1);
  EXPECT_EQ(MenuManager::skinNum, 6);
  EXPECT_EQ(MenuManager::currency0, 0);
}

TEST_F(MenuSceneTest, AnUnownedSkinCanBeEquippedByTheOperationButNotFromTheShop) {
  StartMenu("2026-12-23T08:00:00Z");
  MenuManager::currency0 = 5000;
  Click("ShopButton");
  Click("SkinTabButton");
  Click("SkinToggle10");
  ASSERT_TRUE(Shown("SkinBuyButton"));
  Click("SkinEquipButton");  // out of reach while the skin is for sale
  EXPECT_EQ(MenuManager::skinNum, 1);

  // Called directly, past the hidden button. Afterwards the buy button and price still follow
  // ownership, while the label follows skinNum, so skin 10 shows as for sale and equipped at once.
  Menu().EquipSkin();  // the operation itself does not check ownership
  EXPECT_EQ(MenuManager::skinNum, 10);
  EXPECT_FALSE(MenuManager::isHaveSkinList->Get(9));
  EXPECT_TRUE(Shown("SkinBuyButton"));
  EXPECT_TRUE(Shown("SkinPriceText"));
  EXPECT_EQ(TextOf("SkinEquipLabel"), "EQUIPED");
}

// The preview normally shows the selected skin, but opening the item tab or buying an item puts
// the equipped one, skin 1, back without touching the selection.
TEST_F(MenuSceneTest, TheItemTabAndPurchasesShowTheEquippedSkinInThePreview) {
  StartMenu("2026-12-23T08:00:00Z");
  MenuManager::currency1 = 500;
  Click("ShopButton");
  Click("SkinTabButton");
  Click("SkinToggle5");
  EXPECT_EQ(Preview(), Icon(5));
  Click("ItemTabButton");
  EXPECT_EQ(Preview(), Icon(1));
  EXPECT_TRUE(IsOn("SkinToggle5")) << "the selection stays";
  Click("SkinTabButton");
  Click("SkinToggle7");
  EXPECT_EQ(Preview(), Icon(7));
  // Called directly because the skin tab is the one open; the 500 set above covers the price.
  Menu().BuyItem5();
  EXPECT_EQ(Preview(), Icon(1));
}

TEST_F(MenuSceneTest, EquipSkinWithNoToggleOnChangesNothing) {
  StartMenu("2026-12-23T08:00:00Z");
  Click("ShopButton");
  for (const Ref<Toggle>& t : Menu().skinToggleList) {
    // Each toggle leaves its group first, so that no group can hold one of them on, and it is
    // switched off without notifying, so that no handler runs before the calls under test.
    t->SetGroup(nullptr);
    t->SetIsOnWithoutNotify(false);
  }
  std::string label = TextOf("SkinEquipLabel");
  Menu().EquipSkin();
  Menu().SelectSkin();
  Menu().BuySkin();
  EXPECT_EQ(MenuManager::skinNum, 1);
  EXPECT_EQ(MenuManager::currency0, 0);
  EXPECT_EQ(TextOf("SkinEquipLabel"), label);
  // With no skin selected the cost is 0, so BuySkin had nothing to charge either.
  EXPECT_EQ(Menu().CalcSkinCost(), 0);
}

// ---- Terms, settings and the reset.

TEST_F(MenuSceneTest, TheTermsToggleGatesTheConfirmButton) {
  StartMenu("2026-12-23T08:00:00Z");
  EXPECT_TRUE(Shown("TermsPanel"));
  EXPECT_FALSE(IsOn("TermsToggle"));
  EXPECT_FALSE(IsOn("TermsPushToggle"));
  EXPECT_FALSE(Interactable("TermsConfirmButton"));
  // Pressing a disabled button does nothing, so the panel stays until the terms are accepted.
  Click("TermsConfirmButton");
  EXPECT_TRUE(Shown("TermsPanel"));

  Click("TermsToggle");
  EXPECT_TRUE(ProfileAccess::isAllowTerms);
  EXPECT_TRUE(Interactable("TermsConfirmButton"));
  Click("TermsToggle");
  EXPECT_FALSE(ProfileAccess::isAllowTerms);
  EXPECT_FALSE(Interactable("TermsConfirmButton"));
}

TEST_F(MenuSceneTest, ConfirmingWithTheReminderSchedulesExactlyOne) {
  StartMenu("2026-12-23T08:00:00Z");
  // A reminder left over from before, far enough off to be still pending at the confirmation.
  // Confirming must cancel it, or the player would get two.
  LocalNotification earlier;
  earlier.delaySeconds = 600;
  notifications->Schedule(earlier);
  Click("TermsToggle");
  Click("TermsPushToggle");
  EXPECT_TRUE(ProfileAccess::isSetAlarm);
  Click("TermsConfirmButton");
  EXPECT_FALSE(Shown("TermsPanel"));
  EXPECT_FALSE(Shown("TermsDim"));
  Save saved = SavedRecord();
  EXPECT_TRUE(saved.isAllowTerms);
  EXPECT_TRUE(saved.isSetAlarm);

  ASSERT_EQ(NotificationStates(), (std::vector<State>{State::Cancelled, State::Pending}));
  // Entries keep the order of scheduling and cancelled ones stay listed, so the new reminder is
  // entry 1.
  const LocalNotification& n = notifications->entries()[1].notification;
  EXPECT_EQ(n.delaySeconds, 5);
  EXPECT_EQ(n.title, "Kubrelo");
  EXPECT_EQ(n.text, "핫타임 보상을 수령하세요!");
  EXPECT_EQ(n.smallIcon, NotificationIcon::Message);
  EXPECT_EQ(static_cast<int>(n.smallIcon), 4);
  EXPECT_EQ(n.smallIconColor, (Color{0, 0.6f, 1, 1}));
  // Five seconds are 300 frames at 60 per second; the two extra frames leave room for rounding.
  Frames(60 * 5 + 2);
  EXPECT_EQ(NotificationStates(), (std::vector<State>{State::Cancelled, State::Delivered}));

  StartMenu("2026-12-23T08:30:00Z");
  EXPECT_FALSE(Shown("TermsPanel")) << "accepted terms are not asked again";
}

TEST_F(MenuSceneTest, ConfirmingWithoutTheReminderCancelsAndSchedulesNone) {
  StartMenu("2026-12-23T08:00:00Z");
  LocalNotification earlier;
  earlier.delaySeconds = 600;
  notifications->Schedule(earlier);
  Click("TermsToggle");
  // Pressed twice, on and off again, so the choice ends as not allowed.
  Click("TermsPushToggle");
  Click("TermsPushToggle");
  EXPECT_FALSE(ProfileAccess::isSetAlarm);
  Click("TermsConfirmButton");
  EXPECT_EQ(NotificationStates(), (std::vector<State>{State::Cancelled}));
  EXPECT_FALSE(SavedRecord().isSetAlarm);
}

TEST_F(MenuSceneTest, TheTermsLinksOpenTheAddressesOfTheSettingsFile) {
  StartMenu("2026-12-23T08:00:00Z");
  Click("TermsLink");
  Click("PushTermsLink");
  // Compared with the settings values rather than with fixed text, in the order of the two
  // presses.
  EXPECT_EQ(browser->opened(),
            (std::vector<std::string>{rt.Find<Settings>()->Get("termsOfServiceUrl"),
                                      rt.Find<Settings>()->Get("pushTermsUrl")}));
  // rfind with position 0 can match only at the very start, which makes this a starts-with check.
  EXPECT_EQ(browser->opened()[0].rfind("https://", 0), 0u);
}

TEST_F(MenuSceneTest, SlidersSetTheVolumesAndOnlyTheShopCloseSavesThem) {
  StartMenu("2026-12-23T08:00:00Z");
  // Set in memory before the panel opens: the slider must show the current value, 0.25, and not
  // the saved 0.5.
  MenuManager::fxVol = 0.25f;
  Click("SettingsButton");
  EXPECT_TRUE(Shown("SettingsPanel"));
  EXPECT_FLOAT_EQ(Obj("FxSlider").GetComponent<Slider>()->value(), 0.25f);
  EXPECT_FLOAT_EQ(Obj("BgmSlider").GetComponent<Slider>()->value(), 0.5f);
  EXPECT_FALSE(IsOn("SettingsPushToggle"));

  AudioSource& music = *Obj("BgmTrack").GetComponent<AudioSource>();
  EXPECT_FLOAT_EQ(music.volume, 0.5f);
  SetValue("BgmSlider", "0.2");
  EXPECT_FLOAT_EQ(MenuManager::bgmVol, 0.2f);
  EXPECT_FLOAT_EQ(music.volume, 0.2f) << "heard at once";
  SetValue("FxSlider", "0.8");
  EXPECT_FLOAT_EQ(MenuManager::fxVol, 0.8f);
  EXPECT_FLOAT_EQ(music.volume, 0.2f) << "the effect volume is only stored";

  // Moving the sliders changes only the memory; the file still holds 0.5 for both.
  Save before = SavedRecord();  // what a quit now would leave
  EXPECT_FLOAT_EQ(before.bgmVol, 0.5f);
  EXPECT_FLOAT_EQ(before.fxVol, 0.5f);
  Click("SettingsCloseButton");
  EXPECT_FALSE(Shown("SettingsPanel"));
  // Closing the settings panel has written both volumes, 0.2 and 0.8.
  Save after = SavedRecord();
  EXPECT_FLOAT_EQ(after.bgmVol, 0.2f);
  EXPECT_FLOAT_EQ(after.fxVol, 0.8f);

  StartMenu("2026-12-23T08:10:00Z");
  EXPECT_FLOAT_EQ(Obj("BgmTrack").GetComponent<AudioSource>()->volume, 0.2f)
      << "the next start applies it";
}

TEST_F(MenuSceneTest, TheResetRestoresVolumesAsksForTheTermsAndCancelsTheReminder) {
  StartMenu("2026-12-23T08:00:00Z");
  Click("TermsToggle");
  Click("TermsPushToggle");
  Click("TermsConfirmButton");
  // Values far from what a reset leaves, so that each check after it shows a real change.
  MenuManager::fxVol = MenuManager::bgmVol = 0.3f;
  MenuManager::currency0 = 700;

  Click("SettingsButton");
  EXPECT_TRUE(IsOn("SettingsPushToggle"));
  Click("ResetButton");
  EXPECT_TRUE(Shown("ResetAskPopup"));
  // Cancelling closes only the question; the balance of 700 is untouched.
  Click("ResetCancelButton");
  EXPECT_FALSE(Shown("ResetAskPopup"));
  EXPECT_EQ(MenuManager::currency0, 700);

  Click("ResetButton");
  Click("ResetConfirmButton");
  Frames(1);  // the reloaded menu starts
  EXPECT_FLOAT_EQ(MenuManager::fxVol, 0.5f);
  EXPECT_FLOAT_EQ(MenuManager::bgmVol, 0.5f);
  EXPECT_EQ(MenuManager::currency0, 0);
  EXPECT_EQ(MenuManager::currency1, 10) << "the same day pays the daily reward again";
  EXPECT_TRUE(Shown("TermsPanel"));
  EXPECT_FALSE(ProfileAccess::isAllowTerms);
  // The one entry is the reminder scheduled when the terms were confirmed above.
  EXPECT_EQ(NotificationStates(), (std::vector<State>{State::Cancelled})) << "no reminder is left";
  // The reset keeps the notification choice; the terms panel shows it as it stands, so that
  // confirming schedules a reminder only when the player sees it allowed.
  EXPECT_TRUE(ProfileAccess::isSetAlarm);
  EXPECT_TRUE(IsOn("TermsPushToggle"));
}

TEST_F(MenuSceneTest, TheDumpHasTheProfileTheListsTheNotificationsAndTheOpenedAddresses) {
  StartMenu("2026-12-23T08:00:00Z");
  Click("TermsToggle");
  Click("TermsPushToggle");
  Click("TermsLink");
  Click("TermsConfirmButton");
  nlohmann::ordered_json out;
  dump->WriteInto(rt, out);
  ASSERT_TRUE(out.contains("MenuManager"));
  EXPECT_EQ(out["MenuManager"]["currency1"], 10);
  // The dump gives the three lists as their sizes, not their contents.
  EXPECT_EQ(out["MenuManager"]["shopItemList"], 5);
  EXPECT_EQ(out["MenuManager"]["shopSkinList"], 25);
  EXPECT_EQ(out["MenuManager"]["skinToggleList"], 25);
  ASSERT_EQ(out["notifications"].size(), 1u);
  EXPECT_EQ(out["notifications"][0]["title"], "Kubrelo");
  EXPECT_EQ(out["notifications"][0]["iconKind"], 4);
  EXPECT_EQ(out["notifications"][0]["cancelled"], false);
  // Only the terms link was pressed, so the list holds that one address.
  EXPECT_EQ(out["opened"],
            nlohmann::ordered_json::array({rt.Find<Settings>()->Get("termsOfServiceUrl")}));
}

TEST_F(MenuSceneTest, TheIntroFadeEndsByRemovingTheBlackLayer) {
  StartMenu("2026-12-23T08:00:00Z");
  Object& layer = Obj("BlackLayer");
  // The logo is the first child of the layer and fades with its own alpha.
  Image& logo = *layer.GetChild(0)->GetComponent<Image>();
  EXPECT_TRUE(layer.activeSelf());
  // Half a second in, the logo must be partway through its fade, neither invisible nor fully
  // opaque.
  Frames(30);
  EXPECT_GT(logo.color.a, 0.0f);
  EXPECT_LT(logo.color.a, 1.0f);
  Frames(60 * 4);
  // Looked up by name, because the references taken above must not be used once the layer is gone.
  EXPECT_EQ(rt.activeScene()->Find("BlackLayer"), nullptr);
}

}  // namespace
}  // namespace kubrelo
