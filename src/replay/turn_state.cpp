#include "replay/turn_state.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/ui/number_format.h"
#include "engine/ui/text.h"
#include "field/block_default.h"
#include "field/block_manager.h"
#include "game/ball_default.h"
#include "game/bottom_wall.h"
#include "game/key_aim.h"
#include "game/touch_contol.h"
#include "items/item_manager.h"
#include "menu/profile.h"
#include "menu/save.h"
#include "menu/save_json.h"
#include "replay/game_state.h"
#include "replay/playback.h"
#include "sound/sound_manager.h"

namespace kubrelo {

namespace {

using json = nlohmann::ordered_json;

template <class T>
T* FindComponent(Runtime& rt) {
  Scene* scene = rt.activeScene();
  return scene ? scene->FindComponent<T>() : nullptr;
}

const char* FieldKind(const Object& o) {
  if (o.tag() == "BonusBall") return "pickup";
  if (o.name() == "Block02(Clone)") return "special";
  return o.GetComponent<BlockDefault>() ? "block" : nullptr;
}

json V2(Vec2 v) {
  return json::array({v.x, v.y});
}
json V3(Vec3 v) {
  return json::array({v.x, v.y, v.z});
}
Vec2 ToV2(const json& j) {
  return {j.at(0).get<float>(), j.at(1).get<float>()};
}
Vec3 ToV3(const json& j) {
  return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()};
}

// Objects by their place in the scene's tree, depth first; a scene built again in the same
// order puts the same objects at the same places.
std::vector<Object*> TreeOrder(Scene& scene) {
  std::vector<Object*> order;
  scene.ForEachObject([&](Object& o) { order.push_back(&o); });
  return order;
}

// A collider: its object's place and which of the object's colliders it is.
int ColliderIndex(const Collider2D& c) {
  int n = 0;
  for (const auto& component : c.object().components()) {
    if (component.get() == &c) return n;
    if (dynamic_cast<const Collider2D*>(component.get())) ++n;
  }
  return -1;
}

Collider2D* ColliderAt(Object& o, int index) {
  int n = 0;
  for (const auto& component : o.components())
    if (auto* c = dynamic_cast<Collider2D*>(component.get()); c && n++ == index) return c;
  return nullptr;
}

bool Settled(const InputFrame& in) {
  return in.touches.empty() && !in.mouseDown && !in.mouseHeld && !in.mouseUp && in.keys.empty() &&
         in.keyStates.empty() && in.padStates.empty() && in.axes.empty();
}

}  // namespace

struct TurnState {
  struct Body {
    int object;
    PhysicsWorld::BodyState state;
    std::vector<std::array<int, 2>> touching;  // the other collider's key
  };
  struct FieldObject {
    const char* kind;
    Vec3 position, scale;
    int hitPoints;
    bool hit;
  };
  Time time;
  Runtime::PresentCounts presented;
  std::array<uint32_t, 4> random{};
  Save profile;
  int stage = 0, ballCount = 0, ballCleanUp = 0, gameOvers = 0, ballPower = 0;
  bool hint = false;
  Vec3 shootPos, firstPosition, firstScale;
  bool firstHit = false, firstHitBlock = false, firstLanded = false;
  Vec2 firstPush;
  std::vector<FieldObject> field;
  bool itemsUsed[5] = {};
  int hitBallCount = 0;
  double loopTime = 0;
  std::vector<float> layerVolumes;
  float keyAim = 90;
  uint32_t nextSerial = 0;
  std::vector<Body> bodies;
  std::vector<std::array<int, 3>> colliders;  // key and serial
  std::string digest;
};

