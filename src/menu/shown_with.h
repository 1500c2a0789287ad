// ShownWith: keeps one object shown exactly while another is (or, with whileHidden, exactly
// while the other is hidden). The menu uses it for controls that stand in for each other (the
// skin's equip button takes the place of its buy button once the skin is owned) and for a dim
// that belongs to a panel it cannot be a child of.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class ShownWith : public Component {
 public:
  /// The object shown and hidden.
  Ref<Object> target;
  /// The object it follows.
  Ref<Object> leader;
  bool whileHidden = false;

  void Start() override { Update(); }
  void Update() override;
};

}  // namespace kubrelo
