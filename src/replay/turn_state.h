// A game between turns, whole: what a snapshot needs to build the game scene again and go on
// exactly as the game it was taken from. Taken only at a settled turn: aiming open, every ball
// back, no sequence running (the field's move done), nothing pressed or held, no item in force,
// normal speed; on the swept ball stepper (Box2D's own inner order cannot be taken back).
//
// It holds the runtime's clocks and random generator, the Profile, the stage, the ball count and
// the counts a game carries over, every field object (kind, exact position, scale, hit points),
// the first ball, the items used, the sound layers, the key aim, and the physics world's own
// state (its order of bodies and colliders, serials, exact poses and contacts), with objects
// named by their place in the scene's tree, which a scene built again in the same order shares.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace kubrelo {

class Runtime;
class TouchContol;
class KeyAim;

/// The state as taken on the game's thread: plain values, turned into JSON later (on the
/// snapshot writer's thread), so that taking it costs the frame little.
struct TurnState;

/// The state of the game (the active scene's) at a settled turn, or null (with the reason in
/// `why`) when the game is not at one. Cheap when it is not: it says so before it looks further.
std::shared_ptr<const TurnState> CaptureTurnState(Runtime& runtime, TouchContol& game, KeyAim* aim,
                                                  std::string* why);
/// The state in the snapshot's words.
nlohmann::ordered_json TurnStateJson(const TurnState& state);

/// Builds the state on the game scene just built (nothing of it has run yet) and sets the
/// runtime's clocks and random generator as they were; false with a reason when the state is
/// malformed or the scene rebuilt does not match it (the caller starts over another way).
bool RebuildTurn(Runtime& runtime, const nlohmann::ordered_json& state, std::string* error);

}  // namespace kubrelo
