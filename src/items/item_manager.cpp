/*
 * Each of the five item handlers switches on its effect, on the field or the controller, then
 * calls Spend, which locks the bar, lowers the stock, saves and marks the item used. Unlocking is
 * a separate step: CheckItemMethod has to be called again and goes by stock and used flags. Pierce
 * has a second half in PierceDetect, which acts on the controller's flag when a ball enters a
 * block's trigger.
 */
#include "items/item_manager.h"

#include "engine/core/object.h"
#include "engine/physics/collider_2d.h"
#include "engine/ui/selectable.h"
#include "field/block_default.h"
#include "field/block_manager.h"
#include "game/ball_default.h"
#include "game/ball_scale.h"
#include "game/touch_contol.h"
#include "menu/menu_manager.h"

namespace kubrelo {

namespace {
// Returns a reference so that Spend can lower the count in place. A number outside 1 to 4 means
// item 5.
int& Stock(int item) {
  switch (item) {
    case 1:
      return MenuManager::CountItem1;
    case 2:
      return MenuManager::CountItem2;
    case 3:
      return MenuManager::CountItem3;
    case 4:
      return MenuManager::CountItem4;
    default:
      return MenuManager::CountItem5;
  }
}
}  // namespace

void ItemManager::Start() {
  for (int i = 0; i < object().childCount(); ++i) {
    Button* button = object().GetChild(i)->GetComponent<Button>();
    // A child without a Button still takes a slot, so index k - 1 keeps standing for item k.
    itemButtonList.emplace_back(button);
    if (button) button->interactable = false;
  }
  CheckItemMethod();
}

bool ItemManager::used(int item) const {
  const bool flags[] = {isUsed1, isUsed2, isUsed3, isUsed4, isUsed5};
  return item >= 1 && item <= 5 && flags[item - 1];
}

void ItemManager::ContinueWithUsed(const bool (&usedItems)[5]) {
  bool* flags[] = {&isUsed1, &isUsed2, &isUsed3, &isUsed4, &isUsed5};
  for (int k = 0; k < 5; ++k) *flags[k] = usedItems[k];
  // CheckItemMethod only enables, so without this a used item's button that is already on would
  // stay on.
  DeActivateItems();
  CheckItemMethod();
}

void ItemManager::CheckItemMethod() {
  for (int k = 1; k <= 5; ++k) {
    if (used(k) || Stock(k) < 1) continue;
    if (k - 1 < static_cast<int>(itemButtonList.size()))
      if (Button* b = itemButtonList[static_cast<size_t>(k - 1)].get()) b->interactable = true;
  }
}

void ItemManager::DeActivateItems() {
  for (const Ref<Button>& b : itemButtonList)
    if (b) b->interactable = false;
}

void ItemManager::MoveFieldUp() {
  BlockManager* field = blockManagerSc.get();
  if (!field) return;
  int count = field->object().childCount();
  for (int i = 0; i < count; ++i) field->StartSequenceByName("MoveUpBlock", i);
}

// The item must be 1 to 5, as it indexes the flags. The save follows the decrement so that it
// holds the new stock.
void ItemManager::Spend(int item) {
  DeActivateItems();
  if (Stock(item) > 0) Stock(item) -= 1;
  MenuManager::SaveGame(runtime());
  bool* flags[] = {&isUsed1, &isUsed2, &isUsed3, &isUsed4, &isUsed5};
  *flags[item - 1] = true;
}

void ItemManager::MoveUpFunc() {
  MoveFieldUp();
  Spend(1);
}

void ItemManager::PierceFunc() {
  blockManagerSc->RigidBodySwitch(false);
  touchContolSc->isPierceActivate = true;
  Spend(2);
}

void ItemManager::DoubleFunc() {
  touchContolSc->isDoubleActivate = true;
  Spend(3);
}

void ItemManager::BigBallFunc() {
  touchContolSc->isBigBallActivate = true;
  if (Object* first = touchContolSc->firstBallObj.get())
    first->SetLocalScale({kBigBallScale, kBigBallScale, 1});
  Spend(4);
}

void ItemManager::ReAimFunc() {
  touchContolSc->isReaimActivate = true;
  Spend(5);
}

void ItemManager::AdMoveUpFunc() {
  MoveFieldUp();
  DeActivateItems();
  touchContolSc->isGameOver = false;
}

// The ball brings the controller reference, and the block to break is this trigger's parent.
void PierceDetect::OnTriggerEnter2D(Collider2D& other) {
  BallDefault* ball = other.object().GetComponent<BallDefault>();
  if (!ball) return;
  TouchContol* controller = ball->touchControlSc.get();
  if (!controller || !controller->isPierceActivate) return;
  if (Object* block = object().parent())
    if (BlockDefault* rules = block->GetComponent<BlockDefault>()) rules->DestroyBlock01();
}

}  // namespace kubrelo
