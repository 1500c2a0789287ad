/*
 * Plays sources through the mixer into a device that keeps every sample, then compares single
 * samples with what the clips must give there. Run returns the index of the first frame it mixed,
 * and checks are offsets from it. Ramp clips show which position is being heard, constant clips
 * how many voices are summed and how loud. Mixing happens while a frame runs, so a change to a
 * source is heard from the next Run on. The limiter is off except in the test with a hundred
 * one-shots, which leaves the other sums exact.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio_test_util.h"

namespace kubrelo {
namespace {

using testing::AudioScene;
using testing::ConstantClip;
using testing::kFramesPerFrame;
using testing::Ramp;
using testing::RampClip;

TEST(AudioSource, PlaysItsClipFromTheStartInGameTime) {
  AudioScene s;
  AudioSource& src = s.Source();
  src.clip = RampClip(1000);
  src.Play();
  EXPECT_TRUE(src.isPlaying());
  int64_t first = s.Run();
  ASSERT_EQ(s.device->frames() - first, kFramesPerFrame) << "one frame of game time";
  for (int64_t i : {0, 1, 500, 734}) {
    EXPECT_FLOAT_EQ(s.device->Left(first + i), Ramp(i, 1000));
    EXPECT_FLOAT_EQ(s.device->Right(first + i), Ramp(i, 1000)) << "mono on both";
  }
  EXPECT_NEAR(src.time(), 735.0 / 44100.0, 1e-12);

  // Play again: from the start, not from where it was.
  src.Play();
  // Without a restart this would be clip frame 745 and not 10.
  first = s.Run();
  EXPECT_FLOAT_EQ(s.device->Left(first + 10), Ramp(10, 1000));
}

TEST(AudioSource, OneShotsOverlapAndAllSound) {
  AudioScene s;
  AudioSource& src = s.Source();
  auto hit = ConstantClip(0.1f, 2 * kFramesPerFrame);  // two frames long
  src.PlayOneShot(hit);
  int64_t f0 = s.Run();
  // The first one-shot covers the first and second mixes, these two the second and third. That
  // gives sums of 0.1, 0.3 and 0.2, and no voice is left once the third is mixed.
  src.PlayOneShot(hit);
  src.PlayOneShot(hit);
  EXPECT_EQ(src.voiceCount(), 3);
  EXPECT_FALSE(src.isPlaying()) << "one-shots are not the main voice";
  int64_t f1 = s.Run();
  int64_t f2 = s.Run();
  EXPECT_FLOAT_EQ(s.device->Left(f0 + 100), 0.1f);
  EXPECT_FLOAT_EQ(s.device->Left(f1 + 100), 0.3f) << "the first and two new ones sum";
  EXPECT_FLOAT_EQ(s.device->Left(f2 + 100), 0.2f) << "the first has ended, the two go on";
  EXPECT_EQ(src.voiceCount(), 0);
  s.Run();
  EXPECT_FLOAT_EQ(s.device->Left(s.device->frames() - 1), 0.0f);

  // A one-shot over a playing main voice leaves it playing.
  src.clip = ConstantClip(0.25f, 10 * kFramesPerFrame);
  src.Play();
  src.PlayOneShot(hit);
  int64_t f = s.Run();
  EXPECT_FLOAT_EQ(s.device->Left(f + 5), 0.35f);
  EXPECT_TRUE(src.isPlaying());
}

TEST(AudioSource, AHundredOneShotsAtOnceStayBelowFullScale) {
  // Limiting is on here: a hundred voices peaking near 0.8 add up to about 80, far beyond full
  // scale.
  AudioScene s(1, true);
  AudioSource& src = s.Source();
  std::vector<float> data(4410);
  for (size_t i = 0; i < data.size(); ++i) data[i] = 0.8f * std::sin(static_cast<float>(i) * 0.1f);
  auto hit = AudioClip::Create("hit", 1, kMixRate, data);
  for (int i = 0; i < 100; ++i) src.PlayOneShot(hit);
  EXPECT_EQ(src.voiceCount(), 100);
  // Six frames are 4410 mix frames, the length of the clip.
  int64_t first = s.Run(6);
  float peak = 0;
  for (size_t i = static_cast<size_t>(first) * 2; i < s.device->samples.size(); ++i)
    peak = std::max(peak, std::fabs(s.device->samples[i]));
  EXPECT_LE(peak, 0.95f);
  // The lower bound keeps silence, or a mix turned down far too much, from passing.
  EXPECT_GT(peak, 0.5f);
}

TEST(AudioSource, VolumeChangeIsHeardInTheNextMixedSamples) {
  AudioScene s;
  AudioSource& src = s.Source();
  src.clip = ConstantClip(0.5f, kMixRate);
  src.loop = true;
  src.volume = 0.0f;  // a silent music layer
  src.Play();
  int64_t f0 = s.Run();
  EXPECT_FLOAT_EQ(s.device->Left(f0), 0.0f) << "a source starts at its volume, no fade-in";
  EXPECT_FLOAT_EQ(s.device->Left(f0 + 700), 0.0f);

  src.volume = 0.8f;
  int64_t f1 = s.Run();
  EXPECT_GT(s.device->Left(f1), 0.0f) << "the very next sample moves";
  // The target is 0.5 * 0.8 = 0.4. The gain moves there from 0 in steps, so the first sample lies
  // strictly between the two, and from offset 64 on the target must be reached.
  EXPECT_LT(s.device->Left(f1), 0.4f) << "spread over a few samples, not a click";
  for (int64_t i : {64, 65, 300, 734}) EXPECT_FLOAT_EQ(s.device->Left(f1 + i), 0.4f) << i;

  src.volume = 0.2f;
  int64_t f2 = s.Run();
  EXPECT_FLOAT_EQ(s.device->Left(f2 + 64), 0.1f);
  // Limited to a volume of 1, so the clip's own 0.5 comes out.
  src.volume = 7.0f;  // clamped
  int64_t f3 = s.Run();
  EXPECT_FLOAT_EQ(s.device->Left(f3 + 100), 0.5f);
}

TEST(AudioSource, LoopingWrapsAndNonLoopingEnds) {
  // A 1000-frame clip over a 735-frame mix: the second frame passes its end.
  for (bool loop : {true, false}) {
    AudioScene s;
    AudioSource& src = s.Source();
    src.clip = RampClip(1000);
    src.loop = loop;
    src.Play();
    s.Run();
    int64_t f1 = s.Run();
    // Mixed frame 735 + k is clip frame (735 + k) mod 1000 when looping.
    EXPECT_FLOAT_EQ(s.device->Left(f1 + 264), Ramp(999, 1000));
    // Offset 264 is clip frame 999, the last. Offset 265 isn't checked, because a ramp starts at 0
    // and a wrapped clip would sound the same there as an ended one; 266 is clip frame 1 and tells
    // them apart.
    EXPECT_FLOAT_EQ(s.device->Left(f1 + 266), loop ? Ramp(1, 1000) : 0.0f);
    EXPECT_FLOAT_EQ(s.device->Left(f1 + 300), loop ? Ramp(35, 1000) : 0.0f) << loop;
    EXPECT_EQ(src.isPlaying(), loop);
    if (loop) {
      s.Run(200);  // many wraps later it still plays, in step
      int64_t f = s.Run();
      // The source has played since the device's very first frame, so the device index modulo the
      // clip length is the clip frame. Any drift at a wrap would add up over the 200 frames and
      // show here.
      int64_t clipFrame = (f + 7) % 1000;
      EXPECT_FLOAT_EQ(s.device->Left(f + 7), Ramp(static_cast<double>(clipFrame), 1000));
      EXPECT_TRUE(src.isPlaying());
    }
  }
}

TEST(AudioSource, StopSilencesEveryVoiceAtTheNextMix) {
  AudioScene s;
  AudioSource& src = s.Source();
  src.clip = ConstantClip(0.25f, kMixRate);
  src.loop = true;
  src.Play();
  src.PlayOneShot(ConstantClip(0.25f, kMixRate));
  s.Run();
  // Ends the looping main voice and the one-shot alike. The counts drop at once, before another
  // mix, and the next one is silent from its first sample, with no fade.
  src.Stop();
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(src.voiceCount(), 0);
  int64_t f = s.Run();
  EXPECT_FLOAT_EQ(s.device->Left(f), 0.0f);
  EXPECT_FLOAT_EQ(s.device->Left(f + 734), 0.0f);
}

TEST(AudioSource, InactiveOrDisabledSourcesPlayNothing) {
  AudioScene s(2);
  AudioSource& a = s.Source(0);
  AudioSource& b = s.Source(1);
  a.clip = b.clip = ConstantClip(0.25f, kMixRate);
  a.loop = b.loop = true;
  a.Play();
  b.Play();
  int64_t f0 = s.Run();
  EXPECT_FLOAT_EQ(s.device->Left(f0 + 10), 0.5f);

  // Deactivating takes the voice away for good instead of pausing it, so switching the object on
  // again needs a new Play.
  b.object().SetActive(false);  // loses its voice
  int64_t f1 = s.Run();
  EXPECT_FLOAT_EQ(s.device->Left(f1 + 10), 0.25f);
  b.object().SetActive(true);
  EXPECT_FALSE(b.isPlaying()) << "re-activating does not resume";
  a.SetEnabled(false);
  // A disabled source ignores both calls. They are not kept for later, and the voice it had is
  // gone as well.
  a.Play();
  a.PlayOneShot(a.clip);
  EXPECT_EQ(a.voiceCount(), 0);
  int64_t f2 = s.Run();
  EXPECT_FLOAT_EQ(s.device->Left(f2 + 10), 0.0f);

  s.runtime.activeScene()->Destroy(&b.object());
  s.Run();
  // Neither source counts any more: b is destroyed, and a still exists but is disabled.
  EXPECT_EQ(s.runtime.activeScene()->GetSystem<AudioSystem>().sourceCount(), 0);
}

TEST(AudioSource, ClipsAtAnotherRateArePlayedAtTheirOwnSpeed) {
  AudioScene s;
  AudioSource& src = s.Source();
  src.clip = RampClip(22050, 22050);  // one second at half the mix rate
  src.Play();
  int64_t f = s.Run();
  // At half the mix rate the clip advances half a frame per mixed frame, so offset 100 is clip
  // frame 50 and offset 101 falls midway between 50 and 51.
  EXPECT_FLOAT_EQ(s.device->Left(f + 100), Ramp(50, 22050));
  EXPECT_FLOAT_EQ(s.device->Left(f + 101), Ramp(50.5, 22050)) << "interpolated between frames";
  // The clip lasts 60 frames of game time. It is checked after 59 and after 61, one frame to
  // either side of its end.
  s.Run(58);
  EXPECT_TRUE(src.isPlaying());
  s.Run(2);
  EXPECT_FALSE(src.isPlaying()) << "ends after one second of game time";
}

}  // namespace
}  // namespace kubrelo