std::shared_ptr<const TurnState> CaptureTurnState(Runtime& rt, TouchContol& controller, KeyAim* aim,
                                                  std::string* why) {
  auto fail = [why](const char* reason) {
    if (why) *why = reason;
    return nullptr;
  };
  Scene* scene = rt.activeScene();
  TouchContol* game = &controller;
  BlockManager* field = game->blockManagerSc.get();
  ItemManager* items = game->itemManagerSc.get();
  SoundManager* sound = game->soundManagerSc.get();
  Input* input = rt.Find<Input>();
  if (!scene || !field || !items || !sound || !input) return fail("not in a game");
  if (!PhysicsLayers::Of(rt).sweptBodies) return fail("Box2D moves the balls");
  if (!AtTurnBoundary(*game)) return fail("not between turns");
  if (scene->sequences().LiveCount() != 0) return fail("something still moves");
  if (game->swipeEnabled() || game->passMove() || game->popupOn() || game->isPierceActivate ||
      game->isBigBallActivate || game->isDoubleActivate || game->isReaimActivate)
    return fail("the turn has begun");
  if (Object* fake = game->fakeBallPrefab.get(); fake && fake->activeSelf())
    return fail("the aim is shown");
  if (rt.gameSpeed() != 1) return fail("fast-forward");
  if (!Settled(input->Frame())) return fail("input is held");
  Object* first = game->firstBallObj.get();
  Object* group = game->ballGroup.get();
  if (!first || !group || group->childCount() != 1 || group->GetChild(0) != first ||
      !first->activeSelf() || first->removalPending())
    return fail("balls are out");
  BallDefault* firstRules = first->GetComponent<BallDefault>();
  if (!firstRules) return fail("no first ball");

  auto s = std::make_shared<TurnState>();
  for (const auto& child : field->object().children()) {
    const char* kind = FieldKind(*child);
    if (!kind || child->removalPending()) return fail("the field is changing");
    Rigidbody2D* body = child->GetComponent<Rigidbody2D>();
    if (!body || body->bodyType() != RigidbodyType2D::Kinematic)
      return fail("a field object came loose");
    if (auto* box = child->GetComponent<BoxCollider2D>(); box && !box->enabled())
      return fail("the blocks are open");
    BlockDefault* block = child->GetComponent<BlockDefault>();
    s->field.push_back({kind, child->position(), child->localScale(), block ? block->leftCount : 0,
                        block && block->isBallCollision});
  }
  PhysicsWorld::State world;
  if (!scene->GetSystem<PhysicsWorld>().CaptureState(&world, why)) return nullptr;
  s->time = rt.time();
  s->presented = rt.presentCounts();
  s->presented.presentedFrames = rt.presentedFramesSoFar();
  s->random = rt.random().State();
  s->profile = Profile::CreateSaveGameObject();
  s->stage = field->shootCount;
  s->ballCount = game->ballCount;
  s->ballCleanUp = game->ballCleanUps();
  s->gameOvers = game->gameOvers;
  s->ballPower = game->ballPower;
  s->hint = game->hintShown();
  s->shootPos = game->shootPos;
  s->firstPosition = first->position();
  s->firstScale = first->localScale();
  s->firstHit = firstRules->isBallCollision;
  s->firstHitBlock = firstRules->isCollisionBlock;
  s->firstLanded = firstRules->landed();
  s->firstPush = firstRules->pendingPush();
  for (int k = 0; k < 5; ++k) s->itemsUsed[k] = items->used(k + 1);
  s->hitBallCount = sound->hitBallCount;
  s->loopTime = sound->loopTime;
  for (const Ref<AudioSource>& source : sound->bgmSourceList)
    s->layerVolumes.push_back(source ? source->volume : 0.0f);
  s->keyAim = aim ? aim->angle() : 90.0f;

  // Objects by place: the tree's order, looked up by address.
  std::vector<std::pair<const Object*, int>> place;
  scene->ForEachObject([&](Object& o) { place.emplace_back(&o, static_cast<int>(place.size())); });
  std::sort(place.begin(), place.end());
  auto placeOf = [&](const Object& o) {
    auto it = std::lower_bound(place.begin(), place.end(), std::make_pair(&o, -1));
    return it != place.end() && it->first == &o ? it->second : -1;
  };
  auto keyOf = [&](const Collider2D& c) {
    return std::array<int, 2>{placeOf(c.object()), ColliderIndex(c)};
  };
  s->nextSerial = world.nextSerial;
  for (PhysicsWorld::BodyState& b : world.bodies) {
    TurnState::Body body{placeOf(b.body->object()), std::move(b), {}};
    for (const PhysicsWorld::TouchState& touch : body.state.touching)
      body.touching.push_back(keyOf(*touch.other));
    body.state.body = nullptr;
    for (PhysicsWorld::TouchState& touch : body.state.touching) touch.other = nullptr;
    s->bodies.push_back(std::move(body));
  }
  for (const PhysicsWorld::ColliderState& c : world.colliders) {
    auto key = keyOf(*c.collider);
    s->colliders.push_back({key[0], key[1], static_cast<int>(c.serial)});
  }
  s->digest = SummariseGame(*game).digest;
  return s;
}

