// Whole games without a pointer: from the menu's terms panel through a shop purchase to the
// result panel, once with the keyboard alone and once with a game controller alone, fed through
// Input as the window and the input script feed them.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/selectable.h"
#include "game/game_harness.h"
#include "game/key_aim.h"
#include "game/touch_contol.h"
#include "menu/profile.h"

namespace kubrelo {
namespace {

using kubrelo::testing::GameHarness;

// How one way of playing says "next control", "press", "close", "turn left", "fire", "use item".
struct Controls {
  const char* label;
  bool pad;
  std::string next, press, close, turnLeft, fire;
};

const Controls kKeyboard{"keyboard", false, "Down", "Return", "Escape", "Left", "Space"};
const Controls kPad{"controller", true, "dpdown", "a", "b", "dpleft", "a"};

class Player {
 public:
  Player(GameHarness& g, const Controls& c) : g_(g), c_(c) {}

  void Hold(const std::string& name, bool down) {
    Input& input = *g_.rt().Find<Input>();
    if (c_.pad) {
      input.QueuePadButton(name, down);
    } else {
      input.QueueNamedKey(name, down);
    }
  }
  void Tap(const std::string& name) {
    Hold(name, true);
    g_.Frames(1);
    Hold(name, false);
    g_.Frames(1);
  }
  /// Moves the focus on until it is on the named control; false when it never gets there.
  bool FocusOn(const std::string& name) {
    for (int i = 0; i < 40; ++i) {
      if (FocusedName(g_.scene()) == name) return true;
      Tap(c_.next);
    }
    return false;
  }
  bool Press(const std::string& name) {
    if (!FocusOn(name)) return false;
    Tap(c_.press);
    g_.Frames(2);
    return true;
  }

 private:
  GameHarness& g_;
  const Controls& c_;
};

bool Shown(GameHarness& g, const std::string& name) {
  bool shown = false;
  g.scene().ForEachObject(
      [&](Object& o) { shown = shown || (o.name() == name && o.activeInHierarchy()); });
  return shown;
}

void PlayAWholeGame(const Controls* c) {
  {
    SCOPED_TRACE(c->label);
    GameHarness g(7);
    Player p(g, *c);
    g.Load("App_Scene");
    g.Frames(400);  // the opening fade
    // The day's rewards come up first: close them as a player would (they go on the next start).
    auto* nav = g.Find<FocusNavigator>();
    auto reachable = [&](const std::string& name) {
      for (Selectable* control : nav->Reachable())
        if (control->object().name() == name) return true;
      return false;
    };
    for (int i = 0; i < 4 && !reachable("TermsToggle"); ++i) {
      p.Tap(c->close);
      g.Frames(30);
    }

    // The terms panel: accept, then start.
    ASSERT_TRUE(Shown(g, "TermsPanel"));
    ASSERT_TRUE(p.Press("TermsToggle"));
    ASSERT_TRUE(p.Press("TermsConfirmButton"));
    ASSERT_TRUE(g.FramesUntil([&] { return !Shown(g, "TermsPanel"); }, 120));

    // The shop: buy the double item (150 gems, for a player who has saved some), close it.
    Profile::currency1 = 500;
    ASSERT_TRUE(p.Press("ShopButton"));
    ASSERT_TRUE(Shown(g, "ShopPanel"));
    int gems = Profile::currency1, stock = Profile::CountItem3;
    ASSERT_TRUE(p.Press("ItemTabButton"));
    ASSERT_TRUE(p.Press("BuyItem3Button"));
    EXPECT_EQ(Profile::CountItem3, stock + 1);
    EXPECT_LT(Profile::currency1, gems);
    p.Tap(c->close);
    ASSERT_TRUE(g.FramesUntil([&] { return !Shown(g, "ShopPanel"); }, 60));

    ASSERT_TRUE(p.Press("StartButton"));
    ASSERT_TRUE(g.FramesUntil([&] { return g.scene().name() == "MainScene"; }, 300));

    // The game: turn the aim a little differently each turn, fire, use the bought item once.
    TouchContol* ctl = nullptr;
    ASSERT_TRUE(
        g.FramesUntil([&] { return (ctl = g.Find<TouchContol>()) && ctl->AimingOpen(); }, 1200));
    int turns = 0;
    bool itemUsed = false;
    while (!ctl->isGameOver && turns < 400) {
      if (!g.FramesUntil([&] { return ctl->AimingOpen() || ctl->isGameOver; }, 6000)) break;
      if (ctl->isGameOver) break;
      if (!itemUsed && turns == 2) {
        if (c->pad) {
          p.Tap("rightshoulder");
          EXPECT_EQ(FocusedName(g.scene()), "ItemButton3")
              << "the shoulder focuses the item in stock";
          p.Tap("a");
        } else {
          p.Tap("3");
        }
        itemUsed = true;
        g.Frames(2);
        EXPECT_TRUE(ctl->isDoubleActivate) << "the bought item is in use";
        EXPECT_EQ(FocusedName(g.scene()), "") << "using the item ends its focus";
        continue;
      }
      float before = g.Find<KeyAim>()->angle();
      p.Hold(c->turnLeft, true);
      g.Frames(turns % 7 * 4 + 2);
      p.Hold(c->turnLeft, false);
      if (before < 150) {
        EXPECT_GT(g.Find<KeyAim>()->angle(), before) << "Left turns the aim to the left";
        EXPECT_TRUE(ctl->fakeBallPrefab->activeSelf()) << "the guide shows while aiming";
      }
      p.Tap(c->fire);
      ASSERT_TRUE(g.FramesUntil([&] { return !ctl->AimingOpen() || ctl->isGameOver; }, 10))
          << "turn " << turns;
      ++turns;
    }
    ASSERT_TRUE(ctl->isGameOver) << turns << " turns";
    EXPECT_GT(turns, 3);
    ASSERT_TRUE(g.FramesUntil([&] { return Shown(g, "RestartButton"); }, 600));
    // The result panel takes the focus too.
    ASSERT_TRUE(p.FocusOn("RestartButton"));
  }
}

TEST(KeysAndPadTest, AWholeGameFromTheMenuWithTheKeyboardAlone) {
  PlayAWholeGame(&kKeyboard);
}
TEST(KeysAndPadTest, AWholeGameFromTheMenuWithAGameControllerAlone) {
  PlayAWholeGame(&kPad);
}

}  // namespace
}  // namespace kubrelo
