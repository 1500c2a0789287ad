#include "scenes/main_scene.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/picture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "field/block_manager.h"
#include "fx/launch_marker.h"
#include "fx/dev_overlay.h"
#include "fx/key_shortcut.h"
#include "fx/on_button.h"
#include "fx/counter_pulse.h"
#include "fx/toast.h"
#include "game/fast_forward.h"
#include "game/bottom_wall.h"
#include "game/touch_contol.h"
#include "game/walls.h"
#include "items/item_manager.h"
#include "items/reaim_control.h"
#include "menu/menu_manager.h"
#include "scenes/game_tuning.h"
#include "engine/ui/focus_navigator.h"
#include "game/key_aim.h"
#include "scenes/project_settings.h"
#include "scenes/services_parts.h"
#include "scenes/ui_helpers.h"
#include "services/login_manager.h"
#include "services/game_rewarded_video.h"
#include "sound/sound_manager.h"

namespace kubrelo {

namespace {

using namespace ui;

// A return pop-up: its title and, right under it, its two buttons.
constexpr float kReturnPopupHeight = 380;

// Canvas pixels of a world height (the camera maps 12 units onto 1920 pixels).
constexpr float kPixelsPerUnit = 1920.0f / (2 * tuning::kViewHalfHeight);
float CanvasY(float worldY) { return 960.0f + (worldY - tuning::kCameraY) * kPixelsPerUnit; }

Object& Wall(Scene& scene, const char* name, Vec2 center, Vec2 size, int layer, const char* tag) {
  Object& wall = scene.CreateObject(name);
  wall.SetPosition({center.x, center.y, 0});
  wall.SetLayer(layer);
  wall.SetTag(tag);
  BoxCollider2D& box = wall.AddComponent<BoxCollider2D>();
  box.SetSize(size);
  box.SetFriction(0);
  box.SetBounciness(1);
  return wall;
}

/// The stock badge of an item button: the Profile's count, kept up to date.
class ItemStockBadge : public Component {
 public:
  explicit ItemStockBadge(int item) : item_(item) {}
  void Update() override {
    const int counts[] = {MenuManager::CountItem1, MenuManager::CountItem2, MenuManager::CountItem3,
                          MenuManager::CountItem4, MenuManager::CountItem5};
    if (Text* t = object().GetComponent<Text>()) t->text = std::to_string(counts[item_ - 1]);
  }

 private:
  int item_;
};

/// Shows a gold frame around an item's button while the item is in force this turn (pierce,
/// double, big ball, re-aim; move-up acts at once and shows on the field itself).
class ItemActiveMark : public Component {
 public:
  ItemActiveMark(TouchContol& controller, int item) : controller_(&controller), item_(item) {}
  void Update() override {
    TouchContol* c = controller_.get();
    bool active = false;
    if (c) {
      switch (item_) {
        case 2: active = c->isPierceActivate; break;
        case 3: active = c->isDoubleActivate; break;
        case 4: active = c->isBigBallActivate; break;
        case 5: active = c->isReaimActivate; break;
        default: break;
      }
    }
    if (Object* frame = object().GetChild(0); frame && frame->activeSelf() != active) frame->SetActive(active);
  }

 private:
  Ref<TouchContol> controller_;
  int item_;
};

/// Keeps the ball-count label just above the launch point, wherever the first ball rests, and
/// clear of it however large it is (the big ball doubles it).
class FollowLaunchPoint : public Component {
 public:
  FollowLaunchPoint(TouchContol& controller, float pixelsPerUnit, float cameraY)
      : controller_(&controller), pixelsPerUnit_(pixelsPerUnit), cameraY_(cameraY) {}
  void Update() override {
    Object* first = controller_ ? controller_->firstBallObj.get() : nullptr;
    if (!first) return;
    Vec3 p = first->position();
    float above = tuning::kBallLocalRadius * first->localScale().y + kLabelGap;
    // Anchored at the bottom centre of the canvas.
    UiRect(object()).SetAnchoredPosition({p.x * pixelsPerUnit_, 960 + (p.y + above - cameraY_) * pixelsPerUnit_});
  }