json TurnStateJson(const TurnState& s) {
  json j;
  j["time"] = {{"time", s.time.time},
               {"deltaTime", s.time.deltaTime},
               {"frameCount", s.time.frameCount},
               {"physicsStepCount", s.time.physicsStepCount},
               {"physicsTime", s.time.physicsTime}};
  j["presented"] = {s.presented.presentedFrames, s.presented.framesAt2x, s.presented.framesAt4x};
  j["random"] = {s.random[0], s.random[1], s.random[2], s.random[3]};
  j["profile"] = SaveToJson(s.profile).dump();
  j["stage"] = s.stage;
  j["ballCount"] = s.ballCount;
  j["ballCleanUp"] = s.ballCleanUp;
  j["gameOvers"] = s.gameOvers;
  j["ballPower"] = s.ballPower;
  j["hint"] = s.hint;
  j["shootPos"] = V3(s.shootPos);
  j["firstBall"] = {{"position", V3(s.firstPosition)}, {"scale", V3(s.firstScale)},
                    {"isBallCollision", s.firstHit},   {"isCollisionBlock", s.firstHitBlock},
                    {"landed", s.firstLanded},         {"push", V2(s.firstPush)}};
  json objects = json::array();
  for (const TurnState::FieldObject& o : s.field)
    objects.push_back({{"kind", o.kind},
                       {"position", V3(o.position)},
                       {"scale", V3(o.scale)},
                       {"hitPoints", o.hitPoints},
                       {"isBallCollision", o.hit}});
  j["field"] = objects;
  j["itemsUsed"] = {s.itemsUsed[0], s.itemsUsed[1], s.itemsUsed[2], s.itemsUsed[3], s.itemsUsed[4]};
  j["sound"] = {
      {"hitBallCount", s.hitBallCount}, {"loopTime", s.loopTime}, {"layerVolumes", s.layerVolumes}};
  j["keyAim"] = s.keyAim;
  json bodies = json::array();
  for (const TurnState::Body& b : s.bodies) {
    json touching = json::array();
    for (size_t i = 0; i < b.touching.size(); ++i)
      touching.push_back({json::array({b.touching[i][0], b.touching[i][1]}),
                          b.state.touching[i].trigger, b.state.touching[i].reported});
    bodies.push_back({{"object", b.object},
                      {"position", V2(b.state.position)},
                      {"angle", b.state.angle},
                      {"velocity", V2(b.state.velocity)},
                      {"angularVelocity", b.state.angularVelocity},
                      {"target", V2(b.state.target)},
                      {"targetAngle", b.state.targetAngle},
                      {"written", V2(b.state.written)},
                      {"writtenAngle", b.state.writtenAngle},
                      {"swept", b.state.swept},
                      {"touching", touching}});
  }
  json colliders = json::array();
  for (const auto& c : s.colliders)
    colliders.push_back({json::array({c[0], c[1]}), static_cast<uint32_t>(c[2])});
  j["physics"] = {{"nextSerial", s.nextSerial}, {"bodies", bodies}, {"colliders", colliders}};
  j["digest"] = s.digest;
  return j;
}

