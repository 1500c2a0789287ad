// The headless runner's player. Each time aiming opens in the game scene it waits for the field's
// move to settle, picks a direction by a rule of its own (the best of a few seeded preview casts
// from the launch point) and drags it out with the mouse, through the same input path as a
// player. After a game over it presses "RestartButton" until it has played the games it was
// asked for; after the last one it leaves the game alone (it never continues).
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"

namespace kubrelo {

class Runtime;
class TouchContol;

class Bot {
 public:
  /// The bot waits this many physics steps after aiming opens before it touches.
  static constexpr int kSettleSteps = 15;

  Bot(uint64_t seed, int games);

  /// Queues the input of the coming frame; call it before every frame.
  void BeforeFrame(Runtime& rt);

  int gamesFinished() const { return gamesFinished_; }
  int volleysFired() const { return volleys_; }

 private:
  Vec2 ChooseAim(Runtime& rt, TouchContol& controller);
  static TouchContol* FindController(Runtime& rt);

  Random random_;
  Ref<TouchContol> controller_;
  int gamesWanted_;
  int gamesFinished_ = 0;
  int volleys_ = 0;
  bool gameOverSeen_ = false;
  int gameOverFrames_ = 0;
  bool aimOpen_ = false;
  uint64_t aimOpenedAt_ = 0;
  // A drag in progress: frames done of it, and its path in world units.
  int dragFrame_ = -1;
  Vec2 dragFrom_, dragTo_;
};

}  // namespace kubrelo
