// kubrelo_web_music FILE...: rewrites each generated music loop (a WAV file) in place as mono at
// half its rate, for the browser build's data (see music_for_web.h).
#include <iostream>
#include <string>

#include "engine/audio/wav.h"
#include "webmusic/music_for_web.h"

int main(int argc, char** argv) {
  using namespace kubrelo;
  for (int i = 1; i < argc; ++i) {
    Result<std::shared_ptr<AudioClip>> loaded = LoadWav(argv[i]);
    if (!loaded) {
      std::cerr << "kubrelo_web_music: " << argv[i] << ": " << loaded.error() << "\n";
      return 1;
    }
    std::shared_ptr<AudioClip> clip = *loaded;
    if (clip->channels() == 1 && clip->frequency() <= 22050) continue;  // already done
    std::vector<float> mono = HalfRateMonoLoop(clip->data(), clip->channels());
    WavWriter out;
    if (!out.Open(argv[i], 1, clip->frequency() / 2) || !out.Write(mono) || !out.Close()) {
      std::cerr << "kubrelo_web_music: cannot write " << argv[i] << "\n";
      return 1;
    }
  }
  return 0;
}
