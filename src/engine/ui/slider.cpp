/*
 * Pointer input and callers' values meet in Set, which fits the value to the range, moves the fill
 * and handle anchors, and only then runs the handlers.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"

namespace kubrelo {

void Slider::Awake() {
  Selectable::Awake();
  UiRect(object());
  Set(value_, false);
  // Set returns early when the value is unchanged, so the anchors are placed here in any case.
  ShowValue();
}

float Slider::normalizedValue() const {
  return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0;
}

void Slider::Set(float v, bool notify) {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // A NaN would pass through clamp and, never equal to itself, count as a change every time.
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value_) return;
  value_ = v;
  ShowValue();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::ShowValue() {
  float t = normalizedValue();
  if (RectTransform* fill = fillRect.get()) {
    fill->anchorMin.x = 0;
    fill->anchorMax.x = t;
  }
  if (RectTransform* handle = handleRect.get()) handle->anchorMin.x = handle->anchorMax.x = t;
}

void Slider::OnPointerDown(Vec2 screen, const DrawContext& context) {
  OnDrag(screen, context);
}

void Slider::OnDrag(Vec2 screen, const DrawContext& context) {
  PixelRect r = ScreenRect(ComputeUiFrame(object(), context), context);
  if (r.width <= 0) return;
  // Past either edge the value stays at that end, so a drag may leave the rectangle.
  float t = std::clamp((screen.x - r.x) / r.width, 0.0f, 1.0f);
  SetValue(minValue + (maxValue - minValue) * t);
}

}  // namespace kubrelo
