/*
 * Carries mixed frames to the device and the open recording, and keeps count of them in written_.
 * That count against game time tells how much is still due, so mixing and padding both work from
 * it. Silence takes the same way through Submit as the mix does.
 */
#include "engine/audio/audio_output.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"

namespace kubrelo {

// A null device is replaced here and in SetDevice, so Submit can use device_ without a test.
AudioOutput::AudioOutput(std::unique_ptr<AudioDevice> device)
    : device_(device ? std::move(device) : std::make_unique<SilentAudioDevice>()),
      limiter_(0.95f, 0.05f, 0.15f, kMixRate) {}

AudioOutput::~AudioOutput() = default;

int64_t AudioOutput::FrameAt(double seconds) {
  // Rounds the total time, not each frame's share, so rounding errors do not add up over a run.
  return std::max<int64_t>(0, std::llround(seconds * kMixRate));
}

int64_t AudioOutput::FramesDue(double seconds) const {
  return std::max<int64_t>(0, FrameAt(seconds) - written_);
}

void AudioOutput::PadTo(double seconds) {
  int64_t missing = FramesDue(seconds);
  constexpr int64_t kChunk = 4096;
  if (missing > 0) silence_.assign(static_cast<size_t>(kChunk * kMixChannels), 0.0f);
  // Goes out in pieces from one buffer of zeros: 10000 missing frames are sent as 4096, 4096 and
  // 1808.
  while (missing > 0) {
    int64_t n = std::min(missing, kChunk);
    Submit(std::span<const float>(silence_.data(), static_cast<size_t>(n * kMixChannels)));
    missing -= n;
  }
}

void AudioOutput::Submit(std::span<const float> frames) {
  device_->Submit(frames);
  if (recorder_.isOpen()) recorder_.Write(frames);
  written_ += static_cast<int64_t>(frames.size() / kMixChannels);
}

bool AudioOutput::StartRecording(const std::filesystem::path& path) {
  return recorder_.Open(path, kMixChannels, kMixRate);
}

bool AudioOutput::FinishRecording(double seconds) {
  if (!recorder_.isOpen()) return false;
  // Must come before Close, as the padding is itself written to the recording.
  PadTo(seconds);
  return recorder_.Close();
}

void AudioOutput::SetDevice(std::unique_ptr<AudioDevice> device) {
  device_ = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
}

AudioOutput& InstallSilentAudio(Runtime& runtime) {
  return runtime.Install(std::make_unique<AudioOutput>(std::make_unique<SilentAudioDevice>()));
}

AudioOutput& EnsureAudioOutput(Runtime& runtime) {
  if (AudioOutput* output = runtime.Find<AudioOutput>()) return *output;
  return InstallSilentAudio(runtime);
}

bool StartAudioRecording(Runtime& runtime, const std::filesystem::path& path) {
  AudioOutput& output = EnsureAudioOutput(runtime);
  if (output.StartRecording(path)) return true;
  runtime.log().Warn("Cannot write the sound recording to " + path.string());
  return false;
}

bool FinishAudioRecording(Runtime& runtime) {
  AudioOutput* output = runtime.Find<AudioOutput>();
  // With nothing being recorded the result is false too, but no warning is logged.
  if (!output || !output->recording()) return false;
  if (output->FinishRecording(runtime.time().time)) return true;
  runtime.log().Warn("Writing the sound recording failed");
  return false;
}

}  // namespace kubrelo
