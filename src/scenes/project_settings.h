// The project's settings that every scene shares: the physics layers and which of them collide,
// and the sorting layers, back to front.
#pragma once

namespace kubrelo {
class Runtime;

namespace layers {
inline constexpr int kDefault = 0;
inline constexpr int kBall = 8;
inline constexpr int kBlock = 9;
inline constexpr int kBlock02 = 10;
inline constexpr int kWall = 11;
inline constexpr int kBottom = 12;
inline constexpr int kBonusBall = 13;
inline constexpr int kPierce = 14;
}  // namespace layers

void RegisterProjectSettings(Runtime& runtime);

class Camera;
class Scene;
struct Color;
/// The game's main camera ("Main Camera"): the view of the field and its bands (game_tuning.h).
Camera& MakeGameCamera(Scene& scene, Color background);
}  // namespace kubrelo
