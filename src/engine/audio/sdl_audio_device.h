// The desktop's sound output through SDL2, fed by queueing (no audio callback thread: the game's
// main thread hands over each frame's mix, SDL plays it out).
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_output.h"
#include "engine/core/result.h"

namespace kubrelo {

/// Opens the default output device for the mix format (SDL converts if the hardware differs).
/// Initialises SDL's audio subsystem itself and shuts it down with the device. Fails with SDL's
/// reason when there is no device.
Result<std::unique_ptr<AudioDevice>> OpenSdlAudioDevice();

}  // namespace kubrelo
