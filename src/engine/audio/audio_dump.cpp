/*
 * Registers a callback that describes the sound state as JSON. It captures nothing and looks up
 * the output, the active scene and its AudioSystem through the runtime it is given, so it reports
 * what exists when it is called.
 */
#include "engine/audio/audio_dump.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/state_dump.h"

namespace kubrelo {

void AddAudioToDump(Runtime& runtime) {
  StateDump* dump = runtime.Find<StateDump>();
  if (!dump) return;
  dump->Add("audio", [](Runtime& rt) -> nlohmann::json {
    nlohmann::json out;
    AudioOutput* output = rt.Find<AudioOutput>();
    // framesWritten also counts frames skipped while rendering is off.
    out["seconds"] = output ? static_cast<double>(output->framesWritten()) / kMixRate : 0.0;
    // Starts as an array so that having no scene or audio system gives [] rather than null.
    nlohmann::json sources = nlohmann::json::array();
    if (AudioSystem* system =
            rt.activeScene() ? rt.activeScene()->FindSystem<AudioSystem>() : nullptr) {
      for (const AudioSource* s : system->sources()) {
        // "clip" is what Play would start, which can differ from the clip that "playing" and
        // "time" refer to.
        sources.push_back({{"object", s->object().path()},
                           {"clip", s->clip ? nlohmann::json(s->clip->name()) : nlohmann::json()},
                           {"volume", s->volume},
                           {"loop", s->loop},
                           {"playing", s->isPlaying()},
                           {"time", s->time()},
                           {"voices", s->voiceCount()}});
      }
    }
    out["sources"] = sources;
    return out;
  });
}

}  // namespace kubrelo
