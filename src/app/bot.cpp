#include "app/bot.h"

#include <cmath>
#include <string>

#include "app/headless.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/widget_scripting.h"
#include "field/block_default.h"
#include "field/block_manager.h"
#include "game/touch_contol.h"

namespace kubrelo {

namespace {
constexpr int kCandidates = 7;        // preview casts compared per volley
constexpr float kCastRadius = 0.12f;  // about a ball's radius
constexpr float kCastDistance = 20.0f;
constexpr float kTopFace = 4.15f;  // the field's top wall
const Vec2 kDragStart{0, -3.0f};   // where the finger goes down, well below the cut-off
constexpr float kDragLength = 2.0f;
constexpr int kDragMoves = 3;
constexpr int kRestartDelayFrames = 60;  // the result panel is shown a second before the restart
constexpr float kPi = 3.14159265f;

/// How much a cast is worth: a block it meets counts the more the lower it stands (the lower
/// rows end the game first); after a wall, one bounce is followed at half the worth.
float CastWorth(PhysicsWorld& world, uint32_t mask, Vec2 from, Vec2 along, int bounces) {
  RaycastHit2D hit = world.CircleCast(from, kCastRadius, along, kCastDistance, mask);
  if (!hit) return 0;
  if (hit.collider->object().GetComponent<BlockDefault>()) return 10 + (kTopFace - hit.point.y);
  if (bounces == 0) return 0;
  Vec2 n = hit.normal;
  Vec2 reflected = along - n * (2 * (along.x * n.x + along.y * n.y));
  return 0.5f * CastWorth(world, mask, hit.centroid + n * 0.01f, reflected, bounces - 1);
}
}  // namespace

Bot::Bot(uint64_t seed, int games)
    : random_(seed * 0x9E3779B97F4A7C15ull + 0xB07), gamesWanted_(games) {}

TouchContol* Bot::FindController(Runtime& rt) {
  TouchContol* found = nullptr;
  if (Scene* scene = rt.activeScene())
    scene->ForEachObject([&](Object& o) {
      if (!found) found = o.GetComponent<TouchContol>();
    });
  return found;
}

Vec2 Bot::ChooseAim(Runtime& rt, TouchContol& controller) {
  Scene& scene = *rt.activeScene();
  PhysicsWorld& world = scene.GetSystem<PhysicsWorld>();
  uint32_t mask = PhysicsLayers::Of(rt).GetMask({"Block", "Block02", "Wall"});
  Vec2 from = controller.firstBallObj->position().xy();
  Vec2 best{0, 1};
  float bestWorth = -1;
  for (int i = 0; i < kCandidates; ++i) {
    // Upward enough for a direct aim: 16 to 164 degrees from the right.
    float angle = random_.Range(16.0f, 164.0f) * kPi / 180.0f;
    Vec2 along{std::cos(angle), std::sin(angle)};
    float worth = CastWorth(world, mask, from, along, 1);
    if (worth > bestWorth) {
      bestWorth = worth;
      best = along;
    }
  }
  return best;
}

void Bot::BeforeFrame(Runtime& rt) {
  // A new game is a fresh scene (often at the old one's address): the kept reference reads as
  // null once its scene is gone, and the controller is looked up again.
  if (!controller_) controller_ = FindController(rt);
  if (!controller_) return;
  TouchContol& c = *controller_;
  Input& input = *rt.Find<Input>();

  if (dragFrame_ >= 0) {  // finish a drag once begun, whatever happened meanwhile
    ++dragFrame_;
    if (dragFrame_ <= kDragMoves) {
      float t = static_cast<float>(dragFrame_) / kDragMoves;
      input.QueueMouseMove(ScriptWorldToScreen(rt, dragFrom_ + (dragTo_ - dragFrom_) * t));
    } else {
      input.QueueMouseButton(false, ScriptWorldToScreen(rt, dragTo_));
      dragFrame_ = -1;
      ++volleys_;
    }
    return;
  }

  if (!c.isGameOver) {
    gameOverSeen_ = false;
  } else {
    aimOpen_ = false;
    if (!gameOverSeen_) {
      gameOverSeen_ = true;
      gameOverFrames_ = 0;
      ++gamesFinished_;
      const BlockManager* field = c.blockManagerSc.get();
      rt.log().Write("bot: game " + std::to_string(gamesFinished_) + " over at stage " +
                     std::to_string(field ? field->shootCount : 0) + ", frame " +
                     std::to_string(rt.time().frameCount) + ", " + std::to_string(volleys_) +
                     " volleys so far");
    }
    if (gamesFinished_ < gamesWanted_ && ++gameOverFrames_ == kRestartDelayFrames) {
      if (Result<void> pressed = PressWidget(*rt.activeScene(), "RestartButton"); !pressed)
        rt.log().Write("bot: " + pressed.error());
    }
    return;
  }

  if (!c.AimingOpen()) {
    aimOpen_ = false;
    return;
  }
  if (!aimOpen_) {
    aimOpen_ = true;
    aimOpenedAt_ = rt.time().physicsStepCount;
  }
  if (rt.time().physicsStepCount < aimOpenedAt_ + kSettleSteps) return;

  Vec2 along = ChooseAim(rt, c);
  dragFrom_ = kDragStart;
  dragTo_ = kDragStart + along * kDragLength;
  input.QueueMouseButton(true, ScriptWorldToScreen(rt, dragFrom_));
  dragFrame_ = 0;
  aimOpen_ = false;
}

}  // namespace kubrelo
