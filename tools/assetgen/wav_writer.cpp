/*
 * Measures and scales float sample buffers, and turns them into the bytes of a 16-bit WAV file.
 * The encoder appends the header field by field through the little-endian helpers, then dithers,
 * rounds and clamps each sample in its stored order. Writing to disk just passes those bytes to
 * WriteFile.
 */
#include "assetgen/wav_writer.h"

#include <algorithm>
#include <cmath>

#include "assetgen/image.h"
#include "assetgen/png_writer.h"

namespace kubrelo::assetgen {

float Sound::Peak() const {
  float p = 0;
  for (float v : samples) p = std::max(p, std::fabs(v));
  return p;
}

float Sound::Rms() const {
  double sum = 0;
  for (float v : samples) sum += static_cast<double>(v) * v;
  // The empty check avoids 0/0, which would give NaN.
  return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / samples.size()));
}

void Sound::Scale(float g) {
  for (float& v : samples) v *= g;
}

namespace {

void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x & 255));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, static_cast<uint16_t>(x & 0xFFFF));
  Put16(v, static_cast<uint16_t>(x >> 16));
}

}  // namespace

std::vector<uint8_t> EncodeWav(const Sound& s) {
  const uint32_t dataBytes = static_cast<uint32_t>(s.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8 bytes of tag and length, so it is 44 - 8 plus the data: one
  // stereo frame gives 36 + 4 = 40.
  Put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, static_cast<uint16_t>(s.channels));
  Put32(out, kSampleRate);
  Put32(out, static_cast<uint32_t>(kSampleRate * s.channels * 2));
  Put16(out, static_cast<uint16_t>(s.channels * 2));
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, dataBytes);
  // The constant seed restarts the dither on each call, so equal input encodes to equal bytes.
  Rng rng(0xD17E);
  for (float v : s.samples) {
    float d = rng.Uniform() - rng.Uniform();  // triangular, +-1 LSB
    if (v == 0.0f) d = 0;                     // digital silence stays silent
    long q = std::lround(v * 32767.0f + d);
    // Dither can push a full-scale sample past the range: 32767 + 0.9 rounds to 32768, which would
    // wrap to -32768 without the clamp.
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::clamp(q, -32768L, 32767L))));
  }
  return out;
}

void WriteWav(const std::string& path, const Sound& s) {
  WriteFile(path, EncodeWav(s));
}

}  // namespace kubrelo::assetgen
