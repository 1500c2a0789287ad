/*
 * Reads a game's controller and the objects it links to into two forms: a short GameSummary with a
 * digest, and a GameStateValues copy that can be turned into JSON. Both visit the children of the
 * block manager's object in order and classify them with KindOf. CaptureGameState reads the live
 * objects, while the JSON step needs only the copy, so later changes in the game do not reach it.
 * Without a block manager the summary keeps its defaults and the capture is null.
 */
#include "replay/game_state.h"

#include <array>
#include <bit>
#include <cstdio>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "field/block_default.h"
#include "field/block_manager.h"
#include "game/bottom_wall.h"
#include "game/touch_contol.h"
#include "items/item_manager.h"
#include "sound/sound_manager.h"

namespace kubrelo {

namespace {

using json = nlohmann::ordered_json;

template <class T>
T* FindComponent(Runtime& rt) {
  Scene* scene = rt.activeScene();
  return scene ? scene->FindComponent<T>() : nullptr;
}

// FNV-1a over the exact bits of what the digest covers.
class Digest {
 public:
  // Takes the value byte by byte from the lowest, so the result does not depend on the machine's
  // byte order.
  void Add(uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      hash_ ^= (v >> (8 * i)) & 0xff;
      hash_ *= 0x100000001b3ull;
    }
  }
  // Works on the bits, so 0.0 and -0.0 give different digests although they compare equal.
  void Add(float f) { Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(f))); }
  void Add(const std::string& s) {
    // The length goes in first, so that "ab" followed by "c" differs from "a" followed by "bc".
    Add(static_cast<uint64_t>(s.size()));
    for (char c : s) {
      hash_ ^= static_cast<uint8_t>(c);
      hash_ *= 0x100000001b3ull;
    }
  }
  std::string Hex() const {
    // Sixteen zero-padded digits and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
  }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

// The order of the tests decides: an object with the pickup tag is a pickup even if it also has a
// BlockDefault. The results are string literals, so a captured kind stays valid after its object
// is destroyed.
const char* KindOf(const Object& o) {
  if (o.tag() == "BonusBall") return "pickup";
  if (o.name() == "Block02(Clone)") return "special";
  return o.GetComponent<BlockDefault>() ? "block" : "other";
}

json V(Vec3 v) {
  return json::array({v.x, v.y, v.z});
}

}  // namespace

TouchContol* FindGame(Runtime& rt) {
  return FindComponent<TouchContol>(rt);
}

bool VolleyRunning(TouchContol& game) {
  return game.RunningSequences("ShootBall") > 0;
}

bool AtTurnBoundary(TouchContol& game) {
  // The pointers are tested before bottomWallSc is followed, so a game that is not fully linked is
  // simply not at a boundary.
  return game.isGameStart && !game.isGameOver && game.firstBallObj && game.bottomWallSc &&
         game.bottomWallSc->isBallStickBottom && !VolleyRunning(game);
}

GameSummary SummariseGame(Runtime& rt) {
  TouchContol* game = FindGame(rt);
  return game ? SummariseGame(*game) : GameSummary{};
}

GameSummary SummariseGame(TouchContol& game) {
  GameSummary s;
  BlockManager* field = game.blockManagerSc.get();
  if (!field) return s;
  s.inGame = true;
  s.stage = field->shootCount;
  s.ballCount = game.ballCount;
  s.gameOver = game.isGameOver;
  // The reward is not added to the digest below.
  s.reward = game.isGameOver ? game.CalcReward() : 0;
  Digest d;
  // What is added and in which order defines the digest, so a change here makes digests recorded
  // earlier stop matching. The casts widen with the sign, turning -1 into 64 set bits, and also
  // choose the overload, since a plain int would fit uint64_t and float equally well.
  d.Add(static_cast<uint64_t>(static_cast<int64_t>(s.stage)));
  d.Add(static_cast<uint64_t>(static_cast<int64_t>(s.ballCount)));
  d.Add(static_cast<uint64_t>(s.gameOver));
  for (const auto& child : field->object().children()) {
    d.Add(std::string(KindOf(*child)));
    Vec3 p = child->position(), sc = child->localScale();
    // Only x and y count; a difference in z alone does not change the digest.
    for (float f : {p.x, p.y, sc.x, sc.y}) d.Add(f);
    BlockDefault* block = child->GetComponent<BlockDefault>();
    // Objects that are not blocks add -1, which tells them apart from a block with 0 left.
    d.Add(static_cast<uint64_t>(static_cast<int64_t>(block ? block->leftCount : -1)));
  }
  s.digest = d.Hex();
  return s;
}

