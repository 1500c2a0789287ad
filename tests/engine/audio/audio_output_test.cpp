/*
 * Follows sound from sources in a scene through the mixer to an output device, a recorded WAV file
 * and the state dump. Tests step the runtime by fixed frames of 1/60 s, so each step is worth 735
 * mixed frames and the expected counts are exact. A capturing device stands in for the sound card
 * where samples are compared. The SDL tests open the real device class instead, choosing its
 * driver through an environment variable.
 */
#include "engine/audio/audio_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "audio_test_util.h"
#include "engine/audio/audio_dump.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/audio/wav.h"
#include "engine/core/state_dump.h"

namespace kubrelo {
namespace {

using testing::AudioScene;
using testing::ConstantClip;
using testing::kFrame;

std::filesystem::path TempWav(const char* name) {
  return std::filesystem::temp_directory_path() / name;
}

// 600 steps of 735 frames are 441000 frames, which at 44100 a second last 10 s. The clip has just
// 1000 frames, so it must loop to fill the recording.
TEST(AudioOutput, SixHundredFramesMakeTenSecondsOfRecording) {
  AudioScene s(1, true);
  s.Source().clip = ConstantClip(0.25f, 1000);
  s.Source().loop = true;
  s.Source().Play();
  auto path = TempWav("kubrelo_ten_seconds.wav");
  ASSERT_TRUE(StartAudioRecording(s.runtime, path));
  s.Run(600);
  ASSERT_TRUE(FinishAudioRecording(s.runtime));
  EXPECT_EQ(s.device->frames(), 441000);

  Result<std::shared_ptr<AudioClip>> read = LoadWav(path);
  ASSERT_TRUE(read) << read.error();
  std::shared_ptr<AudioClip> recorded = *read;
  EXPECT_EQ(recorded->samples(), 441000);
  EXPECT_EQ(recorded->channels(), 2);
  EXPECT_EQ(recorded->frequency(), kMixRate);
  EXPECT_DOUBLE_EQ(recorded->length(), 10.0);
  // Samples are interleaved, so this is the left channel of frame 300000. The tolerance is one
  // step of a 16-bit sample, the rounding that writing to the file may add.
  EXPECT_NEAR(recorded->data()[2 * 300000], 0.25f, 1.0f / 32767);
  std::filesystem::remove(path);
}

TEST(AudioOutput, FramesWithoutSoundAreSilenceInStepWithGameTime) {
  Runtime runtime;
  runtime.log().SetEchoToStderr(false);
  // The runtime owns the output and the output owns the device, so this reference holds as long as
  // the runtime does.
  auto& device = static_cast<testing::CaptureDevice&>(
      runtime.Install(std::make_unique<AudioOutput>(std::make_unique<testing::CaptureDevice>()))
          .device());
  auto clip = ConstantClip(0.5f, kMixRate);
  runtime.RegisterScene("Quiet", [](Scene& scene) { scene.CreateObject("Nothing"); });
  runtime.RegisterScene("Loud", [clip](Scene& scene) {
    auto& src = scene.CreateObject("Music").AddComponent<AudioSource>();
    src.clip = clip;
    src.playOnAwake = true;
  });
  auto path = TempWav("kubrelo_gaps.wav");
  ASSERT_TRUE(StartAudioRecording(runtime, path));
  runtime.LoadScene("Quiet");
  for (int i = 0; i < 60; ++i) runtime.RunFrame(kFrame, kFrame);
  EXPECT_EQ(device.frames(), 0) << "nothing mixes in a scene without sound";
  runtime.LoadScene("Loud");
  runtime.RunFrame(kFrame, kFrame);
  // The quiet second reaches the device late: its 44100 frames of silence are added once there is
  // sound to mix, followed by the 735 frames of this step.
  ASSERT_EQ(device.frames(), 44100 + 735);
  // The music starts at one second, when it was started (and the limiter's lookahead later).
  EXPECT_FLOAT_EQ(device.Left(44100 + Limiter::kLookahead - 1), 0.0f);
  EXPECT_FLOAT_EQ(device.Left(44100 + Limiter::kLookahead), 0.5f);
  runtime.LoadScene("Quiet");
  for (int i = 0; i < 59; ++i) runtime.RunFrame(kFrame, kFrame);
  // Finishing has to add the silence still owed for the last 59 steps. 60 + 1 + 59 steps make 120,
  // or two seconds, which is what the file must hold.
  ASSERT_TRUE(FinishAudioRecording(runtime));
  Result<std::shared_ptr<AudioClip>> read = LoadWav(path);
  ASSERT_TRUE(read) << read.error();
  std::shared_ptr<AudioClip> recorded = *read;
  EXPECT_EQ(recorded->samples(), 2 * 44100) << "two seconds of game time, silence included";
  EXPECT_FALSE(FinishAudioRecording(runtime)) << "nothing left to finish";
  std::filesystem::remove(path);
}

// No output is installed here; one must appear by itself, since playback positions advance by
// mixing. The clip is 3 * 735 frames long, so it is still playing after two steps and has ended
// after the third.
TEST(AudioOutput, ASilentOutputIsInstalledWhenNoneWasAndStillAdvances) {
  Runtime runtime;
  runtime.log().SetEchoToStderr(false);
  auto clip = ConstantClip(0.5f, 735 * 3);
  runtime.RegisterScene("S", [clip](Scene& scene) {
    auto& src = scene.CreateObject("Music").AddComponent<AudioSource>();
    src.clip = clip;
    src.playOnAwake = true;
  });
  runtime.LoadScene("S");
  auto& src = *runtime.activeScene()->roots()[0]->GetComponent<AudioSource>();
  for (int i = 0; i < 2; ++i) runtime.RunFrame(kFrame, kFrame);
  ASSERT_NE(runtime.Find<AudioOutput>(), nullptr);
  EXPECT_EQ(runtime.Find<AudioOutput>()->framesWritten(), 2 * 735);
  EXPECT_TRUE(src.isPlaying());
  runtime.RunFrame(kFrame, kFrame);
  EXPECT_FALSE(src.isPlaying()) << "a three-frame clip ends after three frames, headless too";
}

TEST(AudioOutput, RecordingToAnUnwritablePlaceFailsAndSaysSo) {
  Runtime runtime;
  runtime.log().SetEchoToStderr(false);
  EXPECT_FALSE(StartAudioRecording(runtime, "/nonexistent-dir/x/out.wav"));
  ASSERT_FALSE(runtime.log().lines().empty());
  EXPECT_NE(runtime.log().lines().back().find("/nonexistent-dir/x/out.wav"), std::string::npos);
  // The failed start must leave no half-open recording behind, so there is nothing to finish.
  EXPECT_FALSE(FinishAudioRecording(runtime));
}

TEST(SdlAudioDevice, OpensAndTakesTheMixOnTheDummyDriver) {
  // SDL reads this when its audio starts, so it has to be set before the device is opened.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Result<std::unique_ptr<AudioDevice>> device = OpenSdlAudioDevice();
  if (!device) GTEST_SKIP() << "no SDL dummy audio driver: " << device.error();
  std::vector<float> block(735 * 2, 0.1f);
  // 100 blocks of 735 frames are about 1.7 s of sound, submitted far faster than they could play.
  for (int i = 0; i < 100; ++i) (*device)->Submit(block);  // far past the queue ceiling: dropped
  // The arrow reaches the unique_ptr inside the result, so this destroys the device. It must be
  // gone before the second open for that to count as reopening.
  device->reset();
  Result<std::unique_ptr<AudioDevice>> again = OpenSdlAudioDevice();
  EXPECT_TRUE(again) << "closes cleanly and opens again: " << again.error();
}

// ALSA's library keeps its own diagnostics to itself: opening the device through ALSA prints
// nothing on standard error, whether a sound card is there or not (the outcome is the caller's
// to report, once).
TEST(SdlAudioDevice, OpeningThroughAlsaPrintsNothing) {
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  ::testing::internal::CaptureStderr();
  static_cast<void>(OpenSdlAudioDevice());  // opened and closed again, or refused
  std::string printed = ::testing::internal::GetCapturedStderr();
  // The variable belongs to the whole process, so leaving it set would steer later tests to ALSA.
  unsetenv("SDL_AUDIODRIVER");
  // ALSA begins its own messages with this text, so other output on standard error does not fail
  // the test.
  EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
}

}  // namespace
}  // namespace kubrelo

