// The browser build's music at half the rate in one channel: what is below the new Nyquist
// frequency stays, what is above it goes (it would fold back as noise), and a loop stays a loop.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "webmusic/music_for_web.h"

namespace kubrelo {
namespace {

constexpr int kRate = 44100;

// One second of stereo: a tone of `hz` on the left, `rightHz` on the right (0: silence).
std::vector<float> Tones(double hz, double rightHz) {
  std::vector<float> s;
  for (int i = 0; i < kRate; ++i) {
    double t = static_cast<double>(i) / kRate;
    s.push_back(static_cast<float>(std::sin(2 * std::numbers::pi * hz * t)));
    s.push_back(rightHz > 0 ? static_cast<float>(std::sin(2 * std::numbers::pi * rightHz * t))
                            : 0.0f);
  }
  return s;
}

double Rms(const std::vector<float>& v) {
  double sum = 0;
  for (float x : v) sum += static_cast<double>(x) * x;
  return std::sqrt(sum / static_cast<double>(v.size()));
}

TEST(WebMusicTest, KeepsWhatHalfTheRateCanCarryAndDropsTheRest) {
  // Mono of a full-scale tone in one channel is half its level: RMS 0.5 / sqrt 2.
  std::vector<float> low = HalfRateMonoLoop(Tones(1000, 0), 2);
  ASSERT_EQ(low.size(), static_cast<size_t>(kRate / 2));
  EXPECT_NEAR(Rms(low), 0.5 / std::sqrt(2.0), 0.01);
  std::vector<float> high = HalfRateMonoLoop(Tones(15000, 15000), 2);
  EXPECT_LT(Rms(high), 0.003);  // under -50 dB
}

TEST(WebMusicTest, ALoopStaysSeamless) {
  // 1000 Hz fits a second a whole number of times: the last sample leads into the first one as
  // every sample leads into the next.
  std::vector<float> out = HalfRateMonoLoop(Tones(1000, 1000), 2);
  double step = 2 * std::numbers::pi * 1000 / (kRate / 2);
  double largest = 0;
  for (size_t i = 1; i < out.size(); ++i)
    largest = std::max(largest, std::abs(static_cast<double>(out[i] - out[i - 1])));
  double seam = std::abs(static_cast<double>(out.front() - out.back()));
  EXPECT_LE(seam, largest * 1.01);
  EXPECT_NEAR(largest, 2 * std::sin(step / 2), 0.02);
}

}  // namespace
}  // namespace kubrelo
