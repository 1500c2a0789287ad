/*
 * Works out where UI elements lie. ComputeUiFrame climbs to the topmost object, then builds each
 * frame from its parent's on the way back down; ScreenRect and PixelScale turn the result into
 * pixels. No frame is stored, so a changed anchor or position counts from the next call, and each
 * call costs a walk up the parents.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace kubrelo {

Vec2 RectTransform::anchoredPosition() const {
  return object().localPosition().xy();
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
  object().SetLocalPosition({position.x, position.y, object().localPosition().z});
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  // Offsets from the anchored span: the size grows by what the margins leave, the pivot's
  // place shifts by the difference of opposite margins.
  sizeDelta = {-(left + right), -(bottom + top)};
  // With a centred pivot, left 10 and right 30 give a size delta of -40 and a position of -10. In
  // a parent 200 wide the element is then 160 wide and runs from 10 to 170.
  SetAnchoredPosition(
      {left * (1 - pivot.x) - right * pivot.x, bottom * (1 - pivot.y) - top * pivot.y});
}

RectTransform& UiRect(Object& object) {
  if (auto* rect = object.GetComponent<RectTransform>()) return *rect;
  return object.AddComponent<RectTransform>();
}

UiFrame ComputeUiFrame(const Object& object, const DrawContext& context) {
  const auto* rect = object.GetComponent<RectTransform>();
  const auto* canvas = object.GetComponent<Canvas>();
  UiFrame parent = object.parent() ? ComputeUiFrame(*object.parent(), context) : UiFrame{};
  UiFrame f;
  // Only a canvas with no canvas above it becomes a root; a nested one is laid out below like any
  // other element.
  if (canvas && !parent.canvas) {
    f.ui = true;
    f.canvas = canvas;
    if (canvas->renderMode == CanvasRenderMode::ScreenSpace) {
      const PixelRect& vp = context.viewport;
      Vec2 ref = canvas->referenceResolution;
      // The tighter axis sets the scale and the other gains units. A 1080 x 1920 reference in a
      // 540 x 1200 view gets min(0.5, 0.625) = 0.5 and a size of 1080 x 2400. A reference without
      // a positive size counts pixels one to one.
      float scale = ref.x > 0 && ref.y > 0 ? std::min(vp.width / ref.x, vp.height / ref.y) : 1;
      if (scale <= 0) scale = 1;
      f.screenSpace = true;
      f.scale = {scale, scale};
      f.size = {vp.width / scale, vp.height / scale};
      f.pivotPosition = {vp.x + vp.width * 0.5f, vp.y + vp.height * 0.5f};
      return f;
    }
    Vec3 s = object.lossyScale();
    f.pivotPosition = object.position().xy();
    f.scale = {s.x, s.y};
    f.size = rect ? rect->sizeDelta : canvas->referenceResolution;
    f.pivot = rect ? rect->pivot : Vec2{0.5f, 0.5f};
    return f;
  }
  // An object without a RectTransform still gets a frame here, from the default anchors, pivot and
  // size, so its children have something to hang from.
  if (parent.ui) {
    RectTransform defaults;
    const RectTransform& r = rect ? *rect : defaults;
    Vec2 ps = parent.size;
    // Measured from the parent's pivot, in the parent's units. For a centred parent 200 wide the
    // left edge is -100, an anchor at 1 is 100, and a local x of -20 puts the pivot at 80.
    Vec2 pmin{-parent.pivot.x * ps.x, -parent.pivot.y * ps.y};
    Vec2 a0{pmin.x + r.anchorMin.x * ps.x, pmin.y + r.anchorMin.y * ps.y};
    Vec2 a1{pmin.x + r.anchorMax.x * ps.x, pmin.y + r.anchorMax.y * ps.y};
    Vec2 local = object.localPosition().xy();
    Vec2 q{a0.x + (a1.x - a0.x) * r.pivot.x + local.x, a0.y + (a1.y - a0.y) * r.pivot.y + local.y};
    Vec3 ls = object.localScale();
    f = parent;
    f.size = {a1.x - a0.x + r.sizeDelta.x, a1.y - a0.y + r.sizeDelta.y};
    f.pivot = r.pivot;
    // The offset takes the parent's scale only; the element's own scale joins below, so scaling an
    // element leaves its pivot in place.
    f.pivotPosition = {parent.pivotPosition.x + q.x * parent.scale.x,
                       parent.pivotPosition.y + q.y * parent.scale.y};
    f.scale = {parent.scale.x * ls.x, parent.scale.y * ls.y};
    return f;
  }
  if (rect) {
    // A UI element outside any canvas: placed in the world by its own transform.
    Vec3 s = object.lossyScale();
    f.ui = true;
    f.pivotPosition = object.position().xy();
    f.scale = {s.x, s.y};
    f.size = rect->sizeDelta;
    f.pivot = rect->pivot;
  }
  return f;
}

PixelRect ScreenRect(const UiFrame& frame, const DrawContext& context) {
  Vec2 lo = frame.Min(), hi = frame.Max();
  if (!frame.screenSpace) {
    lo = context.WorldToScreen(lo);
    hi = context.WorldToScreen(hi);
  }
  // A negative scale mirrors the rectangle; its place on screen is the same either way.
  return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
}

float PixelScale(const UiFrame& frame, const DrawContext& context) {
  float s = std::abs(frame.scale.y);
  return frame.screenSpace ? s : s * context.pixelsPerUnit;
}

}  // namespace kubrelo
