// Where the mix goes: an AudioDevice (the desktop's sound output, or a silent one headless and in
// tests) and, while recording, a WAV file. AudioOutput is a runtime service, one per run, so that
// the position in the output stream carries across scene loads.
//
// The mix is pulled by game time, not by the device: every frame, the active scene's AudioSystem
// mixes exactly the samples between the previous and the current game time (735 at 60 frames a
// second) and hands them here. A headless run of 600 frames therefore plays and records exactly
// 10 s, however fast it runs. Frames in which no scene mixed (a scene without audio) are filled
// with silence, so the recording stays in step with game time.
//
// Front ends:
//   InstallDesktopAudio(runtime);                 // desktop: opens the SDL device
//   InstallSilentAudio(runtime);                  // headless (also the default when none is set)
//   StartAudioRecording(runtime, "run.wav");      // before the first frame (--audio-out)
//   ... run the frames ...
//   FinishAudioRecording(runtime);                // after the last frame: pads and closes the file
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "engine/audio/limiter.h"
#include "engine/audio/mix_format.h"
#include "engine/audio/wav.h"

namespace kubrelo {

class Runtime;
class Log;

/// A sink for the mix: interleaved stereo float frames at kMixRate, in order.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual void Submit(std::span<const float> interleavedStereo) = 0;
};

/// Takes the mix and drops it, counting what it was given.
class SilentAudioDevice final : public AudioDevice {
 public:
  void Submit(std::span<const float> frames) override {
    framesSubmitted_ += static_cast<int64_t>(frames.size() / kMixChannels);
  }
  int64_t framesSubmitted() const { return framesSubmitted_; }

 private:
  int64_t framesSubmitted_ = 0;
};

class AudioOutput {
 public:
  explicit AudioOutput(std::unique_ptr<AudioDevice> device);
  ~AudioOutput();

  AudioDevice& device() { return *device_; }
  /// Sends the mix to another device from now on (null: a silent one).
  void SetDevice(std::unique_ptr<AudioDevice> device);

  /// Frames of the stream that game time `seconds` has reached.
  static int64_t FrameAt(double seconds);
  /// Writes silence up to game time `seconds` if the stream is behind it.
  void PadTo(double seconds);
  /// Frames still to be mixed to reach game time `seconds`.
  int64_t FramesDue(double seconds) const;
  /// Sends mixed frames to the device and the recording.
  void Submit(std::span<const float> interleavedStereo);
  /// Frames sent so far.
  int64_t framesWritten() const { return written_; }

  /// Records everything submitted from now on into a 16-bit stereo WAV file.
  bool StartRecording(const std::filesystem::path& path);
  /// Pads the recording to game time `seconds`, closes it; false if any write failed.
  bool FinishRecording(double seconds);
  bool recording() const { return recorder_.isOpen(); }

  /// Runs the mix through the master limiter (on unless a test turns it off to see the raw sum).
  void Limit(std::span<float> interleavedStereo) {
    if (limiting_) limiter_.Process(interleavedStereo);
  }
  void SetLimiting(bool on) { limiting_ = on; }

  /// Off for a run whose sound nobody hears (checking a recording): sources still advance
  /// exactly as if mixed, the stream counts the frames as written, no samples are made.
  bool rendering() const { return rendering_; }
  void SetRendering(bool on) { rendering_ = on; }
  /// Counts frames as written without sending any (rendering off).
  void SkipFrames(int64_t frames) { written_ += std::max<int64_t>(frames, 0); }

 private:
  std::unique_ptr<AudioDevice> device_;
  int64_t written_ = 0;
  WavWriter recorder_;
  std::vector<float> silence_;
  Limiter limiter_;
  bool limiting_ = true;
  bool rendering_ = true;
};

/// Sends the installed output (installing one if there is none) to the desktop's sound device,
/// or keeps it silent (with a log line) when the device cannot be opened. The window calls it
/// once its first frame is shown: probing the sound system can take a tenth of a second.
AudioOutput& OpenDesktopAudio(Runtime& runtime);
/// Installs a silent output.
AudioOutput& InstallSilentAudio(Runtime& runtime);
/// The installed output; installs a silent one when there is none.
AudioOutput& EnsureAudioOutput(Runtime& runtime);
/// Starts recording the run's mix to a WAV file; false (logged) when it cannot be created.
bool StartAudioRecording(Runtime& runtime, const std::filesystem::path& path);
/// Pads the recording to the run's game time and closes it; false (logged) if writing failed.
bool FinishAudioRecording(Runtime& runtime);

}  // namespace kubrelo
