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
#include "services/game_rewarded_video.h"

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
  CreateImage(returnButton.object(), {.name = "ReturnIcon",
                                      .place = {kCenter, {0, 0}, {64, 64}},
                                      .picture = "UI/Icon_home",
                                      .raycastTarget = false});
  CreateText(topBar, {.name = "StageCaption",
                      .place = {kTop, {0, -22}, {300, 40}},
                      .text = "STAGE",
                      .fontSize = 30,
                      .color = palette::kCaption,
                      .alignment = TextAnchor::MiddleCenter,
                      .wrap = false});
  Text& stage = CreateText(topBar, {.name = "StageText",
                                    .place = {kTop, {0, -80}, {400, 80}},
                                    .text = "0",
                                    .fontSize = 72,
                                    .alignment = TextAnchor::MiddleCenter,
                                    .bold = true,
                                    .wrap = false});
  Text& bestStage = CreateText(topBar, {.name = "BestStageText",
                                        .place = {kTop, {0, -136}, {400, 34}},
                                        .text = "BEST 0",
                                        .fontSize = 28,
                                        .color = palette::kGold,
                                        .alignment = TextAnchor::MiddleCenter,
                                        .bold = true,
                                        .wrap = false});
  // The balances at the right, each an icon and its count.
  struct Balance {
    const char* name;
    float y;
    const char* icon;
    Color color;
  };
  Text* balances[2] = {};
  const Balance kBalances[] = {{"Currency0", -45, "UI/Coin", palette::kGold},
                               {"Currency1", -100, "UI/Gem", palette::kGemBalance}};
  for (int i = 0; i < 2; ++i) {
    const Balance& b = kBalances[i];
    std::string name = b.name;
    CreateImage(topBar, {.name = name + "Icon",
                         .place = {kTopRight, {-250, b.y}, {48, 48}},
                         .picture = b.icon,
                         .raycastTarget = false});
    balances[i] = &CreateText(topBar, {.name = name + "Text",
                                       .place = {kTopRight, {-130, b.y}, {170, 50}},
                                       .text = "0",
                                       .fontSize = 38,
                                       .color = b.color,
                                       .alignment = TextAnchor::MiddleLeft,
                                       .bold = true,
                                       .wrap = false});
  }

  // The marks of the items in force: a gold frame around the button (drawn under it, so the
  // item's picture stays in view).
  Object& marks = CreateElement(topBar, {.name = "ItemActiveMarks", .place = kItemBarPlace});
  for (int k = 1; k <= 5; ++k) {
    std::string n = std::to_string(k);
    Object& holder = CreateElement(marks, {.name = "ItemActive" + n, .place = ItemSlot(k)});
    CreateImage(holder, {.name = "ItemActiveFrame" + n,
                         .place = {kCenter, {0, 0}, {178, 178}},
                         .picture = "UI/Slot_Selected",
                         .color = palette::kGold,
                         .raycastTarget = false})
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
    CreateImage(b.object(), {.name = "Icon",
                             .place = {kCenter, {0, 6}, {100, 100}},
                             .picture = "UI/Item_" + n,
                             .raycastTarget = false});
    Image& badge = CreateImage(b.object(), {.name = "Badge",
                                            .place = {kBottomRight, {-18, 18}, {56, 44}},
                                            .picture = "UI/Button_Orange",
                                            .raycastTarget = false});
    CreateText(badge.object(), {.name = "Count",
                                .place = {kCenter, {0, 0}, {56, 44}},
                                .text = "0",
                                .fontSize = 28,
                                .color = palette::kButtonInk,
                                .alignment = TextAnchor::MiddleCenter,
                                .bold = true,
                                .wrap = false})
        .object()
        .AddComponent<ItemStockBadge>(k);
  }
  Button& skip = CreateButton(topBar, {.name = "SkipButton",
                                       .place = {kBottomRight, {-90, 84}, {130, 130}},
                                       .style = palette::kRoundButton});
  Bind(skip.onClick, &controller, &TouchContol::SkipShootBall);
  CreateImage(skip.object(), {.name = "SkipIcon",
                              .place = {kCenter, {0, 0}, {70, 70}},
                              .picture = "UI/Icon_skip",
                              .raycastTarget = false});

  // The small counters under the return button; the ball count rides above the launch point
  // (below the field is the banner's).
  Text& remainBalls = CreateText(topBar, {.name = "RemainBallText",
                                          .place = {kTopLeft, {40, -132}, {300, 26}, {0, 0.5f}},
                                          .text = "Remain Ball 1",
                                          .fontSize = 22,
                                          .color = palette::kCaption,
                                          .alignment = TextAnchor::MiddleLeft,
                                          .wrap = false});
  Text& speedFactor = CreateText(topBar, {.name = "SpeedFactorText",
                                          .place = {kTopLeft, {40, -156}, {300, 26}, {0, 0.5f}},
                                          .text = "Speed Factor 3.0",
                                          .fontSize = 22,
                                          .color = palette::kCaption,
                                          .alignment = TextAnchor::MiddleLeft,
                                          .wrap = false});
  Text& ballCount = CreateText(canvas, {.name = "BallCountText",
                                        .place = {kBottom, {540, CanvasY(-4.3f)}, {200, 50}},
                                        .text = "x1",
                                        .fontSize = 40,
                                        .alignment = TextAnchor::MiddleCenter,
                                        .bold = true,
                                        .wrap = false});
  ballCount.object().AddComponent<FollowLaunchPoint>(controller, kPixelsPerUnit, tuning::kCameraY);

  // The banner at the bottom, the rewarded video beside the return button (made before the
  // panels, so that every pop-up and the result panel cover them).
  GameAds ads = AddGameAds(scene, canvas, {255 - 540, 1850 - 960});
  ads.video.currency1Text = balances[1];
  ads.video.object().AddComponent<VideoButtonGate>(controller, ads.button.object());

  // The start overlay: a dark veil with a hint that fades out as play opens.
  Object& overlay =
      CreateImage(canvas,
                  {.name = "StartOverlay", .place = Stretched(), .color = palette::kStartVeil})
          .object();
  Text& startHint = CreateText(overlay, {.name = "StartCountText",
                                         .place = {kCenter, {0, 0}, {1000, 200}},
                                         .text = "Drag to aim\nRelease to fire",
                                         .fontSize = 64,
                                         .alignment = TextAnchor::MiddleCenter,
                                         .bold = true,
                                         .wrap = false});

  return {canvas, topBar, returnButton, stage,       bestStage, *balances[0], *balances[1],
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
  CreateImage(ffButton.object(), {.name = "FastForwardIcon",
                                  .place = {kCenter, {0, 0}, {56, 56}},
                                  .picture = "UI/Icon_skip",
                                  .raycastTarget = false});
  Text& ffSpeed = CreateText(ffButton.object(), {.name = "FastForwardSpeedText",
                                                 .place = {kBottom, {0, -22}, {120, 34}},
                                                 .fontSize = 30,
                                                 .color = palette::kGold,
                                                 .alignment = TextAnchor::MiddleCenter,
                                                 .bold = true,
                                                 .wrap = false});
  ff.touchContolSc = &controller;
  ff.button = &ffButton.object();
  ff.speedText = &ffSpeed;
  return ff;
}

}  // namespace kubrelo::main_scene
