#include "engine/audio/limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kubrelo {
namespace {

constexpr size_t kLag = 2 * Limiter::kLookahead;  // in interleaved values

std::vector<float> Sine(float amplitude, int frames, float hz = 220.0f) {
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    float v = amplitude * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / 44100.0f);
    out[2 * static_cast<size_t>(i)] = v;
    out[2 * static_cast<size_t>(i) + 1] = -v;
  }
  return out;
}

float Peak(const std::vector<float>& v) {
  float peak = 0;
  for (float x : v) peak = std::max(peak, std::fabs(x));
  return peak;
}

// The longest run of frames at the ceiling: what clipping leaves behind.
int LongestRunAt(const std::vector<float>& v, float level) {
  int run = 0, longest = 0;
  for (size_t i = 0; i < v.size(); i += 2) {
    run = std::fabs(v[i]) >= level ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

TEST(Limiter, PassesQuietSoundUntouchedButForTheLookahead) {
  Limiter limiter;
  std::vector<float> in = Sine(0.94f, 4410);
  std::vector<float> out = in;
  limiter.Process(out);
  for (size_t i = 0; i < kLag; ++i) ASSERT_EQ(out[i], 0.0f);
  for (size_t i = kLag; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - kLag]) << i;
  EXPECT_EQ(limiter.gain(), 1.0f);
}

TEST(Limiter, TurnsALoudSumDownWithoutFlatteningIt) {
  // Eight times full scale from the first sample on, as a burst of voices would sum to.
  Limiter limiter(0.95f);
  std::vector<float> in = Sine(8.0f, 44100);
  std::vector<float> out = in;
  limiter.Process(out);
  EXPECT_LE(Peak(out), 0.95f);
  EXPECT_GT(Peak(out), 0.949f) << "the loudest sample reaches the ceiling";
  // Clipping would leave runs of samples at the ceiling; at 220 Hz a sine stays within 0.1% of
  // its crest for only about three samples.
  EXPECT_LE(LongestRunAt(out, 0.949f), 3);
  // One steady gain for a steady tone: the output is the input scaled, cycle after cycle.
  float ratio = out[kLag + 2 * 5000 + 100] / in[2 * 5000 + 100];
  for (size_t i = 2 * 5000; i < in.size() - kLag; i += 2) {
    if (std::fabs(in[i]) < 0.5f) continue;
    ASSERT_NEAR(out[i + kLag] / in[i], ratio, 1e-4f) << i;
  }
}

TEST(Limiter, NoSampleOfAnySumPassesTheCeiling) {
  // Bursts of sharp clicks of many sizes, as overlapping one-shots make.
  Limiter limiter(0.95f);
  std::vector<float> in(2 * 44100);
  uint32_t seed = 12345;
  for (size_t i = 0; i < in.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    float noise = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    float burst = (i / 2) % 3000 < 200 ? 20.0f : 0.3f;
    in[i] = noise * burst;
  }
  std::vector<float> out = in;
  limiter.Process(out);
  EXPECT_LE(Peak(out), 0.95f);
}

TEST(Limiter, RecoversOnceThePeakHasPassed) {
  Limiter limiter(0.95f, 0.05f, 0.15f);
  std::vector<float> loud = Sine(4.0f, 4410);
  limiter.Process(loud);
  EXPECT_LT(limiter.gain(), 0.3f);
  std::vector<float> quiet = Sine(0.1f, 22050);
  limiter.Process(quiet);
  EXPECT_GT(limiter.gain(), 0.9f) << "half a second is several release time constants";
  for (int i = 0; i < 3; ++i) limiter.Process(quiet);
  EXPECT_EQ(limiter.gain(), 1.0f) << "and back to passing the signal untouched";
}

}  // namespace
}  // namespace kubrelo
