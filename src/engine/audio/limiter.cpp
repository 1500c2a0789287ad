#include "engine/audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace kubrelo {

Limiter::Limiter(float ceiling, float holdSeconds, float releaseSeconds, int sampleRate)
    : ceiling_(ceiling),
      holdFrames_(
          std::max(kLookahead, static_cast<int>(holdSeconds * static_cast<float>(sampleRate)))),
      release_(std::exp(-1.0f / (releaseSeconds * static_cast<float>(sampleRate)))),
      delay_(2 * kLookahead, 0.0f),
      window_(kLookahead, 1.0f) {}

void Limiter::Process(std::span<float> frames) {
  for (size_t i = 0; i + 1 < frames.size(); i += 2) {
    float peak = std::max(std::fabs(frames[i]), std::fabs(frames[i + 1]));
    // A hair under what the ceiling allows, so that rounding in the smoothing can never tip a
    // sample over it.
    float needed = peak > ceiling_ ? ceiling_ / peak * 0.99999f : 1.0f;

    // Smallest needed gain over the hold window (a monotonic queue).
    while (minimum_.size() > minimumHead_ && minimum_.back().second >= needed) minimum_.pop_back();
    minimum_.emplace_back(frame_, needed);
    while (minimum_[minimumHead_].first < frame_ - holdFrames_) ++minimumHead_;
    if (minimumHead_ > 4096) {  // drop the consumed front now and then
      minimum_.erase(minimum_.begin(), minimum_.begin() + static_cast<long>(minimumHead_));
      minimumHead_ = 0;
    }
    float held = minimum_[minimumHead_].second;

    // Down at once, up only as fast as the release lets it.
    reduction_ = std::max(1.0f - held, reduction_ * release_);
    if (reduction_ < 1e-5f) reduction_ = 0;  // far below what 16 bits resolve
    float smoothed = 1.0f - reduction_;

    size_t slot = static_cast<size_t>(frame_ % kLookahead);
    windowSum_ += static_cast<double>(smoothed) - static_cast<double>(window_[slot]);
    window_[slot] = smoothed;
    // The running sum drifts by rounding; while every gain in the window is 1 it is exactly
    // kLookahead, and stays so.
    bool unity = reduction_ == 0.0f && windowSum_ > kLookahead - 1e-3;
    if (unity) windowSum_ = kLookahead;
    gain_ = unity ? 1.0f : std::min(1.0f, static_cast<float>(windowSum_ / kLookahead));

    float inL = frames[i], inR = frames[i + 1];
    frames[i] = delay_[2 * slot] * gain_;
    frames[i + 1] = delay_[2 * slot + 1] * gain_;
    delay_[2 * slot] = inL;
    delay_[2 * slot + 1] = inR;
    ++frame_;
  }
}

}  // namespace kubrelo
