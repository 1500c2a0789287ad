/*
 * Builds the scene registered as "MainScene" in two passes: the parts are created first and joined
 * by pointers afterwards. The controller is the hub: it is given the field, the sound manager, the
 * login manager and the labels and panels it works with, while the field, the item manager and the
 * re-aim control get a pointer back to it. Because these links run both ways, no order of creation
 * could set them all. Fast-forward and the keys come last, as they take finished parts as
 * arguments.
 */
#include "scenes/main_scene.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "feedback/counter_pulse.h"
#include "feedback/toast.h"
#include "field/block_manager.h"
#include "fx/dev_overlay.h"
#include "game/bottom_wall.h"
#include "game/fast_forward.h"
#include "game/touch_contol.h"
#include "items/item_manager.h"
#include "items/reaim_control.h"
#include "scenes/game/game_parts.h"
#include "scenes/palette.h"
#include "scenes/project_settings.h"
#include "scenes/save_problem_banner.h"
#include "scenes/services_parts.h"
#include "services/login_manager.h"
#include "sound/sound_manager.h"

namespace kubrelo {

namespace {

using namespace main_scene;

void BuildMainScene(Scene& scene) {
  // The parts in the order they are drawn and updated.
  MakeGameCamera(scene, palette::kGameBackground);
  Field field = BuildField(scene);
  Play play = BuildController(scene);
  TouchContol& controller = play.controller;
  SoundManager& sound = BuildSound(scene);
  ReaimControl& reaim = AddReaimControl(scene);
  Hud hud = BuildHud(scene, controller);
  // The panels are placed on the HUD's canvas, so the HUD has to be built before them.
  Panels panels = BuildPanels(hud.canvas, controller);
  // The game services, for the ranking button.
  LoginManager& login = AddLoginManager(scene);
  // Messages over everything, low in the field: under the pop-ups' and the result panel's
  // buttons, above the launch point's ball count.
  AddToast(scene, hud.canvas, 348);
  // The list holds pointers so that the component lands on the real labels; a list of Text values
  // would hold copies.
  for (Text* balance : {&hud.currency0, &hud.currency1})
    balance->object().AddComponent<CounterPulse>();

  // --- References -----------------------------------------------------------------------------
  controller.ballGroup = &play.ballGroup;
  // The structs field, play, hud and panels are locals that end with this function, so a member
  // whose address is stored here has to refer to an object that outlives them.
  controller.fakeBallPrefab = &play.fakeBall;
  controller.bottomWallSc = &field.bottom;
  controller.particlePrefab = &play.particles;
  controller.blockManagerSc = &field.blocks;
  controller.soundManagerSc = &sound;
  controller.itemManagerSc = &hud.items;
  controller.loginManagerSc = &login;
  controller.currency0Text = &hud.currency0;
  controller.currency1Text = &hud.currency1;
  controller.gStartCountText = &hud.startHint;
  controller.shootBallRemainText = &hud.ballCount;
  controller.remainBallText = &hud.remainBalls;
  controller.speedFactorText = &hud.speedFactor;
  controller.skipButton = &hud.skip;
  controller.ResultPenalPrefab = &panels.result;
  controller.result_LastStageText = &panels.resultStage;
  controller.result_Currency0Text = &panels.resultCurrency0;
  controller.result_Currency1Text = &panels.resultCurrency1;
  controller.result_BestStageText = &panels.resultBest;
  controller.result_NewBestMark = &panels.resultNewBest;
  controller.bestStageText = &hud.bestStage;
  controller.gReturnPenal1 = &panels.returnPopup1;
  controller.gReturnPenal2 = &panels.returnPopup2;
  controller.gReturnBtn = &hud.returnButton;
  // The field was built before the controller and the sound manager existed, so its pointers to
  // them can only be set here.
  field.bottom.touchContolSc = &controller;
  field.blocks.touchContolSc = &controller;
  field.blocks.soundManagerSc = &sound;
  field.blocks.shootCountText = &hud.stage;
  hud.items.blockManagerSc = &field.blocks;
  hud.items.touchContolSc = &controller;
  reaim.touchContolSc = &controller;

  // Presentation, kept apart from the layout above so that the two change independently: the
  // hover probe, fast-forward, the developer overlay and the keys.
  AddHoverProbe(scene, play.controllerObject);
  FastForward& fastForward = AddFastForward(scene, hud.topBar, controller);
  AddDeveloperOverlay(scene);
  // The keys act on the fast-forward control as well as the controller, so both must exist by now.
  AddGameKeys(scene, controller, fastForward);
  BuildSaveProblemBanner(scene);
}

}  // namespace

// Nothing is built here: the runtime is only handed the builder under the scene's name.
void RegisterMainScene(Runtime& runtime) {
  runtime.RegisterScene("MainScene", BuildMainScene);
}

}  // namespace kubrelo