namespace kubrelo {
namespace {

TEST(AudioDump, ReportsTheOutputAndEverySource) {
  testing::AudioScene s(2);
  s.runtime.Install(std::make_unique<StateDump>());
  AddAudioToDump(s.runtime);
  s.Source(0).clip = ConstantClip(0.1f, kMixRate);
  s.Source(0).volume = 0.5f;
  s.Source(0).Play();
  // 30 steps are 22050 frames, or 0.5 s, for both the output's clock and the playing source's
  // position.
  s.Run(30);
  nlohmann::ordered_json out;
  s.runtime.Find<StateDump>()->WriteInto(s.runtime, out);
  const auto& audio = out["audio"];
  EXPECT_DOUBLE_EQ(audio["seconds"].get<double>(), 0.5);
  // The second source has no clip and never plays, yet it is listed, with a null clip.
  ASSERT_EQ(audio["sources"].size(), 2u);
  EXPECT_EQ(audio["sources"][0]["object"], "Source0");
  EXPECT_EQ(audio["sources"][0]["clip"], "constant");
  EXPECT_EQ(audio["sources"][0]["playing"], true);
  EXPECT_DOUBLE_EQ(audio["sources"][0]["time"].get<double>(), 0.5);
  EXPECT_TRUE(audio["sources"][1]["clip"].is_null());
}

}  // namespace
}  // namespace kubrelo
