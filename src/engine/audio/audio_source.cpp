#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace kubrelo {

namespace {

// Samples over which a volume change is spread.
constexpr int kVolumeRamp = 64;

// Reads one frame of a clip at an integer position into l and r (mono plays on both sides).
inline void Frame(const AudioClip& clip, int64_t at, float& l, float& r) {
  const float* p = clip.data().data() + at * clip.channels();
  l = p[0];
  r = clip.channels() == 2 ? p[1] : p[0];
}

// Adds frames of a voice into out with per-frame gains; false once the voice has ended.
bool RenderVoice(const AudioClip& clip, double& position, bool loop, const float* gains,
                 float scale, int frames, int outRate, float* out) {
  const int64_t n = clip.samples();
  if (n == 0) return false;
  if (clip.frequency() == outRate) {
    // The common case: the clip is at the mix rate, positions stay whole, no interpolation.
    const float* data = clip.data().data();
    const bool stereo = clip.channels() == 2;
    auto at = static_cast<int64_t>(position);
    for (int i = 0; i < frames;) {
      if (at >= n) {
        if (!loop) break;
        at %= n;
      }
      int run = static_cast<int>(std::min<int64_t>(frames - i, n - at));
      const float* p = data + at * clip.channels();
      if (!out) i += run;  // advancing only
      for (int k = 0; out && k < run; ++k, ++i) {
        float g = gains[i] * scale;
        float l = stereo ? p[2 * k] : p[k];
        float r = stereo ? p[2 * k + 1] : p[k];
        out[2 * i] += l * g;
        out[2 * i + 1] += r * g;
      }
      at += run;
    }
    position = static_cast<double>(at);
    return loop || at < n;
  }
  const double step = static_cast<double>(clip.frequency()) / static_cast<double>(outRate);
  for (int i = 0; i < frames; ++i) {
    if (position >= static_cast<double>(n)) {
      if (!loop) return false;
      position = std::fmod(position, static_cast<double>(n));
    }
    if (!out) {  // advancing only
      position += step;
      continue;
    }
    auto at = static_cast<int64_t>(position);
    float l, r;
    Frame(clip, at, l, r);
    double frac = position - static_cast<double>(at);
    if (frac > 0) {
      // Between two frames (the clip's rate differs from the mix's): interpolate linearly;
      // past the last frame a looping clip continues from its first, others fade to zero.
      float l1 = 0, r1 = 0;
      if (at + 1 < n) {
        Frame(clip, at + 1, l1, r1);
      } else if (loop) {
        Frame(clip, 0, l1, r1);
      }
      auto f = static_cast<float>(frac);
      l += (l1 - l) * f;
      r += (r1 - r) * f;
    }
    float g = gains[i] * scale;
    out[2 * i] += l * g;
    out[2 * i + 1] += r * g;
    position += step;
  }
  return loop || position < static_cast<double>(n);
}

}  // namespace

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;
  main_ = clip ? Voice{clip, 0.0, 1.0f} : Voice{};
}

void AudioSource::Stop() {
  main_ = {};
  oneShots_.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot || !isActiveAndEnabled()) return;
  oneShots_.push_back(Voice{std::move(oneShot), 0.0, std::clamp(volumeScale, 0.0f, 1.0f)});
}

int AudioSource::voiceCount() const {
  return (main_.clip ? 1 : 0) + static_cast<int>(oneShots_.size());
}

double AudioSource::time() const {
  return main_.clip ? main_.position / static_cast<double>(main_.clip->frequency()) : 0.0;
}

void AudioSource::OnEnable() {
  scene().GetSystem<AudioSystem>().Register(*this);
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
  if (auto* system = scene().FindSystem<AudioSystem>()) system->Unregister(*this);
}

void AudioSource::MixInto(float* out, int frames, int outRate) {
  if (frames <= 0) return;
  float target = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
  bool any = main_.clip || !oneShots_.empty();
  // A source that was silent starts at its volume; one that sounded glides to the new value.
  float from = sounding_ ? appliedVolume_ : target;
  gains_.resize(static_cast<size_t>(frames));
  int ramp = std::min(kVolumeRamp, frames);
  for (int i = 0; i < frames; ++i)
    gains_[static_cast<size_t>(i)] =
        i < ramp ? from + (target - from) * static_cast<float>(i + 1) / static_cast<float>(ramp)
                 : target;
  appliedVolume_ = target;
  sounding_ = any;
  if (!any) return;

  if (main_.clip && !RenderVoice(*main_.clip, main_.position, loop, gains_.data(), main_.scale,
                                 frames, outRate, out))
    main_ = {};
  std::erase_if(oneShots_, [&](Voice& v) {
    return !RenderVoice(*v.clip, v.position, false, gains_.data(), v.scale, frames, outRate, out);
  });
}

}  // namespace kubrelo
