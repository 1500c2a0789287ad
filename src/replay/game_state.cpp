/*
 * Describes the running game in two forms: a short summary with a digest, for comparing states
 * cheaply, and a detailed JSON object. Both look up the game and its field in the active scene on
 * each call and report no game if either is missing. Both walk the field's children in their
 * stored order, so the same objects in another order give a different digest.
 */
#include "replay/game_state.h"

#include <bit>
#include <cstdio>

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
  void Add(uint64_t v) {
    // Bytes are taken from lowest to highest by shifting, so the result does not depend on the
    // machine's byte order.
    for (int i = 0; i < 8; ++i) {
      hash_ ^= (v >> (8 * i)) & 0xff;
      hash_ *= 0x100000001b3ull;
    }
  }
  // Hashing the bits makes even the smallest difference count; 0.0 and -0.0 give different
  // digests.
  void Add(float f) { Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(f))); }
  void Add(const std::string& s) {
    // The length goes in first so that neighbouring strings cannot run together: "ab" then "c"
    // differs from "a" then "bc".
    Add(static_cast<uint64_t>(s.size()));
    for (char c : s) {
      hash_ ^= static_cast<uint8_t>(c);
      hash_ *= 0x100000001b3ull;
    }
  }
  std::string Hex() const {
    // Sixteen digits and the terminator; the format pads with zeros, so the text has a fixed
    // length.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
  }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

const char* KindOf(const Object& o) {
  if (o.tag() == "BonusBall") return "pickup";
  // Tested before the component, so an object with this name is reported as special even if it
  // also has a BlockDefault.
  if (o.name() == "Block02(Clone)") return "special";
  return o.GetComponent<BlockDefault>() ? "block" : "other";
}

json V(Vec3 v) { return json::array({v.x, v.y, v.z}); }

}  // namespace

TouchContol* FindGame(Runtime& rt) { return FindComponent<TouchContol>(rt); }

bool VolleyRunning(TouchContol& game) { return game.RunningSequences("ShootBall") > 0; }

bool AtTurnBoundary(TouchContol& game) {
  // The pointer tests come before bottomWallSc is followed, so a scene that is not fully set up
  // gives false.
  return game.isGameStart && !game.isGameOver && game.firstBallObj && game.bottomWallSc &&
         game.bottomWallSc->isBallStickBottom && !VolleyRunning(game);
}

GameSummary SummariseGame(Runtime& rt) {
  GameSummary s;
  TouchContol* game = FindGame(rt);
  BlockManager* field = FindComponent<BlockManager>(rt);
  if (!game || !field) return s;
  s.inGame = true;
  s.stage = field->shootCount;
  s.ballCount = game->ballCount;
  s.gameOver = game->isGameOver;
  s.reward = game->isGameOver ? game->CalcReward() : 0;
  Digest d;
  // Widening through int64_t keeps the sign, so -1 becomes 64 set bits.
  d.Add(static_cast<uint64_t>(static_cast<int64_t>(s.stage)));
  d.Add(static_cast<uint64_t>(static_cast<int64_t>(s.ballCount)));
  d.Add(static_cast<uint64_t>(s.gameOver));
  for (const auto& child : field->object().children()) {
    d.Add(std::string(KindOf(*child)));
    Vec3 p = child->position(), sc = child->localScale();
    // Only x and y enter the digest; a change in z shows in the JSON form alone.
    for (float f : {p.x, p.y, sc.x, sc.y}) d.Add(f);
    BlockDefault* block = child->GetComponent<BlockDefault>();
    // Children without a block add -1, so each child contributes the same sequence of values.
    d.Add(static_cast<uint64_t>(static_cast<int64_t>(block ? block->leftCount : -1)));
  }
  s.digest = d.Hex();
  return s;
}

json GameStateJson(Runtime& rt) {
  TouchContol* game = FindGame(rt);
  BlockManager* field = FindComponent<BlockManager>(rt);
  if (!game || !field) return nullptr;
  json j;
  j["stage"] = field->shootCount;
  j["ballCount"] = game->ballCount;
  // Until there is a first ball, the stored shooting position stands in for it.
  j["launchPoint"] = V(game->firstBallObj ? game->firstBallObj->position() : game->shootPos);
  json objects = json::array();
  for (const auto& child : field->object().children()) {
    BlockDefault* block = child->GetComponent<BlockDefault>();
    objects.push_back({{"kind", KindOf(*child)},
                       {"position", V(child->position())},
                       {"scale", V(child->localScale())},
                       {"hitPoints", block ? json(block->leftCount) : json(nullptr)}});
  }
  j["field"] = objects;
  if (ItemManager* items = FindComponent<ItemManager>(rt))
    j["itemsUsed"] = {items->used(1), items->used(2), items->used(3), items->used(4), items->used(5)};
  j["effects"] = {{"pierce", game->isPierceActivate},
                  {"bigBall", game->isBigBallActivate},
                  {"double", game->isDoubleActivate},
                  {"reaim", game->isReaimActivate}};
  auto state = rt.random().State();
  // The generator's state shows whether two runs that look alike will also draw the same numbers
  // from here on.
  j["random"] = {state[0], state[1], state[2], state[3]};
  if (SoundManager* sound = FindComponent<SoundManager>(rt)) {
    json volumes = json::array();
    // An empty reference is written as 0 and not skipped, so positions still match bgmSourceList.
    for (const Ref<AudioSource>& source : sound->bgmSourceList) volumes.push_back(source ? source->volume : 0.0f);
    j["sound"] = {{"hitBallCount", sound->hitBallCount}, {"layerVolumes", volumes}};
  }
  j["volley"] = VolleyRunning(*game);
  return j;
}

}  // namespace kubrelo
