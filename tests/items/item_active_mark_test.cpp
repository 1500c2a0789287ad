// The marks of the items in force, in the game scene: each item's gold frame shows exactly while
// its flag on the controller holds, and move-up's never.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.h"
#include "game/game_harness.h"
#include "game/touch_contol.h"

namespace kubrelo {
namespace {

using kubrelo::testing::GameHarness;

TEST(ItemActiveMarkTest, EachFrameShowsWhileItsItemIsInForce) {
  GameHarness h;
  h.Load("MainScene");
  TouchContol* c = h.Find<TouchContol>();
  h.Frames(1);
  struct Case {
    int item;
    bool TouchContol::*flag;
  };
  const Case cases[] = {{2, &TouchContol::isPierceActivate},
                        {3, &TouchContol::isDoubleActivate},
                        {4, &TouchContol::isBigBallActivate},
                        {5, &TouchContol::isReaimActivate}};
  auto shown = [&] {
    std::string s;
    for (int k = 1; k <= 5; ++k)
      s += h.scene().Find("ItemActiveFrame" + std::to_string(k))->activeSelf() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(shown(), "00000");
  for (const Case& k : cases) {
    c->*k.flag = true;
    h.Frames(1);
    std::string expected = "00000";
    expected[static_cast<size_t>(k.item - 1)] = '1';
    EXPECT_EQ(shown(), expected) << k.item;
    c->*k.flag = false;
    h.Frames(1);
    EXPECT_EQ(shown(), "00000") << k.item;
  }
}

}  // namespace
}  // namespace kubrelo
