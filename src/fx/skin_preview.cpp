#include "fx/skin_preview.h"

#include <string>

#include "engine/anim/skeleton_animation.h"
#include "engine/anim/skeleton_data.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/draw_list.h"
#include "engine/render/skeleton_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "fx/anim_sequence_player.h"

namespace kubrelo {

namespace {
// Where a UI element's centre is in the world, worked out on the 1080 x 1920 reference surface
// (the canvas and the camera letterbox alike, so any surface gives the same point).
// A ball of the game at scale 1 is this wide, in world units.
constexpr float kBallWidthAtScaleOne = 0.3f;

// The element's width in world units.
float WorldWidth(const Object& element) {
  DrawContext context = MakeDrawContext(&element.scene(), 1080, 1920);
  UiFrame frame = ComputeUiFrame(element, context);
  float width = frame.Max().x - frame.Min().x;
  return frame.screenSpace && context.pixelsPerUnit > 0 ? width / context.pixelsPerUnit : width;
}

Vec3 WorldCentre(const Object& element) {
  DrawContext context = MakeDrawContext(&element.scene(), 1080, 1920);
  UiFrame frame = ComputeUiFrame(element, context);
  Vec2 c = (frame.Min() + frame.Max()) * 0.5f;
  if (!frame.screenSpace || context.pixelsPerUnit <= 0) return {c.x, c.y, 0};
  Vec2 middle{context.viewport.x + context.viewport.width * 0.5f,
              context.viewport.y + context.viewport.height * 0.5f};
  return {context.cameraPosition.x + (c.x - middle.x) / context.pixelsPerUnit,
          context.cameraPosition.y + (c.y - middle.y) / context.pixelsPerUnit, 0};
}
}  // namespace

void SkinPreview::Update() {
  Image* picture = anchor.get();
  int wanted = picture && picture->object().activeInHierarchy() && skin ? skin() : 0;
  if (wanted != shown_ || (wanted != 0 && !preview_)) {
    Clear();
    auto data =
        wanted > 0
            ? runtime().resources().Load<SkeletonData>("Balls/Ball_" + std::to_string(wanted))
            : nullptr;
    if (data) {
      Object& rig = scene().CreateObject("SkinPreviewRig");
      rig.SetLocalScale({scale, scale, 1});
      rig.AddComponent<SkeletonAnimation>(data);
      SkeletonRenderer& drawn = rig.AddComponent<SkeletonRenderer>();
      drawn.sortingLayerName = "UI";
      drawn.sortingOrder = 10;  // over the menu's canvas
      Anim_Control_Test& player = rig.AddComponent<Anim_Control_Test>();
      player.firstState = "Ball_off";
      player.stateArray = {"Ball_on", "loop", "Idle"};
      preview_ = &rig;
    }
    shown_ = wanted;
  }
  if (Object* rig = preview_.get()) {
    rig->SetPosition(WorldCentre(picture->object()));
    if (fill > 0) {
      float s = fill * WorldWidth(picture->object()) / kBallWidthAtScaleOne;
      rig->SetLocalScale({s, s, 1});
    }
    picture->color.a = 0;
  } else if (picture) {
    picture->color.a = 1;
  }
}

void SkinPreview::OnDestroy() {
  Clear();
}

void SkinPreview::Clear() {
  if (Object* rig = preview_.get()) scene().Destroy(rig);
  preview_ = nullptr;
}

}  // namespace kubrelo
