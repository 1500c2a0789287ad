#include "webmusic/music_for_web.h"

#include <cmath>
#include <numbers>

namespace kubrelo {

namespace {

// A windowed-sinc low-pass at a quarter of the input rate (the new Nyquist frequency), with a
// Blackman window: about 70 dB down above the new Nyquist frequency.
constexpr int kHalfTaps = 32;

std::vector<float> LowPassTaps() {
  std::vector<float> taps(2 * kHalfTaps + 1);
  double sum = 0;
  for (int i = -kHalfTaps; i <= kHalfTaps; ++i) {
    double x = i * 0.5;  // cut-off at half the band: sinc(i / 2)
    double sinc = i == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    double t = static_cast<double>(i + kHalfTaps) / (2 * kHalfTaps);
    double window =
        0.42 - 0.5 * std::cos(2 * std::numbers::pi * t) + 0.08 * std::cos(4 * std::numbers::pi * t);
    taps[static_cast<size_t>(i + kHalfTaps)] = static_cast<float>(sinc * window);
    sum += sinc * window;
  }
  for (float& t : taps) t = static_cast<float>(t / sum);
  return taps;
}

}  // namespace

std::vector<float> HalfRateMonoLoop(std::span<const float> interleaved, int channels) {
  if (channels < 1) return {};
  size_t frames = interleaved.size() / static_cast<size_t>(channels);
  std::vector<float> mono(frames);
  for (size_t f = 0; f < frames; ++f) {
    float s = 0;
    for (int c = 0; c < channels; ++c)
      s += interleaved[f * static_cast<size_t>(channels) + static_cast<size_t>(c)];
    mono[f] = s / static_cast<float>(channels);
  }
  std::vector<float> taps = LowPassTaps();
  std::vector<float> out(frames / 2);
  auto n = static_cast<long>(frames);
  for (size_t o = 0; o < out.size(); ++o) {
    long centre = static_cast<long>(o) * 2;
    double acc = 0;
    for (int i = -kHalfTaps; i <= kHalfTaps; ++i) {
      long at = ((centre + i) % n + n) % n;
      acc += static_cast<double>(taps[static_cast<size_t>(i + kHalfTaps)]) *
             mono[static_cast<size_t>(at)];
    }
    out[o] = static_cast<float>(acc);
  }
  return out;
}

}  // namespace kubrelo
