// The game's own sounds, as the asset generator makes them: the seven music layers play together
// (same length, so they restart in step) and, all at full volume, stay below full scale, so the
// limiter never has to touch the music; the two effects are short.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "audio_test_util.h"
#include "engine/audio/clip_loader.h"
#include "engine/core/resources.h"

namespace kubrelo {
namespace {

#ifndef KUBRELO_ASSET_DIR
#define KUBRELO_ASSET_DIR ""
#endif

class GeneratedSounds : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef KUBRELO_ASSETS_BUILT
    GTEST_SKIP() << "this build does not generate the game's assets";
#endif
    log.SetEchoToStderr(false);
    ASSERT_TRUE(std::filesystem::is_directory(KUBRELO_ASSET_DIR)) << KUBRELO_ASSET_DIR;
    ASSERT_GT(LoadAudioClips(resources, KUBRELO_ASSET_DIR, log), 0);
    for (const std::string& line : log.lines()) ADD_FAILURE() << line;
  }
  Resources resources;
  Log log;
};

TEST_F(GeneratedSounds, TheSevenLayersMatchAndPeakBelowFullScaleTogether) {
  std::vector<std::shared_ptr<AudioClip>> layers;
  for (int i = 1; i <= 7; ++i) {
    auto clip = resources.Load<AudioClip>("Sounds/BGM/" + std::to_string(i));
    ASSERT_NE(clip, nullptr) << "Sounds/BGM/" << i;
    layers.push_back(clip);
  }
  for (const auto& layer : layers) {
    EXPECT_EQ(layer->samples(), layers[0]->samples()) << layer->name();
    EXPECT_EQ(layer->frequency(), layers[0]->frequency()) << layer->name();
  }
  EXPECT_GT(layers[0]->length(), 4.0) << "a loop long enough not to tire";

  // Every layer at full volume through the mixer, without the limiter: the raw sum.
  testing::AudioScene s(7);
  for (int i = 0; i < 7; ++i) {
    s.Source(i).clip = layers[static_cast<size_t>(i)];
    s.Source(i).Play();
  }
  AudioSystem& mixer = s.runtime.activeScene()->GetSystem<AudioSystem>();
  std::span<const float> mix = mixer.MixFrames(layers[0]->samples());
  float peak = 0;
  double sumSquares = 0;
  for (float v : mix) {
    peak = std::max(peak, std::fabs(v));
    sumSquares += static_cast<double>(v) * v;
  }
  double rms = std::sqrt(sumSquares / static_cast<double>(mix.size()));
  RecordProperty("peak_dbfs", std::to_string(20 * std::log10(peak)));
  RecordProperty("rms_dbfs", std::to_string(20 * std::log10(rms)));
  EXPECT_LT(peak, 1.0f) << "the seven layers clip when summed";
  EXPECT_GT(rms, 0.01) << "and they are not silent";

  // The base layer alone carries the music.
  float basePeak = 0;
  for (float v : layers[0]->data()) basePeak = std::max(basePeak, std::fabs(v));
  EXPECT_GT(basePeak, 0.05f);
}

TEST_F(GeneratedSounds, TheEffectsAreShort) {
  for (const char* path : {"Sounds/FX/Shoot", "Sounds/FX/Hit2"}) {
    auto clip = resources.Load<AudioClip>(path);
    ASSERT_NE(clip, nullptr) << path;
    EXPECT_GT(clip->length(), 0.01) << path;
    EXPECT_LT(clip->length(), 1.0) << path << ": a hundred a second must not pile up for long";
  }
}

}  // namespace
}  // namespace kubrelo