 private:
  // From the ball's top to the label's middle, in world units.
  static constexpr float kLabelGap = 0.27f;
  Ref<TouchContol> controller_;
  float pixelsPerUnit_, cameraY_;
};

/// The game's video button is for play: it is gone while the game is over (the result panel is
/// up) and cannot be pressed while a return pop-up is open, so no video opens over either.
class VideoButtonGate : public Component {
 public:
  VideoButtonGate(TouchContol& controller, Object& button) : controller_(&controller), button_(&button) {}
  void Update() override {
    TouchContol* c = controller_.get();
    Object* button = button_.get();
    if (!c || !button) return;
    button->SetActive(!c->isGameOver);
    if (Button* b = button->GetComponent<Button>()) b->interactable = !c->popupOn();
  }

 private:
  Ref<TouchContol> controller_;
  Ref<Object> button_;
};

/// A pop-up: a dimmed screen with a panel in the middle; returns the panel.
Object& Popup(Scene& scene, Object& canvas, const std::string& name, const std::string& title, float height) {
  Object& root = Fill(scene, canvas, name);
  root.AddComponent<Image>().color = {0, 0, 0, 0.6f};
  Image& panel = MakeImage(scene, root, name + "Panel", {kCenter, {0, 0}, {860, height}}, "UI/Panel", kWhite, true);
  // The panel's picture is a deep navy: its words are in light ink.
  MakeText(scene, panel.object(), name + "Title", {kTop, {0, -80}, {780, 100}}, title, 64, kPanelTitle,
           TextAnchor::MiddleCenter, true);
  root.SetActive(false);
  return panel.object();
}

// --- Presentation: the hover probe, fast-forward, the developer overlay, Escape ----------------
// Kept apart from the scene's layout above so that the two change independently.
void AddPresentation(Scene& scene, Object& topBar, Object& controllerObj, TouchContol& controller) {
  // The hover probe over the item bar (canvas 1602..1752 high, x -470..350 from the centre):
  // a trigger child of the controller's object, in front of the top wall so the pointer finds
  // it first. Balls never rise above the top wall's face, so nothing but the pointer meets it.
  Object& hover = scene.CreateObject("ItemBarHover", &controllerObj);
  float barBottom = tuning::kCameraY + (1602 - 960) / kPixelsPerUnit, barTop = tuning::kCameraY + (1752 - 960) / kPixelsPerUnit;
  hover.SetLocalPosition({-60 / kPixelsPerUnit, (barBottom + barTop) / 2, -1});
  BoxCollider2D& area = hover.AddComponent<BoxCollider2D>();
  area.SetSize({820 / kPixelsPerUnit, barTop - barBottom});
  area.SetIsTrigger(true);
  hover.AddComponent<onButton>();

  // Fast-forward: in the top band between the video button and the stage, never over the field
  // nor near the launch point's ball count; hidden until a volley has run long enough. Its
  // speed reads under it, above the item bar. Orange, so it never reads as the blue skip button.
  Object& ffObj = scene.CreateObject("FastForward");
  FastForward& ff = ffObj.AddComponent<FastForward>();
  Button& ffButton = MakeButton(scene, topBar, "FastForwardButton", {kTopLeft, {428, -62}, {100, 100}},
                                "UI/Button_Orange", "", 0, [&ff] { ff.Press(); });
  MakeImage(scene, ffButton.object(), "FastForwardIcon", {kCenter, {0, 0}, {56, 56}}, "UI/Icon_skip");
  Text& ffSpeed = MakeText(scene, ffButton.object(), "FastForwardSpeedText", {kBottom, {0, -22}, {120, 34}}, "", 30,
                           kGold, TextAnchor::MiddleCenter, true);
  ff.touchContolSc = &controller;
  ff.button = &ffButton.object();
  ff.speedText = &ffSpeed;

  AddDeveloperOverlay(scene);

  // Escape: what the return button does (when it can be pressed); with a pop-up open, close it.
  Object& keys = scene.CreateObject("GameKeys");
  Ref<TouchContol> ctl = &controller;
  keys.AddComponent<KeyShortcut>(Key::Escape, [ctl] {
    TouchContol* c = ctl.get();
    if (!c) return;
    if (c->popupOn()) {
      c->ReturnClose();
    } else if (Button* ret = c->gReturnBtn.get(); ret && ret->interactable && ret->object().activeInHierarchy()) {
      c->ReturnFunc();
    }
  }, std::vector<std::string>{"start"});
  // B closes the return pop-up (as Escape does); it opens nothing.
  keys.AddComponent<KeyShortcut>(std::vector<std::string>{"b"}, [ctl] {
    if (TouchContol* c = ctl.get(); c && c->popupOn()) c->ReturnClose();
  });

  // Keys and a game controller: the focus moves between the controls of a panel (the return
  // pop-up, the result panel) while one is up; otherwise they aim and fire.
  FocusNavigator& navigator = keys.AddComponent<FocusNavigator>();
  navigator.isOpen = [ctl] {
    TouchContol* c = ctl.get();
    return c && (c->popupOn() || c->isGameOver);
  };
  KeyAim& aim = keys.AddComponent<KeyAim>();
  aim.touchContolSc = &controller;
  aim.itemManagerSc = controller.itemManagerSc;
  aim.fastForwardSc = &ff;
  aim.navigator = &navigator;
}

void BuildMainScene(Scene& scene) {
  Runtime& rt = scene.runtime();
  Resources& res = rt.resources();

  MakeGameCamera(scene, {0.05f, 0.06f, 0.11f, 1});

  // --- The field in the world ---------------------------------------------------------------
  float fieldMid = (tuning::kTopWallFace + tuning::kBottomWallFace) * 0.5f;
  float fieldHeight = tuning::kTopWallFace - tuning::kBottomWallFace;
  Object& background = scene.CreateObject("FieldBackground");
  background.SetPosition({0, fieldMid, 5});
  SpriteRenderer& bg = background.AddComponent<SpriteRenderer>();
  bg.sprite = LoadPicture(res, "Field/Background");
  bg.size = {2 * tuning::kFieldHalfWidth, fieldHeight};
  bg.sortingLayerName = "Background";
  Object& limit = scene.CreateObject("LimitLine");
  limit.SetPosition({0, -4.25f, 4});
  SpriteRenderer& limitSprite = limit.AddComponent<SpriteRenderer>();
  limitSprite.sprite = LoadPicture(res, "Field/LimitLine");
  limitSprite.size = {2 * tuning::kFieldHalfWidth, 0.06f};
  limitSprite.color = {1, 0.35f, 0.35f, 0.35f};
  limitSprite.sortingLayerName = "Background";

  float t = tuning::kWallThickness;
  float wallHeight = fieldHeight + 2 * t;
  Wall(scene, "LeftWall", {-tuning::kFieldHalfWidth - t / 2, fieldMid}, {t, wallHeight}, layers::kWall, "Wall")
      .AddComponent<SideWall>();
  Wall(scene, "RightWall", {tuning::kFieldHalfWidth + t / 2, fieldMid}, {t, wallHeight}, layers::kWall, "Wall")
      .AddComponent<SideWall>();
  Wall(scene, "TopWall", {0, tuning::kTopWallFace + t / 2}, {2 * tuning::kFieldHalfWidth + 2 * t, t}, layers::kWall, "Wall")
      .AddComponent<TopWall>();
  Object& bottomObj = Wall(scene, "BottomWall", {0, tuning::kBottomWallFace - t / 2},
                           {2 * tuning::kFieldHalfWidth + 2 * t, t}, layers::kBottom, "Bottom");
  BottomWall& bottom = bottomObj.AddComponent<BottomWall>();

  Object& fieldObj = scene.CreateObject("BlockField");
  BlockManager& field = fieldObj.AddComponent<BlockManager>();
  field.blockPrefab = res.LoadTemplate("Prefabs/Block");
  field.block02Prefab = res.LoadTemplate("Prefabs/Block02");
  field.bonusBallPrefab = res.LoadTemplate("Prefabs/BonusBall");

  Object& ballGroup = scene.CreateObject("BallGroup");
  Object& particles = scene.CreateObject("ParticleHolder");

  Object& controllerObj = scene.CreateObject("TouchControl");
  TouchContol& controller = controllerObj.AddComponent<TouchContol>();
  Object& guideObj = scene.CreateObject("BallLine", &controllerObj);
  LineRenderer& guide = guideObj.AddComponent<LineRenderer>();
  guide.material.mainTexture = LoadPicture(res, "Field/AimDots");
  guide.textureMode = LineTextureMode::Tile;
  guide.material.mainTextureScale = {3, 1};
  guide.startWidth = guide.endWidth = 0.14f;
  guide.startColor = {1, 1, 1, 0.95f};
  guide.endColor = {1, 1, 1, 0.55f};
  guide.sortingLayerName = "Foreground";
  Object& dragObj = scene.CreateObject("TouchLine", &controllerObj);
  LineRenderer& drag = dragObj.AddComponent<LineRenderer>();
  drag.startWidth = 0.03f;
  drag.endWidth = 0.07f;
  drag.startColor = {1, 1, 1, 0.15f};
  drag.endColor = {1, 1, 1, 0.4f};
  drag.sortingLayerName = "Foreground";

  // The launch point's ring, under the first ball while the player may aim.
  Object& marker = scene.CreateObject("LaunchMarker");
  SpriteRenderer& markerRing = marker.AddComponent<SpriteRenderer>();
  markerRing.sprite = LoadPicture(res, "Particles/Ring");
  markerRing.size = {0.62f, 0.62f};
  markerRing.color = {0.7f, 0.85f, 1, 0.5f};
  markerRing.sortingLayerName = "Field";
  marker.AddComponent<LaunchMarker>(controller);

  Object& fakeBall = scene.CreateObject("FakeBall");
  SpriteRenderer& ghost = fakeBall.AddComponent<SpriteRenderer>();
  ghost.sprite = LoadPicture(res, "Field/LaunchMarker");
  ghost.size = {0.42f, 0.42f};
  ghost.color = {1, 1, 1, 0.8f};
  ghost.sortingLayerName = "Foreground";

  // --- Sound --------------------------------------------------------------------------------
  Object& soundObj = scene.CreateObject("SoundManager");
  SoundManager& sound = soundObj.AddComponent<SoundManager>();
  Object& bgm = scene.CreateObject("BGM", &soundObj);
  for (int i = 0; i < 7; ++i) scene.CreateObject("Layer" + std::to_string(i + 1), &bgm).AddComponent<AudioSource>();
  Object& fx = scene.CreateObject("FX", &soundObj);
  scene.CreateObject("Shoot", &fx).AddComponent<AudioSource>();
  scene.CreateObject("Hit", &fx).AddComponent<AudioSource>();
  sound.bgmPrefab = &bgm;
  sound.fxPrefab = &fx;

  Object& reaimObj = scene.CreateObject("ReaimControl");
  ReaimControl& reaim = reaimObj.AddComponent<ReaimControl>();

  // --- The screen -----------------------------------------------------------------------------
  Object& canvas = MakeCanvas(scene, "Canvas");
  float topBand = 1920 - CanvasY(tuning::kTopWallFace);  // pixels above the field

  Object& topBar = Element(scene, canvas, "TopBar", {kTop, {0, 0}, {1080, topBand}, {0.5f, 1}});
  Button& returnButton = MakeButton(scene, topBar, "ReturnButton", {kTopLeft, {70, -70}, {110, 110}}, "UI/Button_Round", "",
                                    0, [&controller] { controller.ReturnFunc(); });
  MakeImage(scene, returnButton.object(), "ReturnIcon", {kCenter, {0, 0}, {64, 64}}, "UI/Icon_home");
  MakeText(scene, topBar, "StageCaption", {kTop, {0, -22}, {300, 40}}, "STAGE", 30, kDim);
  Text& stageText = MakeText(scene, topBar, "StageText", {kTop, {0, -80}, {400, 80}}, "0", 72, kWhite,
                             TextAnchor::MiddleCenter, true);
  Text& bestStage = MakeText(scene, topBar, "BestStageText", {kTop, {0, -136}, {400, 34}}, "BEST 0", 28, kGold,
                             TextAnchor::MiddleCenter, true);
  MakeImage(scene, topBar, "Currency0Icon", {kTopRight, {-250, -45}, {48, 48}}, "UI/Coin");
  Text& currency0 = MakeText(scene, topBar, "Currency0Text", {kTopRight, {-130, -45}, {170, 50}}, "0", 38, kGold,
                             TextAnchor::MiddleLeft, true);
  MakeImage(scene, topBar, "Currency1Icon", {kTopRight, {-250, -100}, {48, 48}}, "UI/Gem");
  Text& currency1 = MakeText(scene, topBar, "Currency1Text", {kTopRight, {-130, -100}, {170, 50}}, "0", 38,
                             {0.6f, 0.85f, 1, 1}, TextAnchor::MiddleLeft, true);

  // The marks of the items in force: a gold frame around the button (drawn under it, so the
  // item's picture stays in view).
  Object& marks = Element(scene, topBar, "ItemActiveMarks", {kBottom, {-60, 2}, {820, 150}, {0.5f, 0}});
  for (int k = 1; k <= 5; ++k) {
    Object& holder = Element(scene, marks, "ItemActive" + std::to_string(k),
                             {kLeft, {82 + 164.0f * static_cast<float>(k - 1), 0}, {140, 140}});
    MakeImage(scene, holder, "ItemActiveFrame" + std::to_string(k), {kCenter, {0, 0}, {178, 178}}, "UI/Slot_Selected",
              kGold, true)
        .object()
        .SetActive(false);
    holder.AddComponent<ItemActiveMark>(controller, k);
  }
  // The item bar: five buttons in the order move-up, pierce, double, big ball, re-aim.
  Object& itemBar = Element(scene, topBar, "ItemBar", {kBottom, {-60, 2}, {820, 150}, {0.5f, 0}});
  ItemManager& items = itemBar.AddComponent<ItemManager>();
  void (ItemManager::*handlers[])() = {&ItemManager::MoveUpFunc, &ItemManager::PierceFunc, &ItemManager::DoubleFunc,
                                       &ItemManager::BigBallFunc, &ItemManager::ReAimFunc};
  for (int k = 1; k <= 5; ++k) {
    auto handler = handlers[k - 1];
    Button& b = MakeButton(scene, itemBar, "ItemButton" + std::to_string(k),
                           {kLeft, {82 + 164.0f * static_cast<float>(k - 1), 0}, {140, 140}}, "UI/Slot", "", 0,
                           [&items, handler] { (items.*handler)(); });
    MakeImage(scene, b.object(), "Icon", {kCenter, {0, 6}, {100, 100}}, "UI/Item_" + std::to_string(k));
    Image& badge = MakeImage(scene, b.object(), "Badge", {kBottomRight, {-18, 18}, {56, 44}}, "UI/Button_Orange", kWhite, true);
    MakeText(scene, badge.object(), "Count", {kCenter, {0, 0}, {56, 44}}, "0", 28, kButtonInk, TextAnchor::MiddleCenter,
             true)
        .object()
        .AddComponent<ItemStockBadge>(k);
  }
  Button& skip = MakeButton(scene, topBar, "SkipButton", {kBottomRight, {-90, 84}, {130, 130}}, "UI/Button_Round", "", 0,
                            [&controller] { controller.SkipShootBall(); });
  MakeImage(scene, skip.object(), "SkipIcon", {kCenter, {0, 0}, {70, 70}}, "UI/Icon_skip");

  // The small counters under the return button; the ball count rides above the launch point
  // (below the field is the banner's).
  Text& remain = MakeText(scene, topBar, "RemainBallText", {kTopLeft, {40, -132}, {300, 26}, {0, 0.5f}},
                          "Remain Ball 1", 22, kDim, TextAnchor::MiddleLeft);
  Text& speed = MakeText(scene, topBar, "SpeedFactorText", {kTopLeft, {40, -156}, {300, 26}, {0, 0.5f}},
                         "Speed Factor 3.0", 22, kDim, TextAnchor::MiddleLeft);
  Text& ballCount = MakeText(scene, canvas, "BallCountText", {kBottom, {540, CanvasY(-4.3f)}, {200, 50}}, "x1", 40,
                             kWhite, TextAnchor::MiddleCenter, true);
  ballCount.object().AddComponent<FollowLaunchPoint>(controller, kPixelsPerUnit, tuning::kCameraY);

  // The banner at the bottom, the rewarded video beside the return button (made before the
  // overlays, so that every pop-up and the result panel cover them).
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
  Text& startText = MakeText(scene, overlay, "StartCountText", {kCenter, {0, 0}, {1000, 200}},
                             "Drag to aim\nRelease to fire", 64, kWhite, TextAnchor::MiddleCenter, true);

  // The return pop-ups: during play (leave or resume) and after game over (back to the menu).
  Object& popup2 = Popup(scene, canvas, "ReturnPopup2", "Leave this game?", kReturnPopupHeight);
  MakeButton(scene, popup2, "ReturnMenuButton", {kBottom, {-190, 110}, {320, 130}}, "UI/Button_Orange", "Menu", 48,
             [&controller] { controller.ReturnToApp(); });
  MakeButton(scene, popup2, "ReturnResumeButton", {kBottom, {190, 110}, {320, 130}}, "UI/Button_Green", "Resume", 48,
             [&controller] { controller.ReturnClose(); });
  Object& popup1 = Popup(scene, canvas, "ReturnPopup1", "Back to the menu?", kReturnPopupHeight);
  MakeButton(scene, popup1, "ReturnMenuButton2", {kBottom, {-190, 110}, {320, 130}}, "UI/Button_Orange", "Menu", 48,
             [&controller] { controller.ReturnToApp(); });
  MakeButton(scene, popup1, "ReturnCloseButton", {kBottom, {190, 110}, {320, 130}}, "UI/Button_Grey", "Close", 48,
             [&controller] { controller.ReturnClose(); });

  // The result panel: the stage brightest.
  Object& result = Popup(scene, canvas, "ResultPanel", "GAME OVER", 1100);
  Text& resultStage = MakeText(scene, result, "ResultStageText", {kTop, {0, -220}, {780, 120}}, "STAGE 0", 96, kWhite,
                               TextAnchor::MiddleCenter, true);
  MakeImage(scene, result, "ResultCoin", {kTop, {-140, -380}, {80, 80}}, "UI/Coin");
  Text& resultC0 = MakeText(scene, result, "ResultCurrency0Text", {kTop, {60, -380}, {300, 90}}, "x 0", 64,
                            {1, 0.72f, 0.2f, 1}, TextAnchor::MiddleLeft, true);
  MakeImage(scene, result, "ResultGem", {kTop, {-140, -490}, {80, 80}}, "UI/Gem");
  Text& resultC1 = MakeText(scene, result, "ResultCurrency1Text", {kTop, {60, -490}, {300, 90}}, "0", 64,
                            {0.45f, 0.72f, 1, 1}, TextAnchor::MiddleLeft, true);
  Text& resultBest = MakeText(scene, result, "ResultBestStageText", {kTop, {0, -575}, {780, 60}}, "BEST 0", 44, kGold,
                              TextAnchor::MiddleCenter, true);
  // The mark of a new best: dark ink on the orange tag, between the title and the stage.
  Image& newBest = MakeImage(scene, result, "ResultNewBest", {kTop, {0, -142}, {300, 56}}, "UI/Button_Orange", kWhite, true);
  MakeText(scene, newBest.object(), "ResultNewBestText", {kCenter, {0, 0}, {300, 56}}, "NEW BEST!", 34, kInk,
           TextAnchor::MiddleCenter, true);
  newBest.object().SetActive(false);
  MakeButton(scene, result, "ContinueButton", {kBottom, {0, 420}, {640, 140}}, "UI/Button_Green", "Continue", 56,
             [&controller] { controller.Continue(); });
  MakeButton(scene, result, "RestartButton", {kBottom, {-200, 240}, {360, 140}}, "UI/Button_Orange", "Restart", 52,
             [&controller] { controller.NewGame(); });
  MakeButton(scene, result, "HomeButton", {kBottom, {200, 240}, {360, 140}}, "UI/Button", "Menu", 52,
             [&controller] { controller.ReturnToApp(); });
  MakeButton(scene, result, "RankingButton", {kBottom, {0, 80}, {640, 120}}, "UI/Button_Grey", "Ranking", 48,
             [&controller] { controller.Ranking(); });

  // The game services.
  LoginManager& login = AddLoginManager(scene);
  // Messages over everything, low in the field: under the pop-ups' and the result panel's
  // buttons, above the launch point's ball count.
  AddToast(scene, canvas, 348);
  for (Text* balance : {&currency0, &currency1}) balance->object().AddComponent<CounterPulse>();

  // --- References -----------------------------------------------------------------------------
  controller.ballGroup = &ballGroup;
  controller.fakeBallPrefab = &fakeBall;
  controller.bottomWallSc = &bottom;
  controller.particlePrefab = &particles;
  controller.blockManagerSc = &field;
  controller.soundManagerSc = &sound;
  controller.itemManagerSc = &items;
  controller.loginManagerSc = &login;
  controller.currency0Text = &currency0;
  controller.currency1Text = &currency1;
  controller.gStartCountText = &startText;
  controller.shootBallRemainText = &ballCount;
  controller.remainBallText = &remain;
  controller.speedFactorText = &speed;
  controller.skipButton = &skip;
  controller.ResultPenalPrefab = result.parent();
  controller.result_LastStageText = &resultStage;
  controller.result_Currency0Text = &resultC0;
  controller.result_Currency1Text = &resultC1;
  controller.result_BestStageText = &resultBest;
  controller.result_NewBestMark = &newBest.object();
  controller.bestStageText = &bestStage;
  controller.gReturnPenal1 = popup1.parent();
  controller.gReturnPenal2 = popup2.parent();
  controller.gReturnBtn = &returnButton;
  bottom.touchContolSc = &controller;
  field.touchContolSc = &controller;
  field.soundManagerSc = &sound;
  field.shootCountText = &stageText;
  items.blockManagerSc = &field;
  items.touchContolSc = &controller;
  reaim.touchContolSc = &controller;

  AddPresentation(scene, topBar, controllerObj, controller);
  MakeSaveProblemNotice(scene);
}

}  // namespace

void RegisterMainScene(Runtime& runtime) {
  runtime.RegisterScene("MainScene", BuildMainScene);
}

}  // namespace kubrelo
