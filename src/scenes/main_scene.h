// "MainScene": the game. Walls, the block field, the ball group, the controller with its aim
// guide and drag line, the preview ball, the sound groups, the item bar, the labels, the start
// overlay, the two return pop-ups and the result panel; built part by part in scenes/game/.
#pragma once

namespace kubrelo {
class Runtime;
void RegisterMainScene(Runtime& runtime);
}  // namespace kubrelo
