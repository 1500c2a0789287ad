// The game scene's templates, registered by resource path: the 25 ball skins
// ("Prefabs/Balls/Ball_1" .. "_25"), the ordinary block, the special block ("Block02"), the
// bonus-ball pickup, and the three effects ("Particles/Ember", "Particles/Ef_block",
// "Particles/Ef_ball").
#pragma once

namespace kubrelo {
class Runtime;
void RegisterGameTemplates(Runtime& runtime);
}  // namespace kubrelo
