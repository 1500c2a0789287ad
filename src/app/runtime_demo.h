// "RuntimeDemo": a small scene of the runtime's own, for builds and runs without the game's
// scenes: a few objects that move every frame, a sequence that logs once a second and a random
// walk, enough to see the frame loop, sequences, the random source and the dump at work.
#pragma once

#include "engine/core/runtime.h"

namespace kubrelo {
void RegisterRuntimeDemo(Runtime& runtime);
}
