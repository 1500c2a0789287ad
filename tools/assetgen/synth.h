// Sound synthesis toolkit: band-limited oscillators, envelopes, a state-variable filter, a
// stereo delay and a plate-like reverb, on a stereo float buffer at 44100 Hz. Everything is
// deterministic (noise comes from a seeded generator) and linear after the voices, which is what
// lets a rendered loop's tail be folded back onto its start for a seamless repeat.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "assetgen/image.h"
#include "assetgen/wav_writer.h"

namespace kubrelo::assetgen {

constexpr double kSr = kSampleRate;

struct Stereo {
  std::vector<float> l, r;
  explicit Stereo(size_t frames = 0) : l(frames, 0.0f), r(frames, 0.0f) {}
  size_t size() const { return l.size(); }
  void Add(size_t i, float v, float pan) {  // pan -1 (left) .. 1 (right), constant power
    if (i >= l.size()) return;
    float a = (pan + 1) * 0.25f * kPi;
    l[i] += v * std::cos(a) * 1.41421356f;
    r[i] += v * std::sin(a) * 1.41421356f;
  }
  void AddStereo(size_t i, float vl, float vr) {
    if (i >= l.size()) return;
    l[i] += vl;
    r[i] += vr;
  }
  void Mix(const Stereo& o, float gain);
  void Scale(float g);
  float Peak() const;
  float Rms() const;
};

/// sin(2 pi x) for any x, by an odd polynomial on a quarter wave (error below 1e-6): the
/// oscillators call it tens of millions of times.
inline float SinTurns(float x) {
  x -= std::floor(x);                 // 0..1
  float y = x < 0.5f ? x : x - 0.5f;  // half wave
  float sign = x < 0.5f ? 1.0f : -1.0f;
  if (y > 0.25f) y = 0.5f - y;  // quarter wave, 0..0.25
  float t = y * 2 * kPi;        // 0..pi/2
  float t2 = t * t;
  float p =
      t * (1 + t2 * (-1.0f / 6 + t2 * (1.0f / 120 + t2 * (-1.0f / 5040 + t2 * (1.0f / 362880)))));
  return sign * p;
}

inline float MidiHz(float midi) {
  return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

/// Phase-accumulating oscillator with PolyBLEP saw and square.
class Osc {
 public:
  explicit Osc(float phase = 0) : phase_(phase) {}
  float Sine(float hz) { return SinTurns(Step(hz)); }
  float Saw(float hz);
  float Square(float hz, float width = 0.5f);
  float Triangle(float hz);

 private:
  float Step(float hz) {
    float p = phase_;
    dt_ = hz / static_cast<float>(kSr);
    phase_ += dt_;
    phase_ -= std::floor(phase_);
    return p;
  }
  float phase_;
  float dt_ = 0;
  float tri_ = 0;
};

/// Topology-preserving state-variable filter (Zavalishin): low, band and high outputs.
class Svf {
 public:
  void Set(float cutoffHz, float q);
  void Process(float x);
  float low = 0, band = 0, high = 0;

 private:
  float g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

/// Attack-decay-sustain-release level at time t of a note held `hold` seconds.
float Adsr(float t, float hold, float a, float d, float s, float r);
/// A soft percussive envelope: a short rise over `a` seconds, then exponential decay `tau`.
inline float Perc(float t, float a, float tau) {
  if (t < 0) return 0;
  float rise = a > 0 ? Smooth(0.0f, a, t) : 1.0f;
  return rise * std::exp(-t / tau);
}

/// White noise in -1..1.
class WhiteNoise {
 public:
  explicit WhiteNoise(uint32_t seed) : rng_(seed) {}
  float Next() { return rng_.Uniform() * 2 - 1; }

 private:
  Rng rng_;
};

/// Stereo feedback delay; `pingPong` alternates the echoes between the channels.
void Delay(Stereo& buf, float seconds, float feedback, float wet, bool pingPong, float damp = 0.3f);

/// Comb and all-pass reverb (Schroeder / Moorer structure with stereo spread). `size` 0..1
/// sets the decay, `damp` 0..1 the high-frequency loss, `wet` the level of the reverb added.
void Reverb(Stereo& buf, float size, float damp, float wet, float preDelaySeconds = 0.012f);

/// High-pass every channel (one pole) to keep rumble out.
void HighPass(Stereo& buf, float hz);
/// Low-pass every channel (one pole).
void LowPass(Stereo& buf, float hz);

/// Adds everything past `frames` back onto the start (wrapping as often as needed) and cuts the
/// buffer to `frames`: the tail of the last notes and echoes then sounds at the loop's start,
/// exactly as when the loop plays again, so the repeat has no seam.
void FoldLoop(Stereo& buf, size_t frames);

/// Interleaved stereo sound from the buffer.
Sound ToSound(const Stereo& buf);

}  // namespace kubrelo::assetgen
