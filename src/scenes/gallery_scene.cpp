#include "scenes/gallery_scene.h"

#include <string>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/render/picture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/number_format.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "field/block_default.h"
#include "fx/anim_sequence_player.h"
#include "scenes/game_tuning.h"
#include "scenes/project_settings.h"

namespace kubrelo {

namespace {

/// Makes a copy of an effect template at its place every so often, so the effects keep playing.
class EffectLoop : public Component {
 public:
  explicit EffectLoop(std::string path) : path_(std::move(path)) {}
  void Start() override { StartSequence("Loop", Loop()); }

 private:
  Seq Loop() {
    for (;;) {
      if (const Template* t = runtime().resources().LoadTemplate(path_))
        scene().Instantiate(*t, object().position());
      co_await WaitSeconds{0.2f};
    }
  }
  std::string path_;
};

void Caption(Scene& scene, const std::string& text, Vec2 at, float size = 0.22f) {
  Object& o = scene.CreateObject("Caption", nullptr);
  o.SetPosition({at.x, at.y, 0});
  UiRect(o).sizeDelta = {6.5f, size * 1.6f};
  Text& t = o.AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.alignment = TextAnchor::MiddleCenter;
  t.wrap = false;
  t.sortingLayerName = "Foreground";
}

/// Takes a template copy out of the physics: it is only shown here.
void Still(Object& o) {
  if (auto* body = o.GetComponent<Rigidbody2D>()) body->SetBodyType(RigidbodyType2D::Static);
  if (auto* circle = o.GetComponent<CircleCollider2D>()) circle->SetEnabled(false);
  if (auto* box = o.GetComponent<BoxCollider2D>()) box->SetEnabled(false);
}

void BuildGallery(Scene& scene) {
  Runtime& rt = scene.runtime();
  Resources& res = rt.resources();
  MakeGameCamera(scene, {0.07f, 0.08f, 0.14f, 1});

  Caption(scene, "Kubrelo: ball skins", {0, 5.75f}, 0.26f);
  for (int skin = 1; skin <= 25; ++skin) {
    int col = (skin - 1) % 5, row = (skin - 1) / 5;
    Vec3 at{-2.4f + 1.2f * static_cast<float>(col), 5.05f - 0.95f * static_cast<float>(row), 0};
    const Template* t = res.LoadTemplate("Prefabs/Balls/Ball_" + std::to_string(skin));
    if (!t) continue;
    Object& ball = scene.Instantiate(*t, at);
    Still(ball);
    ball.SetLocalScale({0.75f, 0.75f, 1});
    // Each skin shows its animations once in turn: off, on, the charged loop, idle.
    if (Object* visual = ball.GetChild(0); visual && visual->GetComponent<SkeletonAnimation>()) {
      Anim_Control_Test& player = visual->AddComponent<Anim_Control_Test>();
      player.firstState = "Ball_off";
      player.stateArray = {"Ball_on", "loop", "Idle"};
    }
  }

  Caption(scene, "shop icons", {0, 0.55f});
  for (int skin = 1; skin <= 25; ++skin) {
    int col = (skin - 1) % 10, row = (skin - 1) / 10;
    Object& icon = scene.CreateObject("Icon" + std::to_string(skin));
    icon.SetPosition(
        {-2.925f + 0.65f * static_cast<float>(col), 0.05f - 0.65f * static_cast<float>(row), 0});
    SpriteRenderer& s = icon.AddComponent<SpriteRenderer>();
    s.sprite = LoadPicture(res, "Icon/C_icon_" + std::to_string(skin));
    s.size = {0.6f, 0.6f};
  }

  Caption(scene, "blocks by hit points, the special block, the pickup", {0, -1.75f});
  const int hitPoints[] = {1, 5, 15, 40, 100, 250, 600, 1500};
  for (int i = 0; i < 8; ++i) {
    Vec3 at{-2.975f + 0.85f * static_cast<float>(i), -2.35f, 0};
    Object& block = scene.Instantiate(*res.LoadTemplate("Prefabs/Block"), at);
    Still(block);
    block.SetLocalScale({0.8f, 0.6f, 0});
    if (auto* rules = block.GetComponent<BlockDefault>()) {
      rules->leftCount = hitPoints[i];
      if (auto* label = block.GetChild(0)->GetChild(0)->GetComponent<Text>())
        label->text = FormatN0(hitPoints[i]);
    }
  }
  Object& special = scene.Instantiate(*res.LoadTemplate("Prefabs/Block02"), {-1.2f, -3.35f, 0}, 45);
  Still(special);
  special.SetLocalScale({1, 1, 0});
  if (auto* label = special.GetChild(0)->GetChild(0)->GetComponent<Text>()) label->text = "102";
  Object& pickup = scene.Instantiate(*res.LoadTemplate("Prefabs/BonusBall"), {1.2f, -3.35f, 0});
  Still(pickup);
  pickup.SetLocalScale({1, 1, 0});

  Caption(scene, "effects: spark, broken block, landing puff", {0, -4.3f});
  const char* effects[] = {"Particles/Ember", "Particles/Ef_block", "Particles/Ef_ball"};
  for (int i = 0; i < 3; ++i) {
    Object& e = scene.CreateObject(std::string("Effect") + std::to_string(i + 1));
    e.SetPosition({-2.0f + 2.0f * static_cast<float>(i), -5.0f, 0});
    e.AddComponent<EffectLoop>(effects[i]);
  }
}

}  // namespace

void RegisterGalleryScene(Runtime& runtime) {
  runtime.RegisterScene("Gallery", BuildGallery);
}

}  // namespace kubrelo
