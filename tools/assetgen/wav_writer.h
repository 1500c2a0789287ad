// Sound buffers and the WAV writer: RIFF/WAVE, PCM 16-bit signed little-endian, 44100 Hz,
// interleaved channels, a plain 44-byte header (fmt + data chunks only), which SDL_LoadWAV
// reads as AUDIO_S16LSB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kubrelo::assetgen {

constexpr int kSampleRate = 44100;

/// Interleaved float samples, nominal full scale +-1.
struct Sound {
  int channels = 2;
  std::vector<float> samples;

  size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
  /// Largest absolute sample.
  float Peak() const;
  /// Root mean square over all samples.
  float Rms() const;
  /// Multiplies every sample by `g`.
  void Scale(float g);
};

/// The file's bytes; samples are rounded with a small fixed triangular dither and clamped.
std::vector<uint8_t> EncodeWav(const Sound& s);
void WriteWav(const std::string& path, const Sound& s);

}  // namespace kubrelo::assetgen
