// ItemManager: the item bar of the game scene. Five buttons, one per power-up (move-up, pierce,
// double, big ball, re-aim), in the bar's child order. A button can be pressed when its item is
// in stock and has not been used in this game; using one spends it from the Profile, saves at
// once, switches its effect on and turns every button off until the end of the next volley.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class Button;
class BlockManager;
class TouchContol;

class ItemManager : public Component {
 public:
  Ref<BlockManager> blockManagerSc;
  Ref<TouchContol> touchContolSc;

 private:
  std::vector<Ref<Button>> itemButtonList;
  bool isUsed1 = false, isUsed2 = false, isUsed3 = false, isUsed4 = false, isUsed5 = false;

 public:
  void Start() override;

  /// Enables the buttons of the items in stock and not yet used; never disables one.
  void CheckItemMethod();
  /// Makes every item button non-interactable.
  void DeActivateItems();

  // Button handlers.
  void MoveUpFunc();
  void PierceFunc();
  void DoubleFunc();
  void BigBallFunc();
  void ReAimFunc();
  /// The free continue: lifts the field one row and takes the game over back. Spends nothing.
  void AdMoveUpFunc();

  bool used(int item) const;
  /// The items a game continued from its snapshot had used; the bar offers the others again.
  void ContinueWithUsed(const bool (&usedItems)[5]);
  /// The item bar's buttons, in bar order (keys and the controller press them).
  const std::vector<Ref<Button>>& itemButtons() const { return itemButtonList; }

 private:
  void MoveFieldUp();
  void Spend(int item);
};

/// On a trigger child of every ordinary block: with pierce active, a ball entering it breaks
/// the block at once, whatever its hit points.
class PierceDetect : public Component {
 public:
  void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace kubrelo
