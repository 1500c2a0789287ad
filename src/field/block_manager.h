// BlockManager: the block field. The object that carries it is the parent of every block,
// special block and bonus-ball pickup in play, in creation order. Once per turn it adds a new
// line at the top by the difficulty curve, starts the one-row move of the whole field (where the
// game is lost), sometimes adds the special block, and counts the stage.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class Template;
class Text;
class TouchContol;
class SoundManager;

/// The argument of "IncBlockScale": the new object and its target scale.
struct BlockScaleParams {
  Ref<Object> target;
  float x = 1;
  float y = 1;
};

class BlockManager : public Component {
 public:
  BlockManager() = default;

 private:
  float randomNumFloat = 0.3f;  // nothing reads it: RandomNumFloat() is computed instead

 public:
  const Template* blockPrefab = nullptr;
  const Template* block02Prefab = nullptr;
  const Template* bonusBallPrefab = nullptr;
  Ref<Text> shootCountText;
  int shootCount = 0;

 private:
  int maxBlockCount = 2;  // nothing reads it
  int blockHP = 1;        // nothing reads it

 public:
  Ref<TouchContol> touchContolSc;
  Ref<SoundManager> soundManagerSc;

  void Awake() override;

  void CreateBlockLineAndMove();
  /// A field object of a game continued from its snapshot, made as a new line makes it and then
  /// put where the snapshot had it, at its scale, with its hit points (blocks).
  Object* RestoreFieldObject(const std::string& kind, Vec3 position, Vec3 scale, int hitPoints);
  void CreateBlock02();
  /// Turns the box colliders of the ordinary blocks on (true) or off (false, the pierce item).
  void RigidBodySwitch(bool bl);

  // Sequences, started by name on this component.
  Seq MoveBlock(int i);
  Seq MoveUpBlock(int i);
  Seq IncBlockScale(BlockScaleParams parms);

  // The difficulty curve, read fresh every time.
  int BlockHP() const { return shootCount + 1; }
  int MaxBlockCount() const { return shootCount + 2 > 10 ? 3 : 2; }
  float RandomNumFloat() const;
  bool RandomNum();
  float SpecialBlockChance() const;
  bool RandomNum02();

 private:
  void CreateBlock(int column);
  void CreatePickup(int column);
  Object& MakeBlock(Vec3 position, bool grow);
  Object& MakePickup(Vec3 position, bool grow);
  Object& MakeBlock02(bool grow);
};

}  // namespace kubrelo
