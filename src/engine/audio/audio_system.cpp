#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"

namespace kubrelo {

void AudioSystem::Register(AudioSource& source) {
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end())
    sources_.push_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) {
  std::erase(sources_, &source);
}

std::span<const float> AudioSystem::MixFrames(int64_t frames) {
  mix_.assign(static_cast<size_t>(std::max<int64_t>(frames, 0)) * kMixChannels, 0.0f);
  if (frames <= 0) return mix_;
  // A snapshot: nothing a source does while mixing may change the list, but stay safe if it does.
  std::vector<AudioSource*> sources = sources_;
  for (AudioSource* source : sources)
    source->MixInto(mix_.data(), static_cast<int>(frames), kMixRate);
  return mix_;
}

void AudioSystem::LateFrame(float dt) {
  Runtime& runtime = scene_.runtime();
  AudioOutput& output = EnsureAudioOutput(runtime);
  double now = runtime.time().time;
  if (!output.rendering()) {
    int64_t frames = output.FramesDue(now);
    std::vector<AudioSource*> sources = sources_;
    for (AudioSource* source : sources)
      source->MixInto(nullptr, static_cast<int>(frames), kMixRate);
    output.SkipFrames(frames);
    return;
  }
  // Frames in which no scene mixed come out as silence, so this frame's mix lands at its time.
  output.PadTo(now - static_cast<double>(dt));
  MixFrames(output.FramesDue(now));
  output.Limit(mix_);
  output.Submit(mix_);
}

}  // namespace kubrelo
