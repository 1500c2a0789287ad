// "MainScene": the HUD on the screen's canvas. The top band above the field holds the return
// button, the stage and the best stage, the two balances, the item bar with the marks of the
// items in force, the skip button and the small counters; the ball count rides above the launch
// point; the banner lies under the field and the video button beside the return button; the
// start overlay covers it all until play opens.
#include <string>

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/fast_forward.h"
#include "game/follow_launch_point.h"
#include "game/touch_contol.h"
#include "game/video_button_gate.h"
#include "items/item_active_mark.h"
#include "items/item_manager.h"
#include "items/item_stock_badge.h"
#include "scenes/game/game_parts.h"
#include "scenes/services_parts.h"
#include "scenes/ui_helpers.h"
#include "services/test2.h"

namespace kubrelo::main_scene {

using namespace ui;

namespace {

// The item bar: five slots of 140 pixels, 164 apart, in the order move-up, pierce, double, big
// ball, re-aim; the marks of the items in force lie under it in the same places.
const Place kItemBarPlace{kBottom, {-60, 2}, {820, 150}, {0.5f, 0}};
Place ItemSlot(int k) { return {kLeft, {82 + 164.0f * static_cast<float>(k - 1), 0}, {140, 140}}; }

}  // namespace

Hud BuildHud(Scene& scene, TouchContol& controller) {
  Object& canvas = MakeCanvas(scene, "Canvas");
  float topBand = 1920 - CanvasY(tuning::kTopWallFace);  // pixels above the field

  Object& topBar = Element(scene, canvas, "TopBar", {kTop, {0, 0}, {1080, topBand}, {0.5f, 1}});
  Button& returnButton =
      MakeButton(scene, topBar, "ReturnButton", {kTopLeft, {70, -70}, {110, 110}},
                 "UI/Button_Round", "", 0, [&controller] { controller.ReturnFunc(); });
  MakeImage(scene, returnButton.object(), "ReturnIcon", {kCenter, {0, 0}, {64, 64}},
            "UI/Icon_home");
  MakeText(scene, topBar, "StageCaption", {kTop, {0, -22}, {300, 40}}, "STAGE", 30, kDim);
  Text& stage = MakeText(scene, topBar, "StageText", {kTop, {0, -80}, {400, 80}}, "0", 72, kWhite,
                         TextAnchor::MiddleCenter, true);
  Text& bestStage = MakeText(scene, topBar, "BestStageText", {kTop, {0, -136}, {400, 34}},
                             "BEST 0", 28, kGold, TextAnchor::MiddleCenter, true);
  MakeImage(scene, topBar, "Currency0Icon", {kTopRight, {-250, -45}, {48, 48}}, "UI/Coin");
  Text& currency0 = MakeText(scene, topBar, "Currency0Text", {kTopRight, {-130, -45}, {170, 50}},
                             "0", 38, kGold, TextAnchor::MiddleLeft, true);
  MakeImage(scene, topBar, "Currency1Icon", {kTopRight, {-250, -100}, {48, 48}}, "UI/Gem");
  Text& currency1 = MakeText(scene, topBar, "Currency1Text", {kTopRight, {-130, -100}, {170, 50}},
                             "0", 38, {0.6f, 0.85f, 1, 1}, TextAnchor::MiddleLeft, true);

  // The marks of the items in force: a gold frame around the button (drawn under it, so the
  // item's picture stays in view).
  Object& marks = Element(scene, topBar, "ItemActiveMarks", kItemBarPlace);
  for (int k = 1; k <= 5; ++k) {
    Object& holder = Element(scene, marks, "ItemActive" + std::to_string(k), ItemSlot(k));
    MakeImage(scene, holder, "ItemActiveFrame" + std::to_string(k), {kCenter, {0, 0}, {178, 178}},
              "UI/Slot_Selected", kGold, true)
        .object()
        .SetActive(false);
    holder.AddComponent<ItemActiveMark>(controller, k);
  }
  Object& itemBar = Element(scene, topBar, "ItemBar", kItemBarPlace);
  ItemManager& items = itemBar.AddComponent<ItemManager>();
  void (ItemManager::*handlers[])() = {&ItemManager::MoveUpFunc, &ItemManager::PierceFunc,
                                       &ItemManager::DoubleFunc, &ItemManager::BigBallFunc,
                                       &ItemManager::ReAimFunc};
  for (int k = 1; k <= 5; ++k) {
    auto handler = handlers[k - 1];
    Button& b = MakeButton(scene, itemBar, "ItemButton" + std::to_string(k), ItemSlot(k),
                           "UI/Slot", "", 0, [&items, handler] { (items.*handler)(); });
    MakeImage(scene, b.object(), "Icon", {kCenter, {0, 6}, {100, 100}},
              "UI/Item_" + std::to_string(k));
    Image& badge = MakeImage(scene, b.object(), "Badge", {kBottomRight, {-18, 18}, {56, 44}},
                             "UI/Button_Orange", kWhite, true);
    MakeText(scene, badge.object(), "Count", {kCenter, {0, 0}, {56, 44}}, "0", 28, kButtonInk,
             TextAnchor::MiddleCenter, true)
        .object()
        .AddComponent<ItemStockBadge>(k);
  }
  Button& skip =
      MakeButton(scene, topBar, "SkipButton", {kBottomRight, {-90, 84}, {130, 130}},
                 "UI/Button_Round", "", 0, [&controller] { controller.SkipShootBall(); });
  MakeImage(scene, skip.object(), "SkipIcon", {kCenter, {0, 0}, {70, 70}}, "UI/Icon_skip");

  // The small counters under the return button; the ball count rides above the launch point
  // (below the field is the banner's).
  Text& remainBalls =
      MakeText(scene, topBar, "RemainBallText", {kTopLeft, {40, -132}, {300, 26}, {0, 0.5f}},
               "Remain Ball 1", 22, kDim, TextAnchor::MiddleLeft);
  Text& speedFactor =
      MakeText(scene, topBar, "SpeedFactorText", {kTopLeft, {40, -156}, {300, 26}, {0, 0.5f}},
               "Speed Factor 3.0", 22, kDim, TextAnchor::MiddleLeft);
  Text& ballCount = MakeText(scene, canvas, "BallCountText", {kBottom, {540, CanvasY(-4.3f)}, {200, 50}},
                             "x1", 40, kWhite, TextAnchor::MiddleCenter, true);
  ballCount.object().AddComponent<FollowLaunchPoint>(controller, kPixelsPerUnit, tuning::kCameraY);

  // The banner at the bottom, the rewarded video beside the return button (made before the
  // panels, so that every pop-up and the result panel cover them).
  Test2& video = AddGameAds(scene, canvas, {255 - 540, 1850 - 960});
  video.currency1Text = &currency1;
  if (Object* videoButton = scene.Find("GameViewAdButton")) {
    // A compact button beside the return button: the top band has no room for more.
    UiRect(*videoButton).sizeDelta = {220, 96};
    if (Text* caption = videoButton->GetComponentInChildren<Text>(true)) {
      caption->text = "Video";
      caption->fontSize = 36;
    }
    video.object().AddComponent<VideoButtonGate>(controller, *videoButton);
  }

  // The start overlay: a dark veil with a hint that fades out as play opens.
  Object& overlay = Fill(scene, canvas, "StartOverlay");
  overlay.AddComponent<Image>().color = {0, 0, 0, 0.7f};
  Text& startHint = MakeText(scene, overlay, "StartCountText", {kCenter, {0, 0}, {1000, 200}},
                             "Drag to aim\nRelease to fire", 64, kWhite, TextAnchor::MiddleCenter, true);

  return {canvas,    topBar,    returnButton, stage, bestStage,   currency0,   currency1,
          items,     skip,      remainBalls,  speedFactor, ballCount, startHint};
}

FastForward& AddFastForward(Scene& scene, Object& topBar, TouchContol& controller) {
  // In the top band between the video button and the stage, never over the field nor near the
  // launch point's ball count; hidden until a volley has run long enough. Its speed reads under
  // it, above the item bar. Orange, so it never reads as the blue skip button.
  Object& ffObj = scene.CreateObject("FastForward");
  FastForward& ff = ffObj.AddComponent<FastForward>();
  Button& ffButton =
      MakeButton(scene, topBar, "FastForwardButton", {kTopLeft, {428, -62}, {100, 100}},
                 "UI/Button_Orange", "", 0, [&ff] { ff.Press(); });
  MakeImage(scene, ffButton.object(), "FastForwardIcon", {kCenter, {0, 0}, {56, 56}},
            "UI/Icon_skip");
  Text& ffSpeed = MakeText(scene, ffButton.object(), "FastForwardSpeedText",
                           {kBottom, {0, -22}, {120, 34}}, "", 30, kGold, TextAnchor::MiddleCenter, true);
  ff.touchContolSc = &controller;
  ff.button = &ffButton.object();
  ff.speedText = &ffSpeed;
  return ff;
}

}  // namespace kubrelo::main_scene
