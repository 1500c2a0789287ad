/*
 * Checks that a clip is built from interleaved samples with the right length, and that Create
 * returns null for unusable input.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

namespace kubrelo {
namespace {

TEST(AudioClip, LengthIsSamplesOverRate) {
  struct Case {
    int channels, frequency, frames;
    double seconds;
  };
  for (Case c : {Case{1, 44100, 44100, 1.0}, Case{2, 44100, 22050, 0.5}, Case{1, 22050, 66150, 3.0},
                 Case{2, 48000, 1, 1.0 / 48000}, Case{1, 8000, 0, 0}}) {
    // The vector holds frames times channels: 22050 stereo frames are 44100 values and last 0.5 s.
    // Zero frames still give a valid clip of length 0.
    auto clip = AudioClip::Create("c", c.channels, c.frequency,
                                  std::vector<float>(static_cast<size_t>(c.frames * c.channels)));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples(), c.frames) << "frames count per channel, not values";
    EXPECT_EQ(clip->frequency(), c.frequency);
    EXPECT_DOUBLE_EQ(clip->length(), c.seconds);
  }
}

// In turn: no channels, more than two, a zero rate, and three values that cannot be split into
// stereo frames.
TEST(AudioClip, RefusesWhatTheMixerCannotPlay) {
  EXPECT_EQ(AudioClip::Create("c", 0, 44100, {}), nullptr);
  EXPECT_EQ(AudioClip::Create("c", 3, 44100, std::vector<float>(3)), nullptr);
  EXPECT_EQ(AudioClip::Create("c", 1, 0, std::vector<float>(4)), nullptr);
  EXPECT_EQ(AudioClip::Create("c", 2, 44100, std::vector<float>(3)), nullptr) << "half a frame";
}

}  // namespace
}  // namespace kubrelo
