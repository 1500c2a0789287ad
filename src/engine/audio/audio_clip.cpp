#include "engine/audio/audio_clip.h"

#include <limits>

namespace kubrelo {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<float> interleaved) {
  if (channels < 1 || channels > 2 || frequency <= 0) return nullptr;
  if (interleaved.size() % static_cast<size_t>(channels) != 0) return nullptr;
  if (interleaved.size() / static_cast<size_t>(channels) >
      static_cast<size_t>(std::numeric_limits<int>::max()))
    return nullptr;
  return std::shared_ptr<AudioClip>(
      new AudioClip(std::move(name), channels, frequency, std::move(interleaved)));
}

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> data)
    : name_(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      samples_(static_cast<int>(data.size() / static_cast<size_t>(channels))),
      data_(std::move(data)) {}

}  // namespace kubrelo
