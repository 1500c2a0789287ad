// Sound effects. Shoot and Hit2 play up to a hundred times a second, so they are short (under
// 150 ms), start softly (a few milliseconds of rise, no click), sit in the music's key (A minor)
// and peak well below full scale: many of them summed stay a soft, pitched patter rather than
// noise. Break and Pickup are rarer and a little longer.
#include "assetgen/assetgen.h"
#include "assetgen/synth.h"

namespace kubrelo::assetgen {

namespace {

Stereo Buffer(double seconds) {
  return Stereo(static_cast<size_t>(std::llround(seconds * kSr)));
}

float Db(float db) {
  return std::pow(10.0f, db / 20.0f);
}

// Ends every effect on silence: a short fade over the last few milliseconds.
void FadeTail(Stereo& b, double seconds) {
  size_t n = std::min(b.size(), static_cast<size_t>(seconds * kSr));
  for (size_t i = 0; i < n; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(n);
    b.l[b.size() - 1 - i] *= g;
    b.r[b.size() - 1 - i] *= g;
  }
}

void Normalise(Stereo& b, float peakDb) {
  b.Scale(Db(peakDb) / b.Peak());
}

// A soft "thup" with a falling pitch: the ball leaving.
Stereo Shoot() {
  Stereo b = Buffer(0.12);
  Osc o, o2;
  WhiteNoise noise(31);
  Svf bp;
  bp.Set(2200, 0.9f);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i / kSr);
    float hz = 330 + 420 * std::exp(-t / 0.03f);
    float tone = o.Sine(hz) + 0.25f * o2.Sine(hz * 2);
    bp.Process(noise.Next());
    float v = tone * Perc(t, 0.006f, 0.035f) + bp.band * Perc(t, 0.004f, 0.02f) * 0.5f;
    b.Add(i, v, 0);
  }
  FadeTail(b, 0.01);
  Normalise(b, -12);
  return b;
}

// A soft wooden "tok" on A5 with a faint upper partial: a ball striking a block.
Stereo Hit() {
  Stereo b = Buffer(0.1);
  Osc f1, f2, f3;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i / kSr);
    float v = f1.Sine(880) * Perc(t, 0.0025f, 0.03f) +
              0.35f * f2.Sine(880 * 3.98f) * Perc(t, 0.0015f, 0.008f) +
              0.3f * f3.Sine(440) * Perc(t, 0.003f, 0.02f);
    b.Add(i, v, 0);
  }
  FadeTail(b, 0.01);
  // A hundred of these at random moments within a second sum to about -3 dBFS.
  Normalise(b, -14);
  return b;
}

// A soft burst with a little chime: a block breaking.
Stereo Break() {
  Stereo b = Buffer(0.45);
  Osc thump, c1, c2;
  WhiteNoise noise(41);
  Svf lp;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i / kSr);
    if (i % 16 == 0) lp.Set(700 + 4500 * std::exp(-t / 0.05f), 0.8f);
    lp.Process(noise.Next());
    float burst = lp.low * Perc(t, 0.004f, 0.07f) * 0.8f;
    float body =
        thump.Sine(140 * (1 + 0.5f * std::exp(-t / 0.02f))) * Perc(t, 0.003f, 0.05f) * 0.6f;
    float chime =
        (c1.Sine(1760) * 0.5f + c2.Sine(2637) * 0.35f) * Perc(t - 0.01f, 0.004f, 0.12f) * 0.5f;
    b.AddStereo(i, burst * 0.9f + body + chime * 1.1f, burst * 1.1f + body + chime * 0.9f);
  }
  Reverb(b, 0.3f, 0.5f, 0.25f);
  FadeTail(b, 0.05);
  Normalise(b, -8);
  return b;
}

// Two quick rising bell notes, A5 then E6: one more ball.
Stereo Pickup() {
  Stereo b = Buffer(0.38);
  const float notes[2] = {880.0f, 1318.5f};
  for (int k = 0; k < 2; ++k) {
    Osc car, mod;
    size_t s0 = static_cast<size_t>(k * 0.07 * kSr);
    for (size_t i = 0; s0 + i < b.size(); ++i) {
      float t = static_cast<float>(i / kSr);
      float m = mod.Sine(notes[k] * 2) * 0.8f * std::exp(-t / 0.05f);
      float c = std::sin(2 * kPi * notes[k] * t + m);
      b.Add(s0 + i, c * Perc(t, 0.003f, 0.09f) * (k == 0 ? 0.8f : 1.0f), k == 0 ? -0.2f : 0.2f);
    }
  }
  Reverb(b, 0.4f, 0.4f, 0.3f);
  FadeTail(b, 0.04);
  Normalise(b, -9);
  return b;
}

}  // namespace

void MakeSfx(AssetSet& set) {
  set.sounds["Sounds/FX/Shoot"] = ToSound(Shoot());
  set.sounds["Sounds/FX/Hit2"] = ToSound(Hit());
  set.sounds["Sounds/FX/Break"] = ToSound(Break());
  set.sounds["Sounds/FX/Pickup"] = ToSound(Pickup());
}

}  // namespace kubrelo::assetgen