struct GameStateValues {
  struct FieldObject {
    const char* kind;
    Vec3 position, scale;
    bool block;
    int hitPoints;
  };
  int stage = 0, ballCount = 0;
  Vec3 launchPoint;
  std::vector<FieldObject> field;
  bool haveItems = false, itemsUsed[5] = {};
  bool pierce = false, bigBall = false, doubled = false, reaim = false;
  std::array<uint32_t, 4> random{};
  bool haveSound = false;
  int hitBallCount = 0;
  std::vector<float> layerVolumes;
  bool volley = false;
};

std::shared_ptr<const GameStateValues> CaptureGameState(Runtime& rt, TouchContol& game) {
  BlockManager* field = game.blockManagerSc.get();
  if (!field) return nullptr;
  auto v = std::make_shared<GameStateValues>();
  v->stage = field->shootCount;
  v->ballCount = game.ballCount;
  // Without a first ball, the controller's shootPos stands in for the launch point.
  v->launchPoint = game.firstBallObj ? game.firstBallObj->position() : game.shootPos;
  for (const auto& child : field->object().children()) {
    BlockDefault* block = child->GetComponent<BlockDefault>();
    // The flag keeps a block with 0 left apart from an object that is no block; GameStateJson
    // writes 0 for the one and null for the other.
    v->field.push_back({KindOf(*child), child->position(), child->localScale(), block != nullptr,
                        block ? block->leftCount : 0});
  }
  if (ItemManager* items = game.itemManagerSc.get()) {
    v->haveItems = true;
    // used() takes item numbers from 1, so slot 0 holds item 1.
    for (int k = 0; k < 5; ++k) v->itemsUsed[k] = items->used(k + 1);
  }
  v->pierce = game.isPierceActivate;
  v->bigBall = game.isBigBallActivate;
  v->doubled = game.isDoubleActivate;
  v->reaim = game.isReaimActivate;
  v->random = rt.random().State();
  if (SoundManager* sound = game.soundManagerSc.get()) {
    v->haveSound = true;
    v->hitBallCount = sound->hitBallCount;
    for (const Ref<AudioSource>& source : sound->bgmSourceList)
      v->layerVolumes.push_back(source ? source->volume : 0.0f);
  }
  v->volley = VolleyRunning(game);
  return v;
}

json GameStateJson(const GameStateValues& v) {
  json j;
  j["stage"] = v.stage;
  j["ballCount"] = v.ballCount;
  j["launchPoint"] = V(v.launchPoint);
  json objects = json::array();
  for (const GameStateValues::FieldObject& o : v.field)
    objects.push_back({{"kind", o.kind},
                       {"position", V(o.position)},
                       {"scale", V(o.scale)},
                       {"hitPoints", o.block ? json(o.hitPoints) : json(nullptr)}});
  j["field"] = objects;
  // Without an item manager the key is left out, so a reader can tell that from five zeros;
  // "sound" is treated the same way.
  if (v.haveItems)
    j["itemsUsed"] = {v.itemsUsed[0], v.itemsUsed[1], v.itemsUsed[2], v.itemsUsed[3],
                      v.itemsUsed[4]};
  j["effects"] = {
      {"pierce", v.pierce}, {"bigBall", v.bigBall}, {"double", v.doubled}, {"reaim", v.reaim}};
  j["random"] = {v.random[0], v.random[1], v.random[2], v.random[3]};
  if (v.haveSound)
    j["sound"] = {{"hitBallCount", v.hitBallCount}, {"layerVolumes", v.layerVolumes}};
  j["volley"] = v.volley;
  return j;
}

json GameStateJson(Runtime& rt) {
  TouchContol* game = FindGame(rt);
  // Null covers both no game in the scene and a game without a block manager.
  auto values = game ? CaptureGameState(rt, *game) : nullptr;
  return values ? GameStateJson(*values) : json(nullptr);
}

}  // namespace kubrelo
