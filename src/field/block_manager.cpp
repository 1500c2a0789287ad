#include "field/block_manager.h"

#include <array>
#include <sstream>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider_2d.h"
#include "engine/ui/number_format.h"
#include "engine/ui/text.h"
#include "field/block_default.h"
#include "field/bonus_ball.h"
#include "game/ball_default.h"
#include "game/touch_contol.h"

namespace kubrelo {

namespace {
constexpr float kLineY = 3.75f;  // where a new line is made
constexpr float kRow = 0.75f;    // one row of the field
constexpr float kBottomLimit = -4.25f;
constexpr float kTopLimit = 3.5f;
constexpr int kMoveSteps = 11;  // positions 0, 0.1, ... 1.0 of a row
const Vec3 kPickupVisual{0, -1.15f, 0};

float ColumnX(int j) {
  return static_cast<float>(j) - 2.5f;
}

/// The chance as a plain decimal number, the way the log shows it (0.35, not 0.350000).
std::string Decimal(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// Each move follows the object that holds index i when it starts. An object broken or collected
// while the field moves (a volley may be fired the moment the turn ends) is gone at once: its move
// ends there, and the moves of the others keep their own objects instead of sliding on to the
// next index, which would carry every later object into its neighbour's cell.
Object* Moving(const Ref<Object>& child) {
  Object* o = child.get();
  return o && !o->removalPending() ? o : nullptr;
}
}  // namespace

void BlockManager::Awake() {
  DefineSequence("MoveBlock", &BlockManager::MoveBlock);
  DefineSequence("MoveUpBlock", &BlockManager::MoveUpBlock);
  DefineSequence("IncBlockScale", &BlockManager::IncBlockScale);
}

float BlockManager::RandomNumFloat() const {
  int n = shootCount + 1;
  if (n < 50) return 0.3f;
  if (n < 100) return 0.4f;
  if (n < 150) return 0.5f;
  if (n < 200) return 0.6f;
  if (n < 250) return 0.7f;
  if (n < 300) return 0.8f;
  return 0.9f;
}

bool BlockManager::RandomNum() {
  return random().Range(0, 1) < RandomNumFloat();
}

float BlockManager::SpecialBlockChance() const {
  int n = shootCount + 1;
  if (n < 50) return 0;
  if (n < 100) return 0.3f;
  // From 100 on the chance grows by 0.05 every 50 lines, up to 0.8 from 550 on.
  static constexpr std::array<float, 9> kSteps{0.35f, 0.4f,  0.45f, 0.5f, 0.55f,
                                               0.6f,  0.65f, 0.7f,  0.75f};
  int band = (n - 100) / 50;
  return band < static_cast<int>(kSteps.size()) ? kSteps[static_cast<size_t>(band)] : 0.8f;
}

bool BlockManager::RandomNum02() {
  float q = SpecialBlockChance();
  log().Write(Decimal(q));
  return random().Range(0, 1) < q;
}

void BlockManager::CreateBlockLineAndMove() {
  bool used[6] = {};
  int blocks = 0;
  bool pickup = false;
  while (blocks == 0 || !pickup) {
    for (int j = 0; j < 6; ++j) {
      if (RandomNum() && blocks < MaxBlockCount() && !used[j]) {
        CreateBlock(j);
        used[j] = true;
        ++blocks;
        continue;
      }
      if (RandomNum() && !pickup && !used[j]) {
        CreatePickup(j);
        used[j] = true;
        pickup = true;
      }
    }
  }

  int count = object().childCount();
  for (int i = 0; i < count; ++i) {
    if (touchContolSc->isGameOver) break;
    StartSequenceByName("MoveBlock", i);
  }

  if (shootCount > 50 && !object().FindChild("Block02(Clone)") && RandomNum02()) CreateBlock02();

  ++shootCount;
  shootCountText->text = FormatN0(shootCount);
}

void BlockManager::CreateBlock(int column) {
  MakeBlock({ColumnX(column), kLineY, 0}, true);
}

Object& BlockManager::MakeBlock(Vec3 position, bool grow) {
  Object& block = scene().Instantiate(*blockPrefab, position);
  block.SetParent(&object(), true);
  BlockDefault& rules = *block.GetComponent<BlockDefault>();
  rules.soundManagerSc = soundManagerSc;
  rules.touchContolSc = touchContolSc;
  if (grow) StartSequenceByName("IncBlockScale", BlockScaleParams{&block, 1.0f, 0.75f});
  rules.leftCount = BlockHP();
  rules.leftCountText = block.GetChild(0)->GetChild(0)->GetComponent<Text>();
  rules.leftCountText->text = FormatN0(rules.leftCount);
  return block;
}

void BlockManager::CreatePickup(int column) {
  MakePickup({ColumnX(column), kLineY, 0}, true);
}

Object& BlockManager::MakePickup(Vec3 position, bool grow) {
  Object& pickup = scene().Instantiate(*bonusBallPrefab, position);
  pickup.SetParent(&object(), true);
  BonusBall& rules = *pickup.GetComponent<BonusBall>();
  rules.soundManagerSc = soundManagerSc;
  rules.touchContolSc = touchContolSc;

  // The display ball: a copy of the equipped skin's ball that takes no part in play.
  const Template* ballTemplate = touchContolSc->ballPrefab;
  if (ballTemplate) {
    Object& display = scene().Instantiate(*ballTemplate, pickup.position());
    display.SetParent(&pickup, true);
    // The pickup is still at scale 0 here, so its world position cannot be kept: sit the
    // display ball in the pickup's own frame, so that its visual (set 1.15 below it, in the
    // ball's units) comes to the pickup's centre.
    display.SetLocalPosition({0, -kPickupVisual.y * display.localScale().y, 0});
    if (auto* collider = display.GetComponent<CircleCollider2D>()) collider->SetEnabled(false);
    if (auto* ball = display.GetComponent<BallDefault>()) ball->SetEnabled(false);
    // A ball's trail follows it by distance: on a pickup it would streak every move of the field.
    if (Object* trail = display.GetChild(1)) trail->SetActive(false);
    if (Object* visual = display.GetChild(0)) {
      visual->SetLocalPosition(kPickupVisual);
      if (auto* anim = visual->GetComponent<SkeletonAnimation>()) {
        anim->state().SetAnimation(0, "Ball_off", false);
        anim->state().AddAnimation(0, "Idle", true, 0);
      }
    }
  }
  if (grow) StartSequenceByName("IncBlockScale", BlockScaleParams{&pickup, 1.0f, 1.0f});
  return pickup;
}

void BlockManager::CreateBlock02() {
  MakeBlock02(true);
}

Object& BlockManager::MakeBlock02(bool grow) {
  Object& block = scene().Instantiate(*block02Prefab, {0, 0, 0}, 45);
  block.SetParent(&object(), true);
  BlockDefault& rules = *block.GetComponent<BlockDefault>();
  rules.soundManagerSc = soundManagerSc;
  rules.touchContolSc = touchContolSc;
  if (grow) StartSequenceByName("IncBlockScale", BlockScaleParams{&block, 1.0f, 1.0f});
  rules.leftCount = 2 * shootCount;
  rules.leftCountText = block.GetChild(0)->GetChild(0)->GetComponent<Text>();
  rules.leftCountText->text = FormatN0(rules.leftCount);
  return block;
}

Object* BlockManager::RestoreFieldObject(const std::string& kind, Vec3 position, Vec3 scale,
                                         int hitPoints) {
  Object* o = nullptr;
  if (kind == "block") {
    o = &MakeBlock(position, false);
  } else if (kind == "pickup") {
    o = &MakePickup(position, false);
  } else if (kind == "special") {
    o = &MakeBlock02(false);
    o->SetPosition(position);
  }
  if (!o) return nullptr;
  if (BlockDefault* rules = o->GetComponent<BlockDefault>()) {
    rules->leftCount = hitPoints;
    rules->leftCountText->text = FormatN0(hitPoints);
  }
  o->SetLocalScale(scale);
  return o;
}

Seq BlockManager::MoveBlock(int i) {
  Ref<Object> child = object().GetChild(i);
  if (!Moving(child)) co_return;
  Vec3 start = child->position();
  for (int j = 0; j < kMoveSteps && !touchContolSc->isGameOver; ++j) {
    Object* o = Moving(child);
    if (!o) co_return;
    o->SetPosition(Lerp(start, start + Vec3{0, -kRow, 0}, static_cast<float>(j) * 0.1f));
    co_await WaitPhysicsStep{};
  }
  Object* o = Moving(child);
  if (!o || o->position().y >= kBottomLimit) co_return;
  if (o->CompareTag("BonusBall")) {
    ++touchContolSc->ballCount;
    touchContolSc->BallCountUpdate();
    scene().Destroy(o);
  } else {
    touchContolSc->GameOver();
    StopAllSequences();  // every other move, move-up and scale-in of the field, this one too
  }
}

Seq BlockManager::MoveUpBlock(int i) {
  // A move-up pressed while the turn's move down still runs (the item bar comes back in the step
  // that starts it) waits for the field to come to rest: rising from part-way through the move
  // would leave the field off the row grid, and the next line would land on the top row. The
  // moves down were started earlier, so they are resumed first in each step: the move-up sees
  // them finished in the very step the last one ends.
  while (RunningSequences("MoveBlock") > 0) co_await WaitPhysicsStep{};
  Ref<Object> child = object().GetChild(i);
  if (!Moving(child)) co_return;
  Vec3 start = child->position();
  for (int j = 0; j < kMoveSteps; ++j) {
    Object* o = Moving(child);
    if (!o) co_return;
    o->SetPosition(Lerp(start, start + Vec3{0, kRow, 0}, static_cast<float>(j) * 0.1f));
    co_await WaitPhysicsStep{};
  }
  if (Object* o = Moving(child); o && o->position().y > kTopLimit) scene().Destroy(o);
}

Seq BlockManager::IncBlockScale(BlockScaleParams parms) {
  for (int j = 0; j < kMoveSteps; ++j) {
    float f = static_cast<float>(j) * 0.1f;
    if (Object* target = parms.target.get()) target->SetLocalScale({parms.x * f, parms.y * f, 0});
    co_await WaitPhysicsStep{};
  }
}

void BlockManager::RigidBodySwitch(bool bl) {
  int count = object().childCount();
  for (int i = 0; i < count; ++i) {
    Object* child = object().GetChild(i);
    if (!child->CompareTag("Block")) continue;
    if (auto* box = child->GetComponent<BoxCollider2D>()) box->SetEnabled(bl);
  }
}

}  // namespace kubrelo
