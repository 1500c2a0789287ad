// "MainScene": the field in the world. Its background and the red limit line, the four walls
// (thick, so that no ball passes one in a step) and the block field that makes the lines.
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/picture.h"
#include "engine/render/sprite_renderer.h"
#include "field/block_manager.h"
#include "game/bottom_wall.h"
#include "game/walls.h"
#include "scenes/game/game_parts.h"
#include "scenes/project_settings.h"

namespace kubrelo::main_scene {

namespace {

// Makes one wall as a box collider without friction and with a bounciness of 1. The center is the
// middle of the box, not its inner face, so callers move it outward by half the thickness. The
// object is returned so that each caller can add that wall's own behaviour.
Object& Wall(Scene& scene, const char* name, Vec2 center, Vec2 size, int layer, const char* tag) {
  Object& wall = scene.CreateObject(name);
  wall.SetPosition({center.x, center.y, 0});
  wall.SetLayer(layer);
  wall.SetTag(tag);
  BoxCollider2D& box = wall.AddComponent<BoxCollider2D>();
  box.SetSize(size);
  box.SetFriction(0);
  box.SetBounciness(1);
  return wall;
}

}  // namespace

Field BuildField(Scene& scene) {
  Resources& res = scene.runtime().resources();
  // Both are taken between the inner faces: faces at 4 and -5 would give a middle of -0.5 and a
  // height of 9.
  float fieldMid = (tuning::kTopWallFace + tuning::kBottomWallFace) * 0.5f;
  float fieldHeight = tuning::kTopWallFace - tuning::kBottomWallFace;
  Object& background = scene.CreateObject("FieldBackground");
  background.SetPosition({0, fieldMid, 5});
  SpriteRenderer& bg = background.AddComponent<SpriteRenderer>();
  bg.sprite = LoadPicture(res, "Field/Background");
  bg.size = {2 * tuning::kFieldHalfWidth, fieldHeight};
  bg.sortingLayerName = "Background";
  Object& limit = scene.CreateObject("LimitLine");
  // This height is a fixed number, not worked out from the wall faces, so moving a face leaves the
  // line where it is.
  limit.SetPosition({0, -4.25f, 4});
  SpriteRenderer& limitSprite = limit.AddComponent<SpriteRenderer>();
  limitSprite.sprite = LoadPicture(res, "Field/LimitLine");
  limitSprite.size = {2 * tuning::kFieldHalfWidth, 0.06f};
  limitSprite.color = {1, 0.35f, 0.35f, 0.35f};
  limitSprite.sortingLayerName = "Background";

  float t = tuning::kWallThickness;
  // The walls run one thickness past the field at both ends, so they overlap at the corners and
  // leave no gap. With a half width of 3 and a thickness of 1, the right wall is centred at 3.5
  // and covers 3 to 4, and the top is 8 wide.
  float wallHeight = fieldHeight + 2 * t;
  float sideX = tuning::kFieldHalfWidth + t / 2;
  Vec2 across{2 * tuning::kFieldHalfWidth + 2 * t, t};
  Wall(scene, "LeftWall", {-sideX, fieldMid}, {t, wallHeight}, layers::kWall, "Wall")
      .AddComponent<SideWall>();
  Wall(scene, "RightWall", {sideX, fieldMid}, {t, wallHeight}, layers::kWall, "Wall")
      .AddComponent<SideWall>();
  Wall(scene, "TopWall", {0, tuning::kTopWallFace + t / 2}, across, layers::kWall, "Wall")
      .AddComponent<TopWall>();
  // The bottom has its own layer and tag, so a hit on it can be told from a hit on the other
  // three.
  Object& bottomObj = Wall(scene, "BottomWall", {0, tuning::kBottomWallFace - t / 2}, across,
                           layers::kBottom, "Bottom");
  BottomWall& bottom = bottomObj.AddComponent<BottomWall>();

  Object& fieldObj = scene.CreateObject("BlockField");
  BlockManager& blocks = fieldObj.AddComponent<BlockManager>();
  blocks.blockPrefab = res.LoadTemplate("Prefabs/Block");
  blocks.block02Prefab = res.LoadTemplate("Prefabs/Block02");
  blocks.bonusBallPrefab = res.LoadTemplate("Prefabs/BonusBall");
  return {bottom, blocks};
}

}  // namespace kubrelo::main_scene
