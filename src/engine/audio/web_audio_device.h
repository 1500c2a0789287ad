// The browser's sound output. Each frame's mix waits in a short queue that the page's script
// drains into Web Audio (a script processor node calls kubrelo_audio_pull on the main thread),
// so no audio thread is needed. Browsers start sound only after a touch or a click: until the
// page reports its audio context running (kubrelo_audio_running), the mix is dropped rather than
// left to pile up into a delay.
#pragma once

#include <memory>

#include "engine/audio/audio_output.h"

namespace kubrelo {

/// The device the page's script plays from (one a page: a second replaces the first).
std::unique_ptr<AudioDevice> OpenWebAudioDevice();

/// Sends the installed output (installing one if there is none) to the page's Web Audio.
AudioOutput& OpenBrowserAudio(Runtime& runtime);

}  // namespace kubrelo

extern "C" {
/// Fills `frames` frames of the left and right channels from the queue (silence where it is
/// short); returns the frames that came from the queue.
int kubrelo_audio_pull(float* left, float* right, int frames);
/// The page's audio context started (1) or was suspended (0).
void kubrelo_audio_running(int running);
}
