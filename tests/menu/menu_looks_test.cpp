// The components that keep the menu's look in step with its state: they follow what they watch
// from the first frame on, every frame, and do nothing once what they watch is gone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/picture.h"
#include "engine/ui/image.h"
#include "menu/equipped_skin_look.h"
#include "menu/menu_manager.h"
#include "menu/shop_tab_look.h"
#include "menu/shown_with.h"
#include "profile_access.h"

namespace kubrelo {
namespace {

class MenuLooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProfileAccess::Clear();
    rt.log().SetEchoToStderr(false);
  }
  void TearDown() override { ProfileAccess::Clear(); }

  void Load(std::function<void(Scene&)> build) {
    rt.RegisterScene("Test", std::move(build));
    rt.LoadScene("Test");
    Frame();
  }
  void Frame() { rt.RunFrame(1.0f / 60, 1.0f / 60); }
  Scene& scene() { return *rt.activeScene(); }

  Runtime rt{1};
};

TEST_F(MenuLooksTest, ShownWithFollowsItsLeaderEveryFrame) {
  for (bool whileHidden : {false, true}) {
    SCOPED_TRACE(whileHidden ? "shown while the leader is hidden" : "shown with the leader");
    ShownWith* look = nullptr;
    Load([&](Scene& s) {
      look = &s.CreateObject("Look").AddComponent<ShownWith>();
      look->leader = &s.CreateObject("Leader");
      look->target = &s.CreateObject("Target");
      look->whileHidden = whileHidden;
    });
    Object& leader = *look->leader;
    Object& target = *look->target;
    EXPECT_EQ(target.activeSelf(), !whileHidden);  // from the first frame
    leader.SetActive(false);
    Frame();
    EXPECT_EQ(target.activeSelf(), whileHidden);
    leader.SetActive(true);
    Frame();
    EXPECT_EQ(target.activeSelf(), !whileHidden);

    // With the leader gone, the target keeps the state it has.
    scene().Destroy(&leader);
    Frame();
    Frame();
    EXPECT_EQ(target.activeSelf(), !whileHidden);
  }
}

TEST_F(MenuLooksTest, AShopTabShowsWhetherItsPanelIsOpen) {
  PicturePtr open = Picture::FromPixels("Open", 1, 1, {255, 255, 255, 255});
  PicturePtr closed = Picture::FromPixels("Closed", 1, 1, {0, 0, 0, 255});
  ShopTabLook* look = nullptr;
  Load([&](Scene& s) {
    look = &s.CreateObject("Look").AddComponent<ShopTabLook>();
    look->panel = &s.CreateObject("Panel");
    look->tab = &s.CreateObject("Tab").AddComponent<Image>();
    look->open = open;
    look->closed = closed;
  });
  EXPECT_EQ(look->tab->sprite, open);
  look->panel->SetActive(false);
  Frame();
  EXPECT_EQ(look->tab->sprite, closed);
}

TEST_F(MenuLooksTest, TheEquippedSkinShowsOnTheBallAndItsEntryGetsTheBadge) {
  for (int n = 1; n <= 3; ++n) {
    std::string path = SkinIconPath(n);
    rt.resources().Add<Picture>(path, Picture::FromPixels(path, 1, 1, {255, 255, 255, 255}));
  }
  EquippedSkinLook* look = nullptr;
  Load([&](Scene& s) {
    look = &s.CreateObject("Look").AddComponent<EquippedSkinLook>();
    look->menuBall = &s.CreateObject("Ball").AddComponent<Image>();
    look->badge = &s.CreateObject("Badge");
    for (int n = 1; n <= 3; ++n) {
      Object& entry = s.CreateObject("Entry" + std::to_string(n));
      entry.SetLocalPosition({100.0f * static_cast<float>(n), -50, 0});
      look->skinEntries.emplace_back(&entry);
    }
  });
  // No skin equipped yet (a Profile before its first load): nothing shown.
  EXPECT_EQ(look->menuBall->sprite, nullptr);

  struct Case {
    int skinNum;
    int shown;  // the skin the ball and the badge show after the frame
  };
  for (const Case& c : {Case{3, 3}, Case{1, 1}, Case{0, 1}, Case{4, 1}, Case{2, 2}}) {
    SCOPED_TRACE(c.skinNum);
    MenuManager::skinNum = c.skinNum;
    Frame();
    EXPECT_EQ(look->menuBall->sprite->name(), SkinIconPath(c.shown));
    EXPECT_EQ(look->badge->localPosition(),
              (Vec3{100.0f * static_cast<float>(c.shown) + 70, 12, 0}));
  }
}

}  // namespace
}  // namespace kubrelo