bool RebuildTurn(Runtime& rt, const json& j, std::string* error) {
  auto fail = [error](const std::string& reason) {
    if (error) *error = reason;
    return false;
  };
  Scene* scene = rt.activeScene();
  TouchContol* game = FindGame(rt);
  BlockManager* field = FindComponent<BlockManager>(rt);
  ItemManager* items = FindComponent<ItemManager>(rt);
  SoundManager* sound = FindComponent<SoundManager>(rt);
  KeyAim* aim = FindComponent<KeyAim>(rt);
  if (!scene || !game || !field || !items || !sound) return fail("no game scene");
  try {
    // The clocks, the counts and the field are read before anything is built.
    Time time = rt.time();
    const json& jt = j.at("time");
    time.time = jt.at("time").get<double>();
    time.deltaTime = jt.at("deltaTime").get<float>();
    time.frameCount = jt.at("frameCount").get<uint64_t>();
    time.physicsStepCount = jt.at("physicsStepCount").get<uint64_t>();
    time.physicsTime = jt.at("physicsTime").get<double>();
    Runtime::PresentCounts counts;
    counts.presentedFrames = j.at("presented").at(0).get<uint64_t>();
    counts.framesAt2x = j.at("presented").at(1).get<uint64_t>();
    counts.framesAt4x = j.at("presented").at(2).get<uint64_t>();
    std::array<uint32_t, 4> random{};
    for (size_t i = 0; i < 4; ++i) random[i] = j.at("random").at(i).get<uint32_t>();
    std::string profile = j.at("profile").get<std::string>();
    int stage = j.at("stage").get<int>();
    int ballCount = j.at("ballCount").get<int>();
    const json& jb = j.at("firstBall");
    struct FieldObject {
      std::string kind;
      Vec3 position, scale;
      int hitPoints;
      bool hit;
    };
    std::vector<FieldObject> objects;
    for (const json& o : j.at("field"))
      objects.push_back({o.at("kind").get<std::string>(), ToV3(o.at("position")),
                         ToV3(o.at("scale")), o.at("hitPoints").get<int>(),
                         o.at("isBallCollision").get<bool>()});
    for (const FieldObject& o : objects)
      if (o.kind != "block" && o.kind != "pickup" && o.kind != "special")
        return fail("an unknown field object");
    const json& physics = j.at("physics");
    std::string digest = j.at("digest").get<std::string>();

    // The Profile as the game had it then: the start-ups read the skin and the item stocks.
    std::string profileError;
    if (!AssignProfileJson(profile, &profileError)) return fail(profileError);
    scene->RunStartups();
    game->ContinueBetweenTurns(j.at("hint").get<bool>(), j.at("ballCleanUp").get<int>(),
                               j.at("gameOvers").get<int>(), j.at("ballPower").get<int>());
    field->shootCount = stage;
    if (Text* label = field->shootCountText.get()) label->text = FormatN0(stage);
    for (const FieldObject& o : objects) {
      Object* made = field->RestoreFieldObject(o.kind, o.position, o.scale, o.hitPoints);
      if (!made) return fail("a field object could not be made");
      if (BlockDefault* block = made->GetComponent<BlockDefault>()) block->isBallCollision = o.hit;
    }
    Object* first = game->firstBallObj.get();
    BallDefault* firstRules = first ? first->GetComponent<BallDefault>() : nullptr;
    if (!firstRules) return fail("no first ball");
    first->SetPosition(ToV3(jb.at("position")));
    first->SetLocalScale(ToV3(jb.at("scale")));
    firstRules->isBallCollision = jb.at("isBallCollision").get<bool>();
    firstRules->isCollisionBlock = jb.at("isCollisionBlock").get<bool>();
    firstRules->ContinueAs(jb.at("landed").get<bool>(), ToV2(jb.at("push")));
    game->shootPos = ToV3(j.at("shootPos"));
    game->ballCount = ballCount;
    game->BallCountUpdate();
    const json& used = j.at("itemsUsed");
    bool usedItems[5];
    for (size_t k = 0; k < 5; ++k) usedItems[k] = used.at(k).get<bool>();
    items->ContinueWithUsed(usedItems);
    const json& js = j.at("sound");
    sound->hitBallCount = js.at("hitBallCount").get<int>();
    sound->loopTime = js.at("loopTime").get<double>();
    const json& volumes = js.at("layerVolumes");
    for (size_t i = 0; i < sound->bgmSourceList.size() && i < volumes.size(); ++i)
      if (AudioSource* source = sound->bgmSourceList[i].get())
        source->volume = volumes.at(i).get<float>();
    if (aim) aim->SetAngle(j.at("keyAim").get<float>());
    // The objects just made start as they would have in the frame after they were made.
    scene->RunStartups();

    // The physics world as the game's was, object for object.
    std::vector<Object*> order = TreeOrder(*scene);
    auto objectAt = [&](const json& index) -> Object* {
      int i = index.get<int>();
      return i >= 0 && static_cast<size_t>(i) < order.size() ? order[static_cast<size_t>(i)]
                                                             : nullptr;
    };
    auto colliderAt = [&](const json& key) -> Collider2D* {
      Object* o = objectAt(key.at(0));
      return o ? ColliderAt(*o, key.at(1).get<int>()) : nullptr;
    };
    PhysicsWorld::State world;
    world.nextSerial = physics.at("nextSerial").get<uint32_t>();
    for (const json& b : physics.at("bodies")) {
      PhysicsWorld::BodyState bs;
      Object* o = objectAt(b.at("object"));
      bs.body = o ? o->GetComponent<Rigidbody2D>() : nullptr;
      if (!bs.body) return fail("a body of the snapshot has no object");
      bs.position = ToV2(b.at("position"));
      bs.angle = b.at("angle").get<float>();
      bs.velocity = ToV2(b.at("velocity"));
      bs.angularVelocity = b.at("angularVelocity").get<float>();
      bs.target = ToV2(b.at("target"));
      bs.targetAngle = b.at("targetAngle").get<float>();
      bs.written = ToV2(b.at("written"));
      bs.writtenAngle = b.at("writtenAngle").get<float>();
      bs.swept = b.at("swept").get<bool>();
      for (const json& touch : b.at("touching")) {
        Collider2D* other = colliderAt(touch.at(0));
        if (!other) return fail("a contact of the snapshot has no collider");
        bs.touching.push_back({other, touch.at(1).get<bool>(), touch.at(2).get<bool>()});
      }
      world.bodies.push_back(std::move(bs));
    }
    for (const json& c : physics.at("colliders")) {
      Collider2D* collider = colliderAt(c.at(0));
      if (!collider) return fail("a collider of the snapshot has no object");
      world.colliders.push_back({collider, c.at(1).get<uint32_t>()});
    }
    std::string why;
    if (!scene->GetSystem<PhysicsWorld>().RestoreState(world, &why)) return fail(why);

    if (!rt.random().SetState(random)) return fail("a random generator state of zero");
    rt.RestoreClocks(time, counts);
    rt.SetGameSpeed(1);
    // The sound goes on from the turn's time: the time between is neither mixed nor heard.
    if (AudioOutput* output = rt.Find<AudioOutput>())
      output->SkipFrames(output->FramesDue(time.time));
    if (SummariseGame(rt).digest != digest)
      return fail("the field built again differs from the snapshot's");
  } catch (const nlohmann::json::exception& e) {
    return fail(std::string("a malformed game state: ") + e.what());
  }
  return true;
}

}  // namespace kubrelo
