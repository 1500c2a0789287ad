#include "engine/audio/sdl_audio_device.h"

#include <SDL.h>
#include <dlfcn.h>

#include <vector>

#include "engine/core/runtime.h"

namespace kubrelo {

namespace {

void IgnoreAlsaDiagnostic(const char*, int, const char*, int, const char*, ...) {}

// The queue kept ahead of the speakers. Game time and the sound card's clock drift apart a
// little, and a frame may stall: when the queue has run dry, a short lead of silence goes first
// so that the next frames do not each underrun in turn; when game time has run far ahead (the
// queue holds more than the ceiling), a block is dropped rather than let the delay grow.
constexpr double kLeadSeconds = 0.05;
constexpr double kMaxQueuedSeconds = 0.25;

class SdlAudioDevice final : public AudioDevice {
 public:
  explicit SdlAudioDevice(SDL_AudioDeviceID device) : device_(device) {}
  ~SdlAudioDevice() override {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Submit(std::span<const float> frames) override {
    constexpr double kBytesPerSecond = kMixRate * kMixChannels * sizeof(float);
    double queued = SDL_GetQueuedAudioSize(device_) / kBytesPerSecond;
    if (queued > kMaxQueuedSeconds) return;
    if (queued == 0) {
      lead_.assign(static_cast<size_t>(kLeadSeconds * kMixRate) * kMixChannels, 0.0f);
      SDL_QueueAudio(device_, lead_.data(), static_cast<Uint32>(lead_.size() * sizeof(float)));
    }
    SDL_QueueAudio(device_, frames.data(), static_cast<Uint32>(frames.size() * sizeof(float)));
  }

 private:
  SDL_AudioDeviceID device_;
  std::vector<float> lead_;
};

// ALSA's library prints its own diagnostics on standard error (eight lines when the machine has
// no sound card) whatever its caller does with the failure. SDL loads the library at run time;
// loading it first and giving it a silent handler keeps those lines off the console, and the
// failure is still reported once, through the log. Without the library there is nothing to do.
void SilenceAlsaDiagnostics() {
  static bool done = false;
  if (done) return;
  done = true;
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(&IgnoreAlsaDiagnostic);
  // The library stays loaded for SDL, which opens the same copy.
}

}  // namespace

Result<std::unique_ptr<AudioDevice>> OpenSdlAudioDevice() {
  SilenceAlsaDiagnostics();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(SDL_GetError());
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_F32SYS;
  want.channels = kMixChannels;
  want.samples = 1024;
  want.callback = nullptr;  // queued
  SDL_AudioSpec have{};
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    Failure failure = Fail(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return failure;
  }
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<AudioDevice>(std::make_unique<SdlAudioDevice>(device));
}

AudioOutput& OpenDesktopAudio(Runtime& runtime) {
  AudioOutput& output = EnsureAudioOutput(runtime);
  Result<std::unique_ptr<AudioDevice>> device = OpenSdlAudioDevice();
  if (device) {
    output.SetDevice(std::move(*device));
  } else {
    runtime.log().Warn("Sound output unavailable, playing silently: " + device.error());
    output.SetDevice(nullptr);
  }
  return output;
}

}  // namespace kubrelo
