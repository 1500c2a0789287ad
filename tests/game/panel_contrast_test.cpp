// Every text of every panel, as drawn: each panel is opened in the real scene and rendered
// headless twice, with its texts and without them. The pixels a text changes are its glyphs; the
// same pixels without it are what is drawn behind it. A text must change some pixels (nothing
// covers it) and its glyphs must contrast at least 4.5:1 with what is behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/color_contrast.h"
#include "engine/core/object.h"
#include "engine/platform/game_services.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/software_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_scripting.h"
#include "feedback/toast.h"
#include "game/game_harness.h"

namespace kubrelo {
namespace {

constexpr int kWidth = 1080, kHeight = 1920;

float Difference(Color a, Color b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

struct Measured {
  std::string path;
  bool visible = false;
  float contrast = 0;
};

// The texts under root (shown, not empty), measured as drawn over the whole scene.
std::vector<Measured> MeasureTexts(Scene& scene, Object& root) {
  std::vector<Text*> texts;
  std::function<void(Object&)> collect = [&](Object& o) {
    if (!o.activeInHierarchy()) return;
    // A control that cannot be pressed says so by being faint: its words are not measured.
    Text* t = o.GetComponent<Text>();
    const Selectable* control = t ? t->OwningControl() : nullptr;
    if (t && (!control || control->interactable) && t->enabled() && t->color.a > 0 &&
        t->text.find_first_not_of(" \n") != std::string::npos)
      texts.push_back(t);
    for (int i = 0; i < o.childCount(); ++i) collect(*o.GetChild(i));
  };
  collect(root);

  SoftwareRenderer with(kWidth, kHeight, FindFontFile(), 2),
      without(kWidth, kHeight, FindFontFile(), 2);
  with.Render(&scene);
  if (const char* shots = std::getenv("KUBRELO_CONTRAST_SHOTS"))
    static_cast<void>(with.SavePng(std::string(shots) + "/" + root.name() + ".png"));
  std::vector<float> alphas;
  for (Text* t : texts) {
    alphas.push_back(t->color.a);
    t->color.a = 0;
  }
  without.Render(&scene);
  for (size_t i = 0; i < texts.size(); ++i) texts[i]->color.a = alphas[i];

  DrawContext context = MakeDrawContext(&scene, kWidth, kHeight);
  std::vector<Measured> out;
  for (Text* t : texts) {
    Measured m{t->object().path()};
    PixelRect r = ScreenRect(ComputeUiFrame(t->object(), context), context);
    int x0 = std::max(0, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(r.y));
    int x1 = std::min(kWidth, static_cast<int>(r.x + r.width)),
        y1 = std::min(kHeight, static_cast<int>(r.y + r.height));
    float strongest = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        strongest = std::max(strongest, Difference(with.PixelAt(x, y), without.PixelAt(x, y)));
    m.visible = strongest > 0.1f;
    if (m.visible) {
      // The glyphs' cores (the pixels the text changes most), each against what is behind it.
      std::vector<float> cores;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          Color a = with.PixelAt(x, y), b = without.PixelAt(x, y);
          if (Difference(a, b) >= 0.8f * strongest) cores.push_back(ContrastRatio(a, b));
        }
      std::nth_element(cores.begin(), cores.begin() + cores.size() / 2, cores.end());
      m.contrast = cores[cores.size() / 2];
    }
    out.push_back(m);
  }
  return out;
}

void ExpectReadable(testing::GameHarness& game, const std::string& rootName,
                    const std::string& state) {
  Object* root = game.scene().Find(rootName);
  ASSERT_NE(root, nullptr) << rootName;
  ASSERT_TRUE(root->activeInHierarchy()) << rootName << " in " << state;
  std::vector<Measured> measured = MeasureTexts(game.scene(), *root);
  EXPECT_FALSE(measured.empty()) << rootName;
  for (const Measured& m : measured) {
    EXPECT_TRUE(m.visible) << m.path << " is not drawn or is covered (" << state << ")";
    if (m.visible) {
      EXPECT_GE(m.contrast, 4.5f) << m.path << " (" << state << ")";
    }
  }
}

void Press(testing::GameHarness& game, const std::string& name) {
  if (Result<void> pressed = PressWidget(game.scene(), name); !pressed) FAIL() << pressed.error();
  game.Frames(2);
}

void Open(testing::GameHarness& game, const std::string& name) {
  Object* o = game.scene().Find(name);
  ASSERT_NE(o, nullptr) << name;
  o->SetActive(true);
  game.Frames(1);
}

void Close(testing::GameHarness& game, const std::string& name) {
  if (Object* o = game.scene().Find(name)) o->SetActive(false);
}

// Panels that the rules open (a reward, a game over), each opened by hand, read and closed.
void ExpectEachReadable(testing::GameHarness& game, std::initializer_list<const char*> panels) {
  for (const char* panel : panels) {
    Open(game, panel);
    ExpectReadable(game, panel, panel);
    Close(game, panel);
  }
}

TEST(PanelContrastTest, EveryTextOfTheGameSceneIsReadable) {
  testing::GameHarness game;
  game.Load("MainScene");
  game.Frames(2);
  ExpectReadable(game, "StartOverlay", "the start");
  game.Frames(90);
  ExpectReadable(game, "TopBar", "play");
  ExpectReadable(game, "BallCountText", "play");
  // The fast-forward button's speed, and a toast over the field.
  // (Shown by hand for the picture: outside a volley the button hides itself in the next frame.)
  game.scene().Find("FastForwardButton")->SetActive(true);
  game.scene().Find("FastForwardSpeedText")->GetComponent<Text>()->text = "x4";
  ExpectReadable(game, "FastForwardButton", "fast-forward at 4x");
  Close(game, "FastForwardButton");
  ShowToast(game.rt(), "No video right now");
  game.Frames(1);
  ExpectReadable(game, "Toast", "a toast");
  Press(game, "ReturnButton");
  ExpectReadable(game, "ReturnPopup2", "the return pop-up in play");
  Press(game, "ReturnResumeButton");
  ExpectEachReadable(game, {"ReturnPopup1", "ResultPanel"});
}

TEST(PanelContrastTest, EveryTextOfTheMenuIsReadable) {
  testing::GameHarness game;
  game.Load("App_Scene");
  game.Frames(300);  // the start splash has faded
  // The first start at 10:00 UTC: the day's and the hot time's rewards over the terms panel.
  ExpectReadable(game, "HottimeRewardPopup", "the hot-time reward");
  Press(game, "HottimeRewardClose");
  if (Object* daily = game.scene().Find("DailyRewardPopup"); daily && daily->activeInHierarchy()) {
    ExpectReadable(game, "DailyRewardPopup", "the daily reward");
    Press(game, "DailyRewardClose");
  }
  ExpectReadable(game, "TermsPanel", "the first start");
  Press(game, "TermsToggle");
  Press(game, "TermsConfirmButton");
  ExpectReadable(game, "Canvas", "the menu");
  Press(game, "ShopButton");
  ExpectReadable(game, "ShopPanel", "the shop's items");
  ExpectReadable(game, "TopBar", "the shop's items: the balances stay readable");
  Press(game, "SkinTabButton");
  ExpectReadable(game, "ShopPanel", "the shop's skins");
  Press(game, "ShopCloseButton");
  Press(game, "SettingsButton");
  ExpectReadable(game, "SettingsPanel", "the settings");
  Press(game, "ShopCloseButton");
  ExpectEachReadable(game, {"AdViewRewardPopup", "ResetAskPopup"});
}

// The services' own screens: sign-in, the leaderboard and the video, over the game and the menu.
TEST(PanelContrastTest, EveryTextOfTheServicesScreensIsReadable) {
  testing::GameHarness game;
  game.Load("MainScene");
  game.Frames(90);
  auto* gs = game.rt().Find<GameServices>();
  ASSERT_NE(gs, nullptr);
  gs->SignIn({});
  game.Frames(2);
  ExpectReadable(game, "SignInScreen", "sign-in");
  game.Frames(40);
  ASSERT_TRUE(gs->IsSignedIn());
  gs->ReportScore(41, "board", {});
  game.Frames(30);
  gs->ShowLeaderboard("board", LeaderboardTimeSpan::AllTime, {});
  game.Frames(30);
  ExpectReadable(game, "LeaderboardScreen", "the leaderboard");
  EXPECT_EQ(game.scene().Find("LeaderboardRankText")->GetComponent<Text>()->text,
            "You: rank 1 of 1,  best stage 41");
  Press(game, "LeaderboardCloseButton");

  game.Load("App_Scene");
  game.Frames(300);
  Press(game, "ViewAdButton");
  game.Frames(30);
  ExpectReadable(game, "AdVideoOverlay", "the video");
}

// The shop's animated skin preview, glow included, draws only inside the shop's window, at
// every moment of its sequence.
TEST(PanelContrastTest, TheSkinPreviewsGlowStaysInsideTheShopWindow) {
  testing::GameHarness game;
  game.Load("App_Scene");
  game.Frames(300);
  Press(game, "ShopButton");
  Press(game, "SkinTabButton");
  for (int moment = 0; moment < 4; ++moment) {
    game.Frames(20);
    Object* rig = game.scene().Find("SkinPreviewRig");
    ASSERT_NE(rig, nullptr);
    SoftwareRenderer with(kWidth, kHeight, FindFontFile(), 2),
        without(kWidth, kHeight, FindFontFile(), 2);
    with.Render(&game.scene());
    rig->SetActive(false);
    without.Render(&game.scene());
    rig->SetActive(true);
    DrawContext context = MakeDrawContext(&game.scene(), kWidth, kHeight);
    PixelRect window =
        ScreenRect(ComputeUiFrame(*game.scene().Find("ShopWindow"), context), context);
    int outside = 0, inside = 0;
    for (int y = 0; y < kHeight; y += 2)
      for (int x = 0; x < kWidth; x += 2) {
        if (Difference(with.PixelAt(x, y), without.PixelAt(x, y)) < 2.0f / 255) continue;
        bool in = x >= window.x && x < window.x + window.width && y >= window.y &&
                  y < window.y + window.height;
        ++(in ? inside : outside);
      }
    EXPECT_GT(inside, 1000) << "moment " << moment;
    EXPECT_EQ(outside, 0) << "moment " << moment;
  }
}

}  // namespace
}  // namespace kubrelo
