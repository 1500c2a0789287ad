// The scene's mixer. Every AudioSource registers here while it is active; once a frame, after the
// frame's Update and sequences (so volume changes and new voices of this frame are heard at
// once), LateFrame mixes the game time the frame covered: it sums every source's voices, passes
// the sum through the run's limiter and hands it to the AudioOutput.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/scene.h"

namespace kubrelo {

class AudioSource;

class AudioSystem final : public SceneSystem {
 public:
  explicit AudioSystem(Scene& scene) : scene_(scene) {}

  void Register(AudioSource& source);
  void Unregister(AudioSource& source);
  int sourceCount() const { return static_cast<int>(sources_.size()); }
  /// The active sources, in the order they became active.
  const std::vector<AudioSource*>& sources() const { return sources_; }

  void LateFrame(float dt) override;

  /// Sums every registered source's voices for `frames` frames at the mix rate (not limited)
  /// into lastMix() and advances the voices.
  std::span<const float> MixFrames(int64_t frames);
  /// The frames mixed last, after limiting when LateFrame mixed them (interleaved stereo; the
  /// limiter's output lags by its lookahead).
  std::span<const float> lastMix() const { return mix_; }

 private:
  Scene& scene_;
  std::vector<AudioSource*> sources_;  // in registration order
  std::vector<float> mix_;
};

}  // namespace kubrelo
