#include "items/item_stock_badge.h"

#include <string>

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "menu/menu_manager.h"

namespace kubrelo {

void ItemStockBadge::Update() {
  const int counts[] = {MenuManager::CountItem1, MenuManager::CountItem2, MenuManager::CountItem3,
                        MenuManager::CountItem4, MenuManager::CountItem5};
  if (item_ < 1 || item_ > 5) return;  // no such item: the label is left as it is
  if (Text* t = object().GetComponent<Text>()) t->text = std::to_string(counts[item_ - 1]);
}

}  // namespace kubrelo
