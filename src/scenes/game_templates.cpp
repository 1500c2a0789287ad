#include "scenes/game_templates.h"

#include <string>

#include "engine/anim/skeleton_animation.h"
#include "engine/anim/skeleton_data.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/picture.h"
#include "engine/render/skeleton_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "field/block_default.h"
#include "field/block_look.h"
#include "field/bonus_ball.h"
#include "fx/anim_control_destroy.h"
#include "fx/particle_sort_layer.h"
#include "game/ball_default.h"
#include "game/ball_scale.h"
#include "items/item_manager.h"
#include "menu/menu_manager.h"
#include "scenes/game_tuning.h"
#include "scenes/project_settings.h"

namespace kubrelo {

namespace {

void BuildBall(Object& root, int skin) {
  Scene& scene = root.scene();
  Runtime& rt = scene.runtime();
  root.SetTag("Ball");
  root.SetLayer(layers::kBall);
  root.SetLocalScale({kBallScale, kBallScale, 1});

  Rigidbody2D& body = root.AddComponent<Rigidbody2D>();
  body.SetGravityScale(tuning::kBallGravityScale);
  body.SetMass(tuning::kBallMass);
  body.SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
  body.SetConstraints(RigidbodyConstraints2D::FreezeRotation);
  CircleCollider2D& circle = root.AddComponent<CircleCollider2D>();
  circle.SetRadius(tuning::kBallLocalRadius);
  circle.SetBounciness(tuning::kBallBounciness);
  circle.SetFriction(tuning::kBallFriction);
  circle.SetBounceThreshold(0);  // shallow hits keep their bounce: no ball slides along a wall
  root.AddComponent<BallDefault>();

  // Child 0: the animated visual. The rig is drawn at the ball's size in world units, so the
  // visual undoes the ball's own scale.
  Object& visual = scene.CreateObject("Visual", &root);
  float unscale = 1.0f / kBallScale;
  visual.SetLocalScale({unscale, unscale, 1});
  auto data = rt.resources().Load<SkeletonData>("Balls/Ball_" + std::to_string(skin));
  visual.AddComponent<SkeletonAnimation>(data);
  visual.AddComponent<SkeletonRenderer>().sortingLayerName = "Balls";

  // Child 1: the trail, a ribbon in the skin's own colour left behind in the world, tapering
  // and fading to nothing. The particles only carry the ribbon's points: they are invisible
  // themselves (drawing hundreds of balls' worth of dots cost far more than the ribbons).
  Object& trailObj = scene.CreateObject("Trail", &root);
  ParticleSystem& trail = trailObj.AddComponent<ParticleSystem>();
  trail.sortingLayerName = "Field";
  trail.main.looping = true;
  trail.main.startLifetime = 0.1f;
  trail.main.startSpeed = 0;
  trail.main.startSize = 0.2f;
  trail.main.startColor = {1, 1, 1, 0};
  trail.main.simulationSpace = ParticleSimulationSpace::World;
  trail.main.maxParticles = 24;
  trail.emission.rateOverTime = 0;
  trail.emission.rateOverDistance = 5;
  trail.sizeOverLifetime.enabled = true;
  trail.sizeOverLifetime.size = {1, 0.3f};
  trail.trails.enabled = true;
  trail.trails.mode = ParticleTrailMode::Ribbon;
  Color accent = data ? data->accentColor : Color{1, 1, 1, 1};
  trail.trails.colorOverTrail = {accent.r, accent.g, accent.b, 0.7f};
  trail.trails.alphaOverTrail = {1, 0};
  trail.trails.widthOverTrail = {1, 0};
  trail.trails.inheritParticleColor = false;
}

/// The hit-point label: the first child of the block's first child, upright whatever the
/// block's own scale and turn.
Text& AddBlockLabel(Scene& scene, Object& visual, float turn) {
  Object& label = scene.CreateObject("Label", &visual);
  RectTransform& rect = UiRect(label);
  rect.sizeDelta = {0.95f, 0.6f};
  label.SetLocalRotation(-turn);
  Text& text = label.AddComponent<Text>();
  text.fontSize = 0.36f;
  text.fontStyle = FontStyle::Bold;
  text.alignment = TextAnchor::MiddleCenter;
  text.wrap = false;
  text.sortingLayerName = "Field";
  text.sortingOrder = 2;
  return text;
}

/// A sprite of the field on its object: a picture at a size in world units.
SpriteRenderer& AddFieldSprite(Object& o, const char* picture, Vec2 size, int order = 0) {
  SpriteRenderer& sprite = o.AddComponent<SpriteRenderer>();
  sprite.sprite = LoadPicture(o.scene().runtime().resources(), picture);
  sprite.size = size;
  sprite.sortingLayerName = "Field";
  sprite.sortingOrder = order;
  return sprite;
}

/// Every field object: tagged, on its physics layer, at scale 0 (it grows in), on a kinematic
/// body that the field's moves carry.
Rigidbody2D& AddFieldBody(Object& root, const char* tag, int layer) {
  root.SetTag(tag);
  root.SetLayer(layer);
  root.SetLocalScale({0, 0, 0});
  Rigidbody2D& body = root.AddComponent<Rigidbody2D>();
  body.SetBodyType(RigidbodyType2D::Kinematic);
  body.SetGravityScale(0);
  return body;
}

void BuildBlock(Object& root) {
  Scene& scene = root.scene();
  AddFieldBody(root, "Block", layers::kBlock)
      .SetConstraints(RigidbodyConstraints2D::FreezeRotation);
  BoxCollider2D& box = root.AddComponent<BoxCollider2D>();
  box.SetSize({tuning::kBlockColliderInset, tuning::kBlockColliderInset});
  box.SetFriction(0);
  root.AddComponent<BlockDefault>();

  Object& visual = scene.CreateObject("Visual", &root);
  AddFieldSprite(visual, "Blocks/Block", {1, 1});
  // The label comes first among the visual's children: the field looks it up there.
  Text& label = AddBlockLabel(scene, visual, 0);
  // The label sits on a block squashed to 0.75 high: give the letters their shape back.
  label.object().SetLocalScale({1, 1 / 0.75f, 1});
  Object& shine = scene.CreateObject("Shine", &visual);
  AddFieldSprite(shine, "Blocks/Block_shine", {1, 1}, 1);
  visual.AddComponent<BlockLook>();

  Object& pierce = scene.CreateObject("PierceTrigger", &root);
  pierce.SetLayer(layers::kPierce);
  BoxCollider2D& trigger = pierce.AddComponent<BoxCollider2D>();
  trigger.SetSize({tuning::kPierceTriggerSize, tuning::kPierceTriggerSize});
  trigger.SetIsTrigger(true);
  pierce.AddComponent<PierceDetect>();
}

void BuildBlock02(Object& root) {
  Scene& scene = root.scene();
  AddFieldBody(root, "Block", layers::kBlock02)
      .SetConstraints(RigidbodyConstraints2D::FreezeRotation);
  // A square turned 45 degrees by the field is the diamond: its diagonal spans one cell.
  BoxCollider2D& box = root.AddComponent<BoxCollider2D>();
  box.SetSize({0.7f, 0.7f});
  box.SetFriction(0);
  root.AddComponent<BlockDefault>();

  Object& visual = scene.CreateObject("Visual", &root);
  AddFieldSprite(visual, "Blocks/Block02", {0.72f, 0.72f});
  AddBlockLabel(scene, visual, 45);
  visual.AddComponent<BlockLook>(false);
}

void BuildBonusBall(Object& root) {
  Scene& scene = root.scene();
  AddFieldBody(root, "BonusBall", layers::kBonusBall);
  CircleCollider2D& circle = root.AddComponent<CircleCollider2D>();
  circle.SetRadius(tuning::kPickupRadius);
  circle.SetIsTrigger(true);
  root.AddComponent<BonusBall>();

  Object& ring = scene.CreateObject("Ring", &root);
  AddFieldSprite(ring, "Pickup/BonusBall", {0.7f, 0.7f});
  ring.AddComponent<PickupSpin>();
}

/// A one-shot burst of particles that removes its object when the last particle is gone.
ParticleSystem& Burst(Object& root, const std::string& picture, int count, float lifetime,
                      FloatRange speed, FloatRange size, Color from, Color to) {
  ParticleSystem& ps = root.AddComponent<ParticleSystem>();
  ps.texture = LoadPicture(root.scene().runtime().resources(), picture);
  ps.main.looping = false;
  ps.main.duration = lifetime;
  ps.main.startLifetime = {lifetime * 0.6f, lifetime};
  ps.main.startSpeed = speed;
  ps.main.startSize = size;
  ps.main.simulationSpace = ParticleSimulationSpace::World;
  ps.main.stopAction = ParticleStopAction::Destroy;
  ps.emission.rateOverTime = 0;
  ps.emission.bursts = {ParticleBurst{0, count, 1, 0.01f}};
  ps.shape.shape = ParticleShape::Circle;
  ps.shape.radius = 0.05f;
  ps.colorOverLifetime.enabled = true;
  ps.colorOverLifetime.color = Gradient::Between(from, to);
  ps.sizeOverLifetime.enabled = true;
  ps.sizeOverLifetime.size = {1, 0.1f};
  return ps;
}

// --- Effect lifetimes and layers --------------------------------------------------------------
// Every effect draws over the blocks and balls (ParticleSortLayer puts it on "Foreground").
// Effects whose particles all live less than 0.3 s remove themselves after 0.3 s
// (AnimControl_Destroy), one timer owning the removal; the broken block's shards live longer
// and keep the particle system's own removal when the last one is gone.
void ShortEffect(Object& root) {
  root.GetComponent<ParticleSystem>()->main.stopAction = ParticleStopAction::None;
  root.AddComponent<AnimControl_Destroy>();
}

}  // namespace

void RegisterGameTemplates(Runtime& runtime) {
  Resources& r = runtime.resources();
  for (int skin = 1; skin <= 25; ++skin)
    r.AddTemplate("Prefabs/Balls/Ball_" + std::to_string(skin),
                  [skin](Object& root) { BuildBall(root, skin); });
  r.AddTemplate("Prefabs/Block", BuildBlock);
  r.AddTemplate("Prefabs/Block02", BuildBlock02);
  r.AddTemplate("Prefabs/BonusBall", BuildBonusBall);
  // A spark where a ball strikes a block: a few quick embers.
  r.AddTemplate("Particles/Ember", [](Object& root) {
    Burst(root, "Particles/Ember", 5, 0.25f, {1.5f, 3.5f}, {0.05f, 0.1f}, {1, 0.9f, 0.6f, 1},
          {1, 0.5f, 0.2f, 0});
    root.AddComponent<ParticleSortLayer>();
    ShortEffect(root);
  });
  // A broken block: shards flying out and fading.
  r.AddTemplate("Particles/Ef_block", [](Object& root) {
    Burst(root, "Particles/Ef_block", 18, 0.45f, {1.5f, 4.5f}, {0.08f, 0.18f}, {1, 1, 1, 1},
          {0.6f, 0.8f, 1, 0});
    root.AddComponent<ParticleSortLayer>();
    // A soft crack with the burst, at the player's effect volume; it goes with the burst.
    AudioSource& crack = root.AddComponent<AudioSource>();
    crack.clip = root.scene().runtime().resources().Load<AudioClip>("Sounds/FX/Break");
    crack.volume = 0.6f * MenuManager::fxVol;
    crack.playOnAwake = true;
  });
  // A soft puff where a ball lands or is fired.
  r.AddTemplate("Particles/Ef_ball", [](Object& root) {
    Burst(root, "Particles/Ef_ball", 8, 0.3f, {0.4f, 1.2f}, {0.1f, 0.2f}, {0.8f, 0.9f, 1, 0.8f},
          {0.8f, 0.9f, 1, 0});
    root.AddComponent<ParticleSortLayer>();
    ShortEffect(root);
  });
}

}  // namespace kubrelo
