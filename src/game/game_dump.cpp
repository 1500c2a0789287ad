/*
 * Builds JSON snapshots of the running game scene for the state dump, one function per registered
 * key. Each function looks its component up in the active scene when it runs, gives null if it
 * finds none, and otherwise copies out fields, getter results and the names of referenced objects.
 * Small helpers turn vectors into arrays and references into names. The json type keeps keys in
 * insertion order, so the order of the assignments is the order of the output.
 */
#include "game/game_dump.h"

#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/core/state_dump.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "field/block_default.h"
#include "field/block_manager.h"
#include "game/bottom_wall.h"
#include "game/touch_contol.h"
#include "items/item_manager.h"
#include "services/login_manager.h"
#include "sound/sound_manager.h"

namespace kubrelo {

namespace {

using json = nlohmann::ordered_json;

// The library stores numbers as double, so a float shows its widened value: 0.3f comes out as
// about 0.30000001.
json V(Vec2 v) {
  return json::array({v.x, v.y});
}
json V(Vec3 v) {
  return json::array({v.x, v.y, v.z});
}

template <class T>
json Name(const Ref<T>& ref) {
  // An unset reference becomes JSON null rather than an empty string, so it can't be confused with
  // an object whose name is empty.
  if (!ref) return nullptr;
  // An Object carries its own name, while a component is reported by the name of the object it
  // sits on. The choice must be made at compile time, because each type has to compile only its
  // own branch.
  if constexpr (std::is_same_v<T, Object>) {
    return ref->name();
  } else {
    return ref->object().name();
  }
}

template <class T>
T* FindInScene(Runtime& rt) {
  // Null covers both cases the callers must survive: no active scene, and a scene without such a
  // component.
  Scene* scene = rt.activeScene();
  return scene ? scene->FindComponent<T>() : nullptr;
}

const char* BodyTypeName(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Dynamic:
      return "dynamic";
    case RigidbodyType2D::Kinematic:
      return "kinematic";
    // Static shares the default, so the function returns a name for every value of the enum.
    default:
      return "static";
  }
}

json DumpTouchContol(Runtime& rt) {
  TouchContol* t = FindInScene<TouchContol>(rt);
  if (!t) return nullptr;
  json j;
  j["firstBallObj"] = Name(t->firstBallObj);
  j["ballCount"] = t->ballCount;
  j["shootPos"] = V(t->shootPos);
  // Both arms are wrapped in json to give the conditional one common type. A template is
  // identified by its path, where scene references use the object's name.
  j["ballPrefab"] = t->ballPrefab ? json(t->ballPrefab->path()) : json(nullptr);
  j["fakeBallPrefab"] = Name(t->fakeBallPrefab);
  j["increaseBallPrefab"] = Name(t->increaseBallPrefab);
  j["ballGroup"] = Name(t->ballGroup);
  j["bottomWallSc"] = Name(t->bottomWallSc);
  j["particlePrefab"] = Name(t->particlePrefab);
  j["blockManagerSc"] = Name(t->blockManagerSc);
  j["soundManagerSc"] = Name(t->soundManagerSc);
  j["itemManagerSc"] = Name(t->itemManagerSc);
  j["loginManagerSc"] = Name(t->loginManagerSc);
  // Either line may be null; the pointers are fetched once here and used again below for the
  // points and the texture offset.
  LineRenderer* guide = t->guideLine();
  LineRenderer* drag = t->dragLine();
  j["ballLine"] = guide ? json(guide->object().name()) : json(nullptr);
  j["touchLine"] = drag ? json(drag->object().name()) : json(nullptr);
  j["currency0Text"] = Name(t->currency0Text);
  j["currency1Text"] = Name(t->currency1Text);
  j["isButtonDown"] = t->isButtonDown;
  j["collisionBlockFailCount"] = t->collisionBlockFailCount;
  j["gStartCountText"] = Name(t->gStartCountText);
  // These three keys are spelled differently from the getters that fill them, as are
  // isSwipeEnable, isPassMove, isPopupOn and ballCleanUp further down; renaming a getter must
  // leave the key alone, or scripts reading the dump lose it.
  j["oriTouchPos"] = V(t->touchOrigin());
  j["direction"] = V(t->aimDirection());
  j["shootDirection"] = V(t->launchDirection());
  j["hitBallCount"] = t->hitBallCount;
  j["ballSpeedFactor"] = t->ballSpeedFactor;
  j["isSwipeEnable"] = t->swipeEnabled();
  j["ReaimAreaPrefab"] = Name(t->ReaimAreaPrefab);
  j["isGameStart"] = t->isGameStart;
  j["isPassMove"] = t->passMove();
  j["stickBallCount"] = t->stickBallCount;
  j["shootBallCount"] = t->shootBallCount;
  // Only the size is written. No list gives null and an empty list gives 0, so the two states stay
  // distinct.
  j["notFirstBallList"] = t->notFirstBallList ? json(t->notFirstBallList->size()) : json(nullptr);
  j["shootBallRemainText"] = Name(t->shootBallRemainText);
  j["remainBallText"] = Name(t->remainBallText);
  j["speedFactorText"] = Name(t->speedFactorText);
  j["skipButton"] = Name(t->skipButton);
  j["isPierceActivate"] = t->isPierceActivate;
  j["isBigBallActivate"] = t->isBigBallActivate;
  j["isDoubleActivate"] = t->isDoubleActivate;
  j["isReaimActivate"] = t->isReaimActivate;
  j["ballPower"] = t->ballPower;
  j["ResultPenalPrefab"] = Name(t->ResultPenalPrefab);
  j["result_LastStageText"] = Name(t->result_LastStageText);
  j["result_Currency0Text"] = Name(t->result_Currency0Text);
  j["result_Currency1Text"] = Name(t->result_Currency1Text);
  j["isGameOver"] = t->isGameOver;
  j["gReturnPenal1"] = Name(t->gReturnPenal1);
  j["gReturnPenal2"] = Name(t->gReturnPenal2);
  j["gReturnBtn"] = Name(t->gReturnBtn);
  j["isPopupOn"] = t->popupOn();
  j["ballCleanUp"] = t->ballCleanUps();
  // Not fields, but what a test of aiming looks at: the guide and drag lines' points.
  auto points = [](LineRenderer* line) {
    // A missing line yields an empty array, the same as a line with no points; the ballLine and
    // touchLine keys above tell the two apart, being null only for a missing line.
    json p = json::array();
    if (line)
      for (int i = 0; i < line->positionCount(); ++i) p.push_back(V(line->GetPosition(i)));
    return p;
  };
  j["ballLinePoints"] = points(guide);
  j["touchLinePoints"] = points(drag);
  j["ballLineTextureOffset"] = guide ? V(guide->material.mainTextureOffset) : json(nullptr);
  return j;
}

json DumpBlockManager(Runtime& rt) {
  BlockManager* b = FindInScene<BlockManager>(rt);
  if (!b) return nullptr;
  json j;
  j["blockPrefab"] = b->blockPrefab ? json(b->blockPrefab->path()) : json(nullptr);
  j["block02Prefab"] = b->block02Prefab ? json(b->block02Prefab->path()) : json(nullptr);
  j["bonusBallPrefab"] = b->bonusBallPrefab ? json(b->bonusBallPrefab->path()) : json(nullptr);
  j["shootCountText"] = Name(b->shootCountText);
  j["shootCount"] = b->shootCount;
  j["touchContolSc"] = Name(b->touchContolSc);
  j["soundManagerSc"] = Name(b->soundManagerSc);
  j["BlockHP"] = b->BlockHP();
  j["MaxBlockCount"] = b->MaxBlockCount();
  j["RandomNumFloat"] = b->RandomNumFloat();
  return j;
}

json DumpBalls(Runtime& rt) {
  TouchContol* t = FindInScene<TouchContol>(rt);
  // Null means there is no controller or no ball group; a group without balls gives an empty array
  // instead.
  if (!t || !t->ballGroup) return nullptr;
  json list = json::array();
  for (const auto& ball : t->ballGroup->children()) {
    Rigidbody2D* body = ball->GetComponent<Rigidbody2D>();
    // Each inner pair begins with a string, which makes the library build an object from the
    // braces, not a nested array. Inactive balls are not filtered out, hence the active key, and a
    // ball without a body has a null velocity.
    list.push_back({{"name", ball->name()},
                    {"position", V(ball->position())},
                    {"velocity", body ? V(body->velocity()) : json(nullptr)},
                    {"scale", V(ball->localScale())},
                    {"active", ball->activeSelf()}});
  }
  return list;
}

json DumpField(Runtime& rt) {
  BlockManager* b = FindInScene<BlockManager>(rt);
  if (!b) return nullptr;
  json list = json::array();
  // Lists whatever hangs directly under the block manager's object. A child without a BlockDefault
  // still gets an entry, with leftCount and label null, so the tag and name must be used to tell
  // what it is.
  for (const auto& child : b->object().children()) {
    BlockDefault* block = child->GetComponent<BlockDefault>();
    Rigidbody2D* body = child->GetComponent<Rigidbody2D>();
    // The label is reached through the block, so the two null checks are separate: a block may
    // have a count but no label.
    Text* label = block ? block->leftCountText.get() : nullptr;
    list.push_back({{"name", child->name()},
                    {"tag", child->tag()},
                    {"position", V(child->position())},
                    {"scale", V(child->localScale())},
                    {"leftCount", block ? json(block->leftCount) : json(nullptr)},
                    {"label", label ? json(label->text) : json(nullptr)},
                    {"bodyType", body ? json(BodyTypeName(body->bodyType())) : json(nullptr)}});
  }
  return list;
}

// The bottom wall holds the flag that opens aiming: a script can tell whether the next turn
// can be aimed.
json DumpBottomWall(Runtime& rt) {
  BottomWall* w = FindInScene<BottomWall>(rt);
  if (!w) return nullptr;
  return {{"isBallStickBottom", w->isBallStickBottom}, {"touchContolSc", Name(w->touchContolSc)}};
}

json DumpSound(Runtime& rt) {
  SoundManager* s = FindInScene<SoundManager>(rt);
  if (!s) return nullptr;
  json volumes = json::array();
  // An unset source is written as volume 0 and not skipped, so each position in the array still
  // matches its position in bgmSourceList.
  for (const Ref<AudioSource>& source : s->bgmSourceList)
    volumes.push_back(source ? source->volume : 0.0f);
  return {{"hitBallCount", s->hitBallCount}, {"loopTime", s->loopTime}, {"layerVolumes", volumes}};
}

}  // namespace

// Hands over the functions themselves; they look up the scene only when called with a runtime. The
// strings are the top-level keys that readers of the dump depend on.
void RegisterGameDump(StateDump& dump) {
  dump.Add("TouchContol", DumpTouchContol);
  dump.Add("BlockManager", DumpBlockManager);
  dump.Add("BottomWall", DumpBottomWall);
  dump.Add("balls", DumpBalls);
  dump.Add("field", DumpField);
  dump.Add("SoundManager", DumpSound);
}

}  // namespace kubrelo
