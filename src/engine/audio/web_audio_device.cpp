/*
 * Queues the mix as interleaved stereo until JavaScript collects it through the exported
 * kubrelo_audio_pull, which forwards to the device in active. Submit fills the queue, but only
 * while kubrelo_audio_running has switched running on. Nothing here locks, so Submit and Pull must
 * not run at the same time.
 */
#include "engine/audio/web_audio_device.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <vector>

#include "engine/core/runtime.h"

namespace kubrelo {

namespace {

// As on the desktop: after the queue ran dry a short lead of silence goes first, and past the
// ceiling the oldest samples are dropped so the delay cannot grow.
constexpr int kLeadFrames = kMixRate / 20;
constexpr int kMaxQueuedFrames = kMixRate / 4;

class WebAudioDevice;
WebAudioDevice* active = nullptr;
bool running = false;

class WebAudioDevice final : public AudioDevice {
 public:
  WebAudioDevice() { active = this; }
  ~WebAudioDevice() override {
    // A replacement registers itself on construction, possibly before the old device is destroyed,
    // and must not be unregistered by it.
    if (active == this) active = nullptr;
  }

  void Submit(std::span<const float> frames) override {
    if (!running) {
      // Old sound must not play on resuming; the emptied queue also brings the lead back.
      queue_.clear();
      return;
    }
    if (queue_.empty()) queue_.assign(static_cast<size_t>(kLeadFrames) * kMixChannels, 0.0f);
    queue_.insert(queue_.end(), frames.begin(), frames.end());
    size_t limit = static_cast<size_t>(kMaxQueuedFrames) * kMixChannels;
    // With 11000 frames queued and 735 added, the oldest 710 go, leaving 11025, a quarter of a
    // second.
    if (queue_.size() > limit)
      queue_.erase(queue_.begin(),
                   queue_.begin() + static_cast<std::ptrdiff_t>(queue_.size() - limit));
  }

  // Fills both buffers completely but returns only the frames taken from the queue: with 500
  // queued and 1024 asked for, 524 are silence and the result is 500.
  int Pull(float* left, float* right, int frames) {
    int available = std::min(frames, static_cast<int>(queue_.size() / kMixChannels));
    for (int i = 0; i < available; ++i) {
      left[i] = queue_[static_cast<size_t>(i) * 2];
      right[i] = queue_[static_cast<size_t>(i) * 2 + 1];
    }
    std::fill(left + available, left + frames, 0.0f);
    std::fill(right + available, right + frames, 0.0f);
    queue_.erase(queue_.begin(),
                 queue_.begin() + static_cast<std::ptrdiff_t>(available) * kMixChannels);
    return available;
  }

 private:
  std::vector<float> queue_;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenWebAudioDevice() {
  return std::make_unique<WebAudioDevice>();
}

AudioOutput& OpenBrowserAudio(Runtime& runtime) {
  AudioOutput& output = EnsureAudioOutput(runtime);
  output.SetDevice(OpenWebAudioDevice());
  return output;
}

}  // namespace kubrelo

extern "C" {

EMSCRIPTEN_KEEPALIVE int kubrelo_audio_pull(float* left, float* right, int frames) {
  // Without a device the caller's buffers are still overwritten with silence, so they never play
  // stale contents.
  if (!kubrelo::active || frames <= 0) {
    if (frames > 0) {
      std::fill(left, left + frames, 0.0f);
      std::fill(right, right + frames, 0.0f);
    }
    return 0;
  }
  return kubrelo::active->Pull(left, right, frames);
}

EMSCRIPTEN_KEEPALIVE void kubrelo_audio_running(int isRunning) {
  kubrelo::running = isRunning != 0;
}
}
