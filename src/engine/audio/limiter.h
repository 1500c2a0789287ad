// The mix's peak limiter. Any number of voices may sound at once (a hundred hits in a second,
// seven music layers), so their sum can pass full scale; instead of clipping the waveform, the
// limiter turns the whole mix down just enough that no sample passes the ceiling.
//
// It looks ahead: the output is the input delayed by kLookahead frames (about 1.5 ms), so the gain
// can glide down before a loud sample leaves instead of snapping at it. For each frame it takes
// the gain that frame needs (ceiling / peak, at most 1), holds the smallest needed over the last
// hold time (longer than a period of the lowest notes, so a loud steady tone gets one steady gain
// and keeps its shape), lets the held gain recover only slowly (release), and smooths the result
// with a moving average as long as the lookahead. The average of gains each no greater than what
// the leaving frame needs is no greater than that either, so no sample ever passes the ceiling.
// While nothing is loud the gain is exactly 1 and the signal passes untouched, only delayed.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kubrelo {

class Limiter {
 public:
  static constexpr int kLookahead = 64;

  /// ceiling: the largest magnitude let through; holdSeconds: how long the gain stays down after
  /// the last frame that needed it; releaseSeconds: time constant of the recovery after that.
  explicit Limiter(float ceiling = 0.95f, float holdSeconds = 0.05f, float releaseSeconds = 0.15f,
                   int sampleRate = 44100);

  /// Limits interleaved stereo frames in place (the output lags the input by kLookahead frames).
  void Process(std::span<float> interleavedStereo);

  float ceiling() const { return ceiling_; }
  /// The gain applied to the last frame put out (1 when not limiting).
  float gain() const { return gain_; }

 private:
  float ceiling_;
  int holdFrames_;
  float release_;  // per-frame decay of the gain reduction once the hold has passed

  int64_t frame_ = 0;  // frames taken in so far
  // Frames waiting to leave, a ring of kLookahead stereo frames.
  std::vector<float> delay_;
  // Running minimum of the needed gain over the hold window: (frame, gain), gains increasing.
  std::vector<std::pair<int64_t, float>> minimum_;
  size_t minimumHead_ = 0;
  float reduction_ = 0;  // 1 - the held gain after release, kept as a reduction for precision
  // Moving average of the held gain over kLookahead frames.
  std::vector<float> window_;
  double windowSum_ = kLookahead;
  float gain_ = 1.0f;
};

}  // namespace kubrelo
