// "MainScene": the HUD on the screen's canvas. The top band above the field holds the return
// button, the stage and the best stage, the two balances, the item bar with the marks of the
// items in force, the skip button and the small counters; the ball count rides above the launch
// point; the banner lies under the field and the video button beside the return button; the
// start overlay covers it all until play opens.
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/bind.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_factory.h"
#include "game/fast_forward.h"
#include "game/follow_launch_point.h"
#include "game/touch_contol.h"
#include "game/video_button_gate.h"
#include "items/item_active_mark.h"
#include "items/item_manager.h"
#include "items/item_stock_badge.h"
#include "scenes/game/game_parts.h"
#include "scenes/palette.h"
#include "scenes/services_parts.h"
#include "services/test2.h"

namespace kubrelo::main_scene {

using namespace anchor;

namespace {

// The item bar: five slots of 140 pixels, 164 apart, in the order move-up, pierce, double, big
// ball, re-aim; the marks of the items in force lie under it in the same places.
const Place kItemBarPlace{kBottom, {-60, 2}, {820, 150}, {0.5f, 0}};
Place ItemSlot(int k) {
  return {kLeft, {82 + 164.0f * static_cast<float>(k - 1), 0}, {140, 140}};
}

/// An item's slot: its picture is the whole face.
const ButtonStyle kSlotButton{.picture = "UI/Slot"};

/// A picture that shows and takes no press: icons, badges, frames.
Image& Picture(Object& parent, const std::string& name, const Place& place,
               const std::string& picture, Color color = palette::kWhite) {
  return CreateImage(
      parent,
      {.name = name, .place = place, .picture = picture, .color = color, .raycastTarget = false});
}

/// A one-line label.
Text& Label(Object& parent, const std::string& name, const Place& place, const std::string& text,
            float fontSize, Color color, TextAnchor alignment = TextAnchor::MiddleCenter,
            bool bold = true) {
  return CreateText(parent, {.name = name,
                             .place = place,
                             .text = text,
                             .fontSize = fontSize,
                             .color = color,
                             .alignment = alignment,
                             .bold = bold,
                             .wrap = false});
}

}  // namespace

Hud BuildHud(Scene& scene, TouchContol& controller) {
  Object& canvas = CreateCanvas(scene, {.name = "Canvas"});
  float topBand = 1920 - CanvasY(tuning::kTopWallFace);  // pixels above the field

  Object& topBar = CreateElement(
      canvas, {.name = "TopBar", .place = {kTop, {0, 0}, {1080, topBand}, {0.5f, 1}}});
  Button& returnButton = CreateButton(topBar, {.name = "ReturnButton",
                                               .place = {kTopLeft, {70, -70}, {110, 110}},
                                               .style = palette::kRoundButton});
  Bind(returnButton.onClick, &controller, &TouchContol::ReturnFunc);
  Picture(returnButton.object(), "ReturnIcon", {kCenter, {0, 0}, {64, 64}}, "UI/Icon_home");
  Label(topBar, "StageCaption", {kTop, {0, -22}, {300, 40}}, "STAGE", 30, palette::kCaption,
        TextAnchor::MiddleCenter, false);
  Text& stage = Label(topBar, "StageText", {kTop, {0, -80}, {400, 80}}, "0", 72, palette::kWhite);
  Text& bestStage =
      Label(topBar, "BestStageText", {kTop, {0, -136}, {400, 34}}, "BEST 0", 28, palette::kGold);
  Picture(topBar, "Currency0Icon", {kTopRight, {-250, -45}, {48, 48}}, "UI/Coin");
  Text& currency0 = Label(topBar, "Currency0Text", {kTopRight, {-130, -45}, {170, 50}}, "0", 38,
                          palette::kGold, TextAnchor::MiddleLeft);
  Picture(topBar, "Currency1Icon", {kTopRight, {-250, -100}, {48, 48}}, "UI/Gem");
  Text& currency1 = Label(topBar, "Currency1Text", {kTopRight, {-130, -100}, {170, 50}}, "0", 38,
                          palette::kGemBalance, TextAnchor::MiddleLeft);

  // The marks of the items in force: a gold frame around the button (drawn under it, so the
  // item's picture stays in view).
  Object& marks = CreateElement(topBar, {.name = "ItemActiveMarks", .place = kItemBarPlace});
  for (int k = 1; k <= 5; ++k) {
    std::string n = std::to_string(k);
    Object& holder = CreateElement(marks, {.name = "ItemActive" + n, .place = ItemSlot(k)});
    Picture(holder, "ItemActiveFrame" + n, {kCenter, {0, 0}, {178, 178}}, "UI/Slot_Selected",
            palette::kGold)
        .object()
        .SetActive(false);
    holder.AddComponent<ItemActiveMark>(controller, k);
  }
  Object& itemBar = CreateElement(topBar, {.name = "ItemBar", .place = kItemBarPlace});
  ItemManager& items = itemBar.AddComponent<ItemManager>();
  void (ItemManager::*handlers[])() = {&ItemManager::MoveUpFunc, &ItemManager::PierceFunc,
                                       &ItemManager::DoubleFunc, &ItemManager::BigBallFunc,
                                       &ItemManager::ReAimFunc};
  for (int k = 1; k <= 5; ++k) {
    std::string n = std::to_string(k);
    Button& b = CreateButton(
        itemBar, {.name = "ItemButton" + n, .place = ItemSlot(k), .style = kSlotButton});
    Bind(b.onClick, &items, handlers[k - 1]);
    Picture(b.object(), "Icon", {kCenter, {0, 6}, {100, 100}}, "UI/Item_" + n);
    Image& badge =
        Picture(b.object(), "Badge", {kBottomRight, {-18, 18}, {56, 44}}, "UI/Button_Orange");
    Label(badge.object(), "Count", {kCenter, {0, 0}, {56, 44}}, "0", 28, palette::kButtonInk)
        .object()
        .AddComponent<ItemStockBadge>(k);
  }
  Button& skip = CreateButton(topBar, {.name = "SkipButton",
                                       .place = {kBottomRight, {-90, 84}, {130, 130}},
                                       .style = palette::kRoundButton});
  Bind(skip.onClick, &controller, &TouchContol::SkipShootBall);
  Picture(skip.object(), "SkipIcon", {kCenter, {0, 0}, {70, 70}}, "UI/Icon_skip");

  // The small counters under the return button; the ball count rides above the launch point
  // (below the field is the banner's).
  Text& remainBalls = Label(topBar, "RemainBallText", {kTopLeft, {40, -132}, {300, 26}, {0, 0.5f}},
                            "Remain Ball 1", 22, palette::kCaption, TextAnchor::MiddleLeft, false);
  Text& speedFactor =
      Label(topBar, "SpeedFactorText", {kTopLeft, {40, -156}, {300, 26}, {0, 0.5f}},
            "Speed Factor 3.0", 22, palette::kCaption, TextAnchor::MiddleLeft, false);
  Text& ballCount = Label(canvas, "BallCountText", {kBottom, {540, CanvasY(-4.3f)}, {200, 50}},
                          "x1", 40, palette::kWhite);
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
  Object& overlay = CreateElement(canvas, {.name = "StartOverlay", .place = Stretched()});
  overlay.AddComponent<Image>().color = palette::kStartVeil;
  Text& startHint = Label(overlay, "StartCountText", {kCenter, {0, 0}, {1000, 200}},
                          "Drag to aim\nRelease to fire", 64, palette::kWhite);

  return {canvas, topBar, returnButton, stage,       bestStage, currency0, currency1,
          items,  skip,   remainBalls,  speedFactor, ballCount, startHint};
}

FastForward& AddFastForward(Scene& scene, Object& topBar, TouchContol& controller) {
  // In the top band between the video button and the stage, never over the field nor near the
  // launch point's ball count; hidden until a volley has run long enough. Its speed reads under
  // it, above the item bar. Orange, so it never reads as the blue skip button.
  Object& ffObj = scene.CreateObject("FastForward");
  FastForward& ff = ffObj.AddComponent<FastForward>();
  Button& ffButton = CreateButton(topBar, {.name = "FastForwardButton",
                                           .place = {kTopLeft, {428, -62}, {100, 100}},
                                           .style = palette::kOrangeButton});
  Bind(ffButton.onClick, &ff, &FastForward::Press);
  Picture(ffButton.object(), "FastForwardIcon", {kCenter, {0, 0}, {56, 56}}, "UI/Icon_skip");
  Text& ffSpeed = Label(ffButton.object(), "FastForwardSpeedText", {kBottom, {0, -22}, {120, 34}},
                        "", 30, palette::kGold);
  ff.touchContolSc = &controller;
  ff.button = &ffButton.object();
  ff.speedText = &ffSpeed;
  return ff;
}

}  // namespace kubrelo::main_scene
