// ItemStockBadge: the stock badge of an item button. Its label shows the Profile's count of one
// item (1 move-up, 2 pierce, 3 double, 4 big ball, 5 re-aim) and follows it every frame, so a
// use, a purchase or a reward shows at once.
#pragma once

#include "engine/core/component.h"

namespace kubrelo {

class ItemStockBadge : public Component {
 public:
  explicit ItemStockBadge(int item) : item_(item) {}
  void Update() override;

 private:
  int item_;
};

}  // namespace kubrelo
