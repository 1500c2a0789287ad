// CounterPulse: a balance that changes says so. When its label's text changes (a purchase, a
// reward), the label swells and flashes white, then settles back over a short moment.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace kubrelo {

class CounterPulse : public Component {
 public:
  static constexpr float kSeconds = 0.45f;
  static constexpr float kSwell = 0.35f;

  void Start() override;
  void Update() override;
  /// True while the label is pulsing.
  bool pulsing() const { return left_ > 0; }

 private:
  void Apply(float strength);
  std::string shown_;
  Color restColor_;
  Vec3 restScale_{1, 1, 1};
  float left_ = 0;
};

}  // namespace kubrelo
