// Slider: a value between minValue and maxValue (0 and 1 unless the scene says otherwise) with
// change handlers. A press or a drag across the slider's rectangle sets the value from the
// pointer's place, left to right; the fill grows from the left and the handle follows.
#pragma once

#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace kubrelo {

class Slider : public Selectable {
 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;
  /// The fill, stretched from the left edge of its parent to the value.
  Ref<RectTransform> fillRect;
  /// The handle, anchored at the value across its parent.
  Ref<RectTransform> handleRect;

  float value() const { return value_; }
  /// Sets the value, clamped to the range (and rounded with wholeNumbers); handlers run when
  /// it changes.
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  /// The value as a fraction of the range.
  float normalizedValue() const;

  std::string_view TypeName() const override { return "Slider"; }
  void OnPointerDown(Vec2 screen, const DrawContext& context) override;
  void OnDrag(Vec2 screen, const DrawContext& context) override;
  void Awake() override;

 private:
  void Set(float v, bool notify);
  void ShowValue();
  float value_ = 0;
};

}  // namespace kubrelo
