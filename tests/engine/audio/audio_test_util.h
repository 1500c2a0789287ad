// Shared by the audio tests: a runtime with one scene holding audio sources, an output device
// that keeps everything it is given, and clips of known samples.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace kubrelo::testing {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr int kFramesPerFrame = kMixRate / 60;  // 735

/// Keeps every frame of the mix it is given.
class CaptureDevice final : public AudioDevice {
 public:
  void Submit(std::span<const float> frames) override {
    samples.insert(samples.end(), frames.begin(), frames.end());
  }
  int64_t frames() const { return static_cast<int64_t>(samples.size() / kMixChannels); }
  float Left(int64_t frame) const { return samples[static_cast<size_t>(frame) * kMixChannels]; }
  float Right(int64_t frame) const {
    return samples[static_cast<size_t>(frame) * kMixChannels + 1];
  }
  std::vector<float> samples;
};

/// A mono clip at the mix rate whose every sample is `value`.
inline std::shared_ptr<AudioClip> ConstantClip(float value, int frames, int rate = kMixRate) {
  return AudioClip::Create("constant", 1, rate,
                           std::vector<float>(static_cast<size_t>(frames), value));
}

/// Sample i of RampClip(frames).
inline float Ramp(double i, int frames) {
  return static_cast<float>(0.5 * i / frames);
}

/// A mono clip whose sample i is Ramp(i, frames): a rising ramp from 0 to 0.5, so that every
/// position is recognisable in the mix.
inline std::shared_ptr<AudioClip> RampClip(int frames, int rate = kMixRate) {
  std::vector<float> data(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) data[static_cast<size_t>(i)] = Ramp(i, frames);
  return AudioClip::Create("ramp", 1, rate, std::move(data));
}

/// A runtime whose scene "Audio" has `sources` objects with an AudioSource each. Without
/// `limiting` the device gets the raw sum of the voices, sample for sample.
class AudioScene {
 public:
  explicit AudioScene(int sources = 1, bool limiting = false) {
    runtime.log().SetEchoToStderr(false);
    auto& output =
        runtime.Install(std::make_unique<AudioOutput>(std::make_unique<CaptureDevice>()));
    output.SetLimiting(limiting);
    device = &static_cast<CaptureDevice&>(output.device());
    runtime.RegisterScene("Audio", [sources](Scene& scene) {
      for (int i = 0; i < sources; ++i)
        scene.CreateObject("Source" + std::to_string(i)).AddComponent<AudioSource>();
    });
    runtime.LoadScene("Audio");
  }

  AudioSource& Source(int i = 0) {
    return *runtime.activeScene()->roots()[static_cast<size_t>(i)]->GetComponent<AudioSource>();
  }
  /// Runs frames of 1/60 s; returns the index of the first mixed frame they produced.
  int64_t Run(int frames = 1) {
    int64_t first = device->frames();
    for (int i = 0; i < frames; ++i) runtime.RunFrame(kFrame, kFrame);
    return first;
  }

  Runtime runtime;
  CaptureDevice* device = nullptr;
};

}  // namespace kubrelo::testing
