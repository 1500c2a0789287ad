// Audio clips: decoded sound held in memory as interleaved float samples in -1..1, mono or
// stereo, at the clip's own sample rate. The mixer reads them directly (converting the rate on the
// fly when it differs from the output's); a clip never changes once made, so any number of voices
// may play it at once.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kubrelo {

class AudioClip {
 public:
  /// A clip from interleaved samples; null when the channel count is not 1 or 2, the rate is not
  /// positive or the sample count is not a whole number of frames.
  static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                           std::vector<float> interleaved);

  /// A clip whose samples are made by decode the first time data() is asked for (a sound file
  /// that is only read when played). decode's result is cut or padded with silence to
  /// samples x channels values. Null for the same reasons as Create.
  static std::shared_ptr<AudioClip> CreateDeferred(std::string name, int channels, int frequency,
                                                   int samples,
                                                   std::function<std::vector<float>()> decode);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  /// Sample rate in Hz.
  int frequency() const { return frequency_; }
  /// Sample frames (one value per channel each): the clip's length in samples.
  int samples() const { return samples_; }
  /// Length in seconds: samples / frequency.
  double length() const { return static_cast<double>(samples_) / static_cast<double>(frequency_); }
  /// Interleaved samples, channels() values per frame.
  const std::vector<float>& data() const {
    if (!ready_.load(std::memory_order_acquire)) Decode();
    return data_;
  }

 private:
  AudioClip(std::string name, int channels, int frequency, std::vector<float> data);
  void Decode() const;

  std::string name_;
  int channels_;
  int frequency_;
  int samples_;
  mutable std::vector<float> data_;
  mutable std::function<std::vector<float>()> decode_;  // a deferred clip's samples, until made
  mutable std::once_flag decoded_;
  mutable std::atomic<bool> ready_{true};
};

}  // namespace kubrelo
