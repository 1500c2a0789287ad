#include "game/touch_contol.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/saturating.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/ui/image.h"
#include "engine/ui/number_format.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "field/block_default.h"
#include "field/block_manager.h"
#include "game/ball_default.h"
#include "game/ball_scale.h"
#include "game/bottom_wall.h"
#include "game/dev_volley.h"
#include "game/pointer_poll.h"
#include "items/item_manager.h"
#include "menu/best_stage.h"
#include "menu/menu_manager.h"
#include "services/login_manager.h"
#include "sound/sound_manager.h"

namespace kubrelo {

namespace {

// Aiming.
constexpr float kCutOffY = 4.0f;         // a touch above this line does not aim
constexpr float kLeastUpward = 0.25f;    // a direct aim needs more upward than this
constexpr float kPreviewRadius = 0.21f;  // the preview ball's cast
constexpr float kPreviewDistance = 100.0f;
constexpr float kGuideScroll = -0.1f;  // texture offset per drag step
// The volley.
constexpr float kFirstShotDelay = 0.4f;
constexpr float kBaseInterval = 0.24f;
constexpr float kLaunchForce = 500.0f;
constexpr float kRecallDelay = 1.167f;
// A volley is called off this long (game time) after the release, as the skip button does: a ball
// caught between the walls and block tops it cannot break bounces elastically for ever, and the
// turn would never end. Ordinary volleys, even of hundreds of balls, are over well before.
constexpr double kVolleyTimeLimit = 20.0;
const Vec3 kEffectOffset{0, -0.2f, 0};
constexpr float kBigBallRestY = -3.4f;
constexpr float kLaunchClamp = 2.5f;
const Vec3 kFirstBallStart{0, -4.65f, 0};
// Game over.
constexpr int kEmptyFieldBonus = 100;

/// (s, 0.25) made unit length, s the sign of x (+1 for x = 0): the shallow launch.
Vec2 ShallowDirection(float x) {
  return Vec2{x < 0 ? -1.0f : 1.0f, kLeastUpward}.Normalized();
}

std::string Plain(int v) {
  return std::to_string(v);
}

SkeletonAnimation* BallAnimation(Object* ball) {
  Object* visual = ball ? ball->GetChild(0) : nullptr;
  return visual ? visual->GetComponent<SkeletonAnimation>() : nullptr;
}

void PlayBallAnimation(Object* ball, const char* first, bool firstLoop, const char* next,
                       bool nextLoop) {
  if (SkeletonAnimation* anim = BallAnimation(ball)) {
    anim->state().SetAnimation(0, first, firstLoop);
    anim->state().AddAnimation(0, next, nextLoop, 0);
  }
}

}  // namespace

void TouchContol::Awake() {
  DefineSequence("StartCountDown", &TouchContol::StartCountDown);
  DefineSequence("ShootBall", &TouchContol::ShootBall);
  DefineSequence("DestroyBalls", &TouchContol::DestroyBalls);
  DefineSequence("ResumeAfterContinue", &TouchContol::ResumeAfterContinue);
  StartSequenceByName("StartCountDown");
}

Seq TouchContol::StartCountDown() {
  // In the first game of a Profile (none has ended yet) the hint stays, over the field, until
  // the first volley is fired; later games fade it out with the veil.
  const bool keepHint = BestStage::Load(runtime()) == 0;
  for (int i = 0;; ++i) {
    if (i > 50) {
      if (Text* label = gStartCountText.get()) {
        Object* overlay = label->object().parent();
        Image* veil = overlay ? overlay->GetComponent<Image>() : nullptr;
        // The kept hint stays in its place under the pop-ups; its veil neither shows nor takes
        // presses any more.
        if (keepHint && veil)
          veil->SetEnabled(false);
        else
          scene().Destroy(overlay);
      }
      isGameStart = true;
      blockManagerSc->CreateBlockLineAndMove();
      co_return;
    }
    float t = static_cast<float>(i) * 0.02f;
    if (Text* label = gStartCountText.get()) {
      if (!keepHint) label->color = Lerp(Color{1, 1, 1, 1}, Color{1, 1, 1, 0}, t);
      if (Object* overlay = label->object().parent())
        if (Image* image = overlay->GetComponent<Image>())
          image->color = Lerp(Color{0, 0, 0, 0.7f}, Color{0, 0, 0, 0}, t);
    }
    co_await WaitPhysicsStep{};
  }
}

void TouchContol::ContinueBetweenTurns(bool hint, int cleanUps, int overs, int power) {
  StopSequence("StartCountDown");
  if (Text* label = gStartCountText.get()) {
    Object* overlay = label->object().parent();
    Image* veil = overlay ? overlay->GetComponent<Image>() : nullptr;
    if (hint && veil) {
      veil->color = Color{0, 0, 0, 0};
      veil->SetEnabled(false);
    } else {
      scene().Destroy(overlay);
      gStartCountText = nullptr;
    }
  }
  isGameStart = true;
  ballCleanUp = cleanUps;
  gameOvers = overs;
  ballPower = power;
  BallCountUpdate();
  RemainBallCount();
}

void TouchContol::Start() {
  currency0Text->text = Plain(MenuManager::currency0);
  currency1Text->text = Plain(MenuManager::currency1);
  if (Text* best = bestStageText.get()) best->text = "BEST " + Plain(BestStage::Load(runtime()));
  runtime().SetTargetFrameRate(60);
  ballLine = object().GetChild(0)->GetComponent<LineRenderer>();
  touchLine = object().GetChild(1)->GetComponent<LineRenderer>();
  ReturnClose();
  fakeBallPrefab->SetActive(false);
  skipButton->interactable = false;
  if (MenuManager::skinNum < 1 || MenuManager::skinNum > MenuManager::kSkinCount)
    MenuManager::skinNum = 1;
  ballPrefab =
      runtime().resources().LoadTemplate("Prefabs/Balls/Ball_" + Plain(MenuManager::skinNum));
  // Every skin has its ball; should one be missing from this build, the first ball plays.
  if (!ballPrefab) ballPrefab = runtime().resources().LoadTemplate("Prefabs/Balls/Ball_1");
  Object& ball = scene().Instantiate(*ballPrefab, kFirstBallStart);
  ball.SetParent(ballGroup.get(), true);
  ball.GetComponent<BallDefault>()->touchControlSc = this;
  ball.SetPosition(kFirstBallStart);
  firstBallObj = &ball;
  PlayBallAnimation(&ball, "Ball_off", false, "Idle", true);
  ballCount = 1;
  if (const DevVolley* dev = runtime().Find<DevVolley>()) ballCount = dev->balls;
  bottomWallSc->isBallStickBottom = true;
}

void TouchContol::Update() {
  // The developer's stress volley fires itself, once, as soon as aiming opens.
  if (const DevVolley* dev = runtime().Find<DevVolley>(); dev && !devVolleyFired_ && AimingOpen()) {
    devVolleyFired_ = true;
    float a = dev->aimDegrees * kDegToRad;
    ShowAim({std::sin(a), std::cos(a)});
    FireAim();
  }
  PollTouchesOrMouse(*runtime().Find<Input>(), [this](int finger, Vec3 position, TouchPhase phase) {
    HandleTouch(finger, position, phase);
  });
}

Vec3 TouchContol::PointerWorld() const {
  const Screen& screen = *runtime().Find<Screen>();
  Vec3 w = Camera::Main(scene())->ScreenToWorld(runtime().Find<Input>()->mousePosition(),
                                                screen.width, screen.height);
  return {w.x, w.y, 0};
}

void TouchContol::HandleTouch(int touchFingerId, Vec3 /*touchPosition*/, TouchPhase touchPhase) {
  // The gate: the mouse or a finger, while the player may aim.
  bool anyTouch = runtime().Find<Input>()->touchCount() > 0;
  if (!(touchFingerId > 0 || anyTouch) || !AimingOpen()) return;
  Vec3 p = PointerWorld();

  switch (touchPhase) {
    case TouchPhase::Began: {
      if (p.y > kCutOffY) {
        isSwipeEnable = false;
        return;
      }
      shootPos = firstBallObj->position();
      oriTouchPos = {p.x, p.y, 0};
      ballLine->SetPositionCount(2);
      touchLine->SetPositionCount(2);
      isSwipeEnable = true;
      soundManagerSc->SoundReset();
      direction = Vec2{p.x, p.y}.Normalized();
      return;
    }
    case TouchPhase::Moved: {
      isPassMove = true;
      if (p.y > kCutOffY || !isSwipeEnable) {
        isSwipeEnable = false;
        fakeBallPrefab->SetActive(false);
        ballLine->SetPositionCount(0);
        touchLine->SetPositionCount(0);
        return;
      }
      touchLine->SetPosition(0, oriTouchPos);
      touchLine->SetPosition(1, {p.x, p.y, 0});
      ballLine->material.mainTextureOffset.x += kGuideScroll;
      direction = (Vec3{p.x, p.y, 0} - oriTouchPos).xy().Normalized();
      fakeBallPrefab->SetActive(true);
      if (direction.y > kLeastUpward) {
        AimAt(direction);
        shootDirection = direction;
      } else {
        AimAt(Vec2{direction.x < 0 ? -1.0f : 1.0f, kLeastUpward});
        shootDirection = ShallowDirection(direction.x);
      }
      return;
    }
    case TouchPhase::Ended: {
      if (!isPassMove) shootDirection = ShallowDirection(direction.x);
      fakeBallPrefab->SetActive(false);
      ballLine->SetPositionCount(0);
      touchLine->SetPositionCount(0);
      if (p.y > kCutOffY || !isSwipeEnable) return;
      itemManagerSc->DeActivateItems();
      gReturnBtn->interactable = false;
      isSwipeEnable = false;
      isPassMove = false;
      if (!(shootDirection == Vec2{})) StartSequenceByName("ShootBall");
      return;
    }
    default:
      return;  // stationary and canceled change nothing
  }
}

bool TouchContol::AimingOpen() const {
  // The wall's flag opens at the turn's end, a few physics steps before the volley's sequence
  // is over when the first ball is lifted (the big ball): aiming waits for both, so that no
  // second volley can start while the first one still runs.
  const Object* first = firstBallObj.get();
  return isGameStart && !isGameOver && !isPopupOn && !isReaimActivate && bottomWallSc &&
         bottomWallSc->isBallStickBottom && !VolleyRunning() && first && first->activeSelf();
}

void TouchContol::ShowAim(Vec2 along) {
  if (!AimingOpen() || isSwipeEnable) return;
  if (!fakeBallPrefab->activeSelf()) {
    shootPos = firstBallObj->position();
    soundManagerSc->SoundReset();
  }
  ballLine->SetPositionCount(2);
  ballLine->material.mainTextureOffset.x += kGuideScroll;
  fakeBallPrefab->SetActive(true);
  direction = along.Normalized();
  if (direction.y <= kLeastUpward)
    direction = Vec2{direction.x < 0 ? -1.0f : 1.0f, kLeastUpward * 1.01f}.Normalized();
  AimAt(direction);
  shootDirection = direction;
}

void TouchContol::HideAim() {
  fakeBallPrefab->SetActive(false);
  ballLine->SetPositionCount(0);
  touchLine->SetPositionCount(0);
}

void TouchContol::FireAim() {
  if (!AimingOpen() || isSwipeEnable || !fakeBallPrefab->activeSelf() || shootDirection == Vec2{})
    return;
  HideAim();
  itemManagerSc->DeActivateItems();
  gReturnBtn->interactable = false;
  isPassMove = false;
  StartSequenceByName("ShootBall");
}

void TouchContol::AimAt(Vec2 along) {
  const uint32_t mask = PhysicsLayers::Of(runtime()).GetMask({"Block", "Block02", "Wall"});
  RaycastHit2D hit = scene().GetSystem<PhysicsWorld>().CircleCast(shootPos.xy(), kPreviewRadius,
                                                                  along, kPreviewDistance, mask);
  Vec3 point{hit.point.x, hit.point.y, 0};
  fakeBallPrefab->SetPosition(point);
  ballLine->SetPosition(0, shootPos);
  ballLine->SetPosition(1, point);
}

Object* TouchContol::MakeEffect(const char* path, Vec3 position) {
  const Template* t = runtime().resources().LoadTemplate(path);
  return t ? &scene().Instantiate(*t, position) : nullptr;
}

Seq TouchContol::ShootBall() {
  const double callOffAt = runtime().time().time + kVolleyTimeLimit;
  // A game over after the release (the field's last move was still running) calls the volley
  // off at its next step: no ball fires after it, and the turn does not end.
  const int gameOversAtRelease = gameOvers;
  std::vector<Ref<Object>> balls;
  if (Text* hint = gStartCountText.get()) scene().Destroy(hint->object().parent());
  ballPower = CalcPower();
  Color trail = CalcPowerTrail();
  bottomWallSc->isBallStickBottom = false;
  PlayBallAnimation(firstBallObj.get(), "Ball_on", false, "loop", false);
  co_await WaitSeconds{kFirstShotDelay};
  if (gameOvers != gameOversAtRelease) {
    CallOffVolleyAtGameOver(balls);
    co_return;
  }
  const DevVolley* dev = runtime().Find<DevVolley>();
  if (dev) runtime().SetGameSpeed(dev->speed);

  shootBallCount = ballCount;
  int remaining = ballCount;
  notFirstBallList.emplace();
  if (Object* first = firstBallObj.get()) {
    MakeEffect("Particles/Ef_ball", first->position() + kEffectOffset);
    scene().Destroy(first);
  }
  firstBallObj = nullptr;
  bool shotSoundPlayed = false;

  for (int shot = 0; shot < shootBallCount / ballPower; ++shot) {
    if (!shotSoundPlayed) {
      soundManagerSc->PlayShoot();
      shotSoundPlayed = true;
    }
    Object& ball = scene().Instantiate(*ballPrefab, shootPos);
    balls.emplace_back(&ball);
    ball.SetParent(ballGroup.get(), true);
    // At power 1 the trail keeps its skin's colour; a stronger volley shows its power's colour.
    if (Object* trailObj = ball.GetChild(1); trailObj && ballPower > 1)
      if (ParticleSystem* ps = trailObj->GetComponent<ParticleSystem>())
        ps->trails.colorOverTrail = {trail.r, trail.g, trail.b, ps->trails.colorOverTrail.a};
    ball.GetComponent<BallDefault>()->touchControlSc = this;
    if (isBigBallActivate) ball.SetLocalScale({kBigBallScale, kBigBallScale, 1});
    if (ballCount > 100 && firstBallObj && stickBallCount > 10 && collisionBlockFailCount > 10)
      skipButton->interactable = true;
    if (runtime().time().time >= callOffAt) CallOffVolley();
    if (stickBallCount >= shootBallCount) break;  // skipped: this ball waits and is recalled
    if (notFirstBallList->size() > 25) {
      Ref<Object> early = (*notFirstBallList)[notFirstBallList->size() - 25];
      if (Object* e = early.get())
        if (e->GetComponent<BallDefault>()->isBallCollision)
          StartSequenceByName("DestroyBalls", early);
    }
    if (dev) {
      // The developer's stress volley: this frame's balls fanned out around the aim.
      int inFrame = shot % dev->ballsPerFrame;
      float share = dev->ballsPerFrame > 1
                        ? static_cast<float>(inFrame) / static_cast<float>(dev->ballsPerFrame - 1)
                        : 0.5f;
      float turn = (share * 2 - 1) * dev->spreadDegrees * kDegToRad;
      float c = std::cos(turn), s = std::sin(turn);
      Vec2 along{shootDirection.x * c - shootDirection.y * s,
                 shootDirection.x * s + shootDirection.y * c};
      ball.GetComponent<Rigidbody2D>()->AddForce(along * kLaunchForce);
      if (inFrame + 1 < dev->ballsPerFrame && shot + 1 < shootBallCount / ballPower) {
        remaining -= ballPower;
        continue;
      }
      co_await WaitFrame{};
    } else {
      ball.GetComponent<Rigidbody2D>()->AddForce(shootDirection * kLaunchForce);
      co_await WaitSeconds{kBaseInterval + BallSpeedFactor() * -0.05f};
    }
    if (gameOvers != gameOversAtRelease) {
      CallOffVolleyAtGameOver(balls);
      co_return;
    }
    remaining -= ballPower;
    shootBallRemainText->text = "x" + FormatN0(remaining);
    RemainBallCount();
  }

  // Waiting: until a ball has landed and every fired ball is back, or the field is empty.
  // With fewer balls than the power nothing was fired and nothing can land: the volley ends at
  // once with the first ball made again at the launch point, so the turn still closes.
  if (shootBallCount / ballPower == 0 && !firstBallObj) RemakeFirstBall();
  Object* field = &blockManagerSc->object();
  Ref<Object> fieldRef = field;
  co_await WaitUntil{[this, fieldRef, callOffAt, gameOversAtRelease] {
    return VolleyOver(fieldRef) || runtime().time().time >= callOffAt ||
           gameOvers != gameOversAtRelease;
  }};
  if (gameOvers != gameOversAtRelease) {
    CallOffVolleyAtGameOver(balls);
    co_return;
  }
  if (!VolleyOver(fieldRef)) CallOffVolley();

  hitBallCount = 0;
  BallSpeedFactor();
  field = fieldRef.get();
  if (field && field->childCount() == 0) {
    ++ballCount;
    ++ballCleanUp;
    log().Write("ballCleanUp : " + Plain(ballCleanUp));
  }
  skipButton->interactable = false;
  Object* first = firstBallObj.get();
  Vec3 local = first->localPosition();
  if (local.x > kLaunchClamp) {
    first->SetLocalPosition({kLaunchClamp, local.y, 0});
  } else if (local.x < -kLaunchClamp) {
    first->SetLocalPosition({-kLaunchClamp, local.y, 0});
  }
  PlayBallAnimation(first, "Ball_off", false, "Idle", true);
  for (const Ref<Object>& b : balls)
    if (b && b.get() != firstBallObj.get()) StartSequenceByName("DestroyBalls", b);
  MakeEffect("Particles/Ef_ball", first->position() + kEffectOffset);
  co_await WaitSeconds{kRecallDelay};

  if (EndTurn(true)) {
    // Lifting the first ball off the bottom wall ends its contact there, and the wall closes
    // aiming whenever a contact ends; the end arrives with the next steps. Open aiming again
    // once it has been delivered, so that the next turn can be aimed.
    co_await WaitPhysicsStep{};
    co_await WaitPhysicsStep{};
    if (!isGameOver) bottomWallSc->isBallStickBottom = true;
  }
}

bool TouchContol::EndTurn(bool newLine) {
  BallCountUpdate();
  collisionBlockFailCount = stickBallCount = shootBallCount = 0;
  bottomWallSc->isBallStickBottom = true;
  if (BlockManager* blocks = blockManagerSc.get()) {
    Object& field = blocks->object();
    for (int i = 0; i < field.childCount(); ++i) {
      Object* child = field.GetChild(i);
      if (child->CompareTag("BonusBall")) continue;
      if (BlockDefault* block = child->GetComponent<BlockDefault>()) block->isBallCollision = false;
    }
  }
  if (isPierceActivate) PierceDeActivate();
  isReaimActivate = false;
  bool lifted = false;
  if (isBigBallActivate) {
    if (Object* fb = firstBallObj.get()) {
      fb->SetLocalScale({kBallScale, kBallScale, 1});
      fb->SetPosition({fb->position().x, kBigBallRestY, 0});
      lifted = true;
    }
    isBigBallActivate = false;
  }
  if (isDoubleActivate) {
    isDoubleActivate = false;
  } else if (newLine) {
    blockManagerSc->CreateBlockLineAndMove();
  }
  itemManagerSc->CheckItemMethod();
  gReturnBtn->interactable = true;
  return lifted;
}

Seq TouchContol::DestroyBalls(Ref<Object> item) {
  Vec3 start = item ? item->position() : Vec3{};
  for (int step = 0; step < 10; ++step) {
    if (item && firstBallObj)
      item->SetPosition(Lerp(start, firstBallObj->position(), static_cast<float>(step) * 0.1f));
    co_await WaitPhysicsStep{};
  }
  if (item) scene().Destroy(item.get());
  co_await WaitFrame{};
  RemainBallCount();
}

bool TouchContol::VolleyOver(const Ref<Object>& field) const {
  return firstBallObj &&
         (stickBallCount >= shootBallCount / ballPower || !field || field->childCount() == 0);
}

void TouchContol::RemakeFirstBall() {
  Object& ball = scene().Instantiate(*ballPrefab, shootPos);
  ball.SetParent(ballGroup.get(), true);
  ball.GetComponent<BallDefault>()->touchControlSc = this;
  firstBallObj = &ball;
}

void TouchContol::CallOffVolley() {
  SkipShootBall();
  if (!firstBallObj) RemakeFirstBall();  // no ball came back: the launch point stays where it was
}

void TouchContol::CallOffVolleyAtGameOver(const std::vector<Ref<Object>>& balls) {
  if (!firstBallObj) RemakeFirstBall();
  for (const Ref<Object>& b : balls)
    if (b && b.get() != firstBallObj.get()) scene().Destroy(b.get());
  firstBallObj->SetActive(false);
  collisionBlockFailCount = stickBallCount = shootBallCount = hitBallCount = 0;
  skipButton->interactable = false;
  BallCountUpdate();
}

void TouchContol::Continue() {
  if (!isGameOver) return;
  // Aiming stays shut while the field rises; the continue's own end of turn opens it.
  bottomWallSc->isBallStickBottom = false;
  itemManagerSc->AdMoveUpFunc();
  ResultPenalPrefab->SetActive(false);
  StartSequenceByName("ResumeAfterContinue");
}

Seq TouchContol::ResumeAfterContinue() {
  // The field rises first; a volley that the game over overtook calls itself off at its next
  // step. Nothing moves the field down in the meantime, so no game over can come between.
  Ref<BlockManager> field = blockManagerSc;
  co_await WaitUntil{[this, field] {
    return (!field || field->RunningSequences("MoveUpBlock") == 0) &&
           RunningSequences("ShootBall") == 0;
  }};
  if (isGameOver) co_return;
  // A drag held through the game over fired nothing; its guide is cleared with it.
  isSwipeEnable = isPassMove = false;
  fakeBallPrefab->SetActive(false);
  ballLine->SetPositionCount(0);
  touchLine->SetPositionCount(0);
  if (!firstBallObj) RemakeFirstBall();
  Object* first = firstBallObj.get();
  first->SetActive(true);
  PlayBallAnimation(first, "Ball_off", false, "Idle", true);
  // The ball's return to the wall is reported as a landing in the next steps; the turn's end
  // clears what it counted.
  co_await WaitPhysicsStep{};
  co_await WaitPhysicsStep{};
  if (isGameOver) co_return;
  if (EndTurn(false)) {
    co_await WaitPhysicsStep{};
    co_await WaitPhysicsStep{};
  }
  if (!isGameOver) bottomWallSc->isBallStickBottom = true;
}

void TouchContol::SkipShootBall() {
  stickBallCount = shootBallCount + 100;
  log().Write("shootBallCount " + Plain(shootBallCount));
  log().Write("stickBallCount " + Plain(stickBallCount));
}

void TouchContol::BallCountUpdate() {
  shootBallRemainText->text = "x" + FormatN0(ballCount);
}

void TouchContol::RemainBallCount() {
  remainBallText->text = "Remain Ball " + FormatN0(ballGroup ? ballGroup->childCount() : 0);
}

void TouchContol::PierceDeActivate() {
  blockManagerSc->RigidBodySwitch(true);
  isPierceActivate = false;
}

void TouchContol::ShootCountInc() {
  ballCount += 10;
  blockManagerSc->shootCount += 10;
  blockManagerSc->shootCountText->text = FormatN0(blockManagerSc->shootCount);
}

int TouchContol::CalcPower() const {
  int stage = blockManagerSc->shootCount;
  if (stage < 100) return 1;
  if (stage < 200) return 2;
  if (stage < 300) return 3;
  if (stage < 400) return 4;
  return 5;
}

Color TouchContol::CalcPowerTrail() const {
  switch (ballPower) {
    case 2:
      return {1, 1, 0.05f, 1};
    case 3:
      return {1, 0.2f, 0.05f, 1};
    case 4:
      return {0.8f, 0.05f, 1, 1};
    case 5:
      return {0.95f, 0, 0, 1};
    default:
      return {0, 0.05f, 1, 1};
  }
}

float TouchContol::BallSpeedFactor() {
  constexpr float kSpeedFactor = 3.0f;
  speedFactorText->text = "Speed Factor " + FormatN1(kSpeedFactor);
  return kSpeedFactor;
}

void TouchContol::GameOver() {
  gReturnPenal1->SetActive(false);
  gReturnPenal2->SetActive(false);
  isGameOver = true;
  ++gameOvers;
  if (Object* fb = firstBallObj.get()) fb->SetActive(false);
  // What the panel shows is what is paid, the empty-field bonus included.
  const int stage = blockManagerSc->shootCount;
  const int payout = Payout();
  MenuManager::currency0 = SaturatingAdd(MenuManager::currency0, payout);
  MenuManager::SaveGame(runtime());
  const bool newBest = BestStage::Record(runtime(), stage);
  const int best = newBest ? stage : BestStage::Load(runtime());
  currency0Text->text = Plain(MenuManager::currency0);
  currency1Text->text = Plain(MenuManager::currency1);
  result_LastStageText->text = "STAGE " + Plain(stage);
  result_Currency0Text->text = "x " + Plain(payout);
  result_Currency1Text->text = Plain(0);
  if (Text* label = result_BestStageText.get()) label->text = "BEST " + Plain(best);
  if (Object* mark = result_NewBestMark.get()) mark->SetActive(newBest);
  if (Text* label = bestStageText.get()) label->text = "BEST " + Plain(best);
  ResultPenalPrefab->SetActive(true);
}

int TouchContol::CalcReward() const {
  int64_t s = blockManagerSc->shootCount;
  if (s < 100) return SaturatingInt(s);
  if (s < 200) return SaturatingInt(5 * s);
  if (s < 300) return SaturatingInt(10 * s);
  if (s < 400) return SaturatingInt(15 * s);
  if (s < 500) return SaturatingInt(30 * s);
  return SaturatingInt(50 * s);
}

int TouchContol::Payout() const {
  return SaturatingInt(int64_t{CalcReward()} + int64_t{kEmptyFieldBonus} * ballCleanUp);
}

void TouchContol::ReturnFunc() {
  isPopupOn = true;
  gReturnPenal1->SetActive(isGameOver);
  gReturnPenal2->SetActive(!isGameOver);
}

void TouchContol::ReturnClose() {
  isPopupOn = false;
  gReturnPenal1->SetActive(false);
  gReturnPenal2->SetActive(false);
}

void TouchContol::ReturnToApp() {
  runtime().LoadScene("App_Scene");
}

void TouchContol::NewGame() {
  runtime().LoadScene("MainScene");
}

void TouchContol::Ranking() {
  loginManagerSc->OnBtnLoginClicked();
  loginManagerSc->OnBtnReportScoreClicked(blockManagerSc->shootCount);
  loginManagerSc->OnBtnShowLeaderboardClicked();
}

void TouchContol::Advertise() {}

void TouchContol::OnCollisionEnter2D(const Collision2D&) {
  isButtonDown = true;
}

void TouchContol::OnCollisionExit2D(const Collision2D&) {
  isButtonDown = false;
}

}  // namespace kubrelo
