/*
 * Builds clips either from samples at hand or from a decode function that runs on first use. Both
 * factories check their arguments before the private constructor runs, and a deferred clip then
 * gets its declared length, its decoder and a cleared ready_ flag. Later, data() calls Decode
 * while that flag is clear.
 */
#include "engine/audio/audio_clip.h"

#include <limits>

namespace kubrelo {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<float> interleaved) {
  if (channels < 1 || channels > 2 || frequency <= 0) return nullptr;
  if (interleaved.size() % static_cast<size_t>(channels) != 0) return nullptr;
  // The frame count is kept in an int. An empty vector passes and makes a clip of 0 frames.
  if (interleaved.size() / static_cast<size_t>(channels) >
      static_cast<size_t>(std::numeric_limits<int>::max()))
    return nullptr;
  return std::shared_ptr<AudioClip>(
      new AudioClip(std::move(name), channels, frequency, std::move(interleaved)));
}

std::shared_ptr<AudioClip> AudioClip::CreateDeferred(std::string name, int channels, int frequency,
                                                     int samples,
                                                     std::function<std::vector<float>()> decode) {
  if (channels < 1 || channels > 2 || frequency <= 0 || samples < 0 || !decode) return nullptr;
  auto clip = std::shared_ptr<AudioClip>(new AudioClip(std::move(name), channels, frequency, {}));
  // The constructor derived 0 frames from the empty vector, so the declared count replaces it.
  clip->samples_ = samples;
  clip->decode_ = std::move(decode);
  clip->ready_.store(false, std::memory_order_release);
  return clip;
}

void AudioClip::Decode() const {
  // Threads that arrive together wait for one decode. If it throws, the once_flag stays unset and
  // the next call tries again.
  std::call_once(decoded_, [this] {
    std::vector<float> data = decode_();
    // Readers index by samples(), so the buffer must match it: 100 stereo frames need 200 values,
    // and a result of 150 gets 50 zeros.
    data.resize(static_cast<size_t>(samples_) * static_cast<size_t>(channels_), 0.0f);
    data_ = std::move(data);
    // Frees whatever the decoder captured.
    decode_ = nullptr;
    // Stored last: a thread that sees true in data() also sees the filled data_.
    ready_.store(true, std::memory_order_release);
  });
}

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> data)
    : name_(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      samples_(static_cast<int>(data.size() / static_cast<size_t>(channels))),
      data_(std::move(data)) {}

}  // namespace kubrelo
