// The banner that says why progress is not being saved (SaveProblemNotice), on a canvas of its
// own above everything else; hidden while saves work. Both scenes show it.
#pragma once

namespace kubrelo {

class Scene;

void BuildSaveProblemBanner(Scene& scene);

}  // namespace kubrelo
