// Escape in the menu closes the topmost open panel, one per press, as its own close button
// would; the terms panel needs an answer and stays.
#include "menu/close_topmost_panel.h"

#include "menu_scene_fixture.h"

namespace kubrelo {
namespace {

TEST_F(MenuSceneTest, EscapeClosesTheTopmostPanelOnePerPress) {
  StartMenu("2026-12-23T08:00:00Z");
  Click("TermsToggle");
  Click("TermsConfirmButton");
  StartMenu("2026-12-23T10:00:00Z");  // a start in the hot time pays with a pop-up
  MenuManager& mm = Menu();
  ASSERT_TRUE(mm.popup_HottimeReward->activeInHierarchy());
  Click("SettingsButton");
  Click("ResetButton");
  ASSERT_TRUE(mm.popup_ResetAsk->activeInHierarchy());

  auto open = [](const Ref<Object>& panel) { return panel->activeInHierarchy(); };
  CloseTopmostPanel(mm);
  EXPECT_FALSE(open(mm.popup_ResetAsk));
  EXPECT_TRUE(open(mm.popup_HottimeReward));
  EXPECT_TRUE(open(mm.settingPrefab));
  CloseTopmostPanel(mm);
  EXPECT_FALSE(open(mm.popup_HottimeReward));
  EXPECT_TRUE(open(mm.settingPrefab));
  CloseTopmostPanel(mm);
  EXPECT_FALSE(open(mm.settingPrefab));
  CloseTopmostPanel(mm);  // nothing open: nothing happens
  EXPECT_FALSE(open(mm.shopPrefab));
}

TEST_F(MenuSceneTest, EscapeLeavesTheTermsPanelOpen) {
  StartMenu("2026-12-23T08:00:00Z");
  MenuManager& mm = Menu();
  ASSERT_TRUE(mm.termsOfServicePrefab->activeInHierarchy());
  CloseTopmostPanel(mm);
  EXPECT_TRUE(mm.termsOfServicePrefab->activeInHierarchy());
}

}  // namespace
}  // namespace kubrelo
