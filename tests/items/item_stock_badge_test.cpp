// The stock badge of an item button on its own, in a bare runtime: its label follows the
// Profile's count of its item.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/text.h"
#include "items/item_stock_badge.h"
#include "menu/menu_manager.h"

namespace kubrelo {
namespace {

TEST(ItemStockBadgeTest, EachBadgeShowsItsItemsStockAndFollowsIt) {
  int* counts[] = {&MenuManager::CountItem1, &MenuManager::CountItem2, &MenuManager::CountItem3,
                   &MenuManager::CountItem4, &MenuManager::CountItem5};
  for (int k = 0; k < 5; ++k) *counts[k] = 10 * (k + 1);
  Runtime rt;
  rt.log().SetEchoToStderr(false);
  Text* labels[5] = {};
  rt.RegisterScene("Badges", [&](Scene& s) {
    for (int k = 0; k < 5; ++k) {
      Object& o = s.CreateObject("Count");
      labels[k] = &o.AddComponent<Text>();
      o.AddComponent<ItemStockBadge>(k + 1);
    }
  });
  rt.LoadScene("Badges");
  rt.RunFrame(1.0f / 60, 1.0f / 60);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(labels[k]->text, std::to_string(10 * (k + 1))) << k + 1;

  MenuManager::CountItem4 = 0;     // the big ball used
  MenuManager::CountItem2 = 1234;  // pierce bought
  rt.RunFrame(1.0f / 60, 1.0f / 60);
  EXPECT_EQ(labels[3]->text, "0");
  EXPECT_EQ(labels[1]->text, "1234");
  EXPECT_EQ(labels[0]->text, "10");
  for (int* c : counts) *c = 0;
}

}  // namespace
}  // namespace kubrelo
