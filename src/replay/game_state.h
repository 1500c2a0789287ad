// The state of a game as recordings and snapshots name it: the stage, the ball count, every
// field object (kind, position, scale, hit points), the launch point, the items used and the
// effects set, the sound layers. The digest of a final state is what a replay must reach.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace kubrelo {

class Runtime;
class Scene;
class TouchContol;

/// The game's controller in the active scene, or null (not in a game).
TouchContol* FindGame(Runtime& runtime);

struct GameSummary {
  bool inGame = false;
  int stage = 0;
  int ballCount = 0;
  bool gameOver = false;
  int reward = 0;  // paid at game over; 0 before
  std::string digest;
};

/// The summary of the game in the active scene (inGame false outside a game).
GameSummary SummariseGame(Runtime& runtime);
/// The same for a game whose controller is at hand (no search of the scene).
GameSummary SummariseGame(TouchContol& game);

/// Everything a snapshot keeps of a game, as plain values taken on the game's thread (turned
/// into JSON on the snapshot writer's).
struct GameStateValues;
std::shared_ptr<const GameStateValues> CaptureGameState(Runtime& runtime, TouchContol& game);
nlohmann::ordered_json GameStateJson(const GameStateValues& values);
/// Everything a snapshot keeps of the game in the active scene (null outside a game).
nlohmann::ordered_json GameStateJson(Runtime& runtime);

/// Aiming is open: every ball is back and nothing of a volley runs.
bool AtTurnBoundary(TouchContol& game);
/// A volley has been fired and runs.
bool VolleyRunning(TouchContol& game);

}  // namespace kubrelo
