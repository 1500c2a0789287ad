// The music. Seven layers of one loop, 8 bars of 4/4 at 120 bpm (16.000 s, 705600 frames) in
// A minor over Am - F - C - G - Am - F - Dm - E:
//   1 base: warm pad and a bass line        2 drums: kick, snare, hats
//   3 arpeggio: plucked sixteenths          4 lead: the melody
//   5 counter-melody: soft electric bells   6 percussion: shaker, clap, congas
//   7 shimmer: high airy tones and sparkles
// Each layer renders its notes with their own release and echoes past the loop's end; that tail
// is folded back onto the start, so every layer repeats without a seam and all seven stay in
// step sample for sample. The levels are set together: each layer's loudness relative to the
// base, then one gain for all so that the seven summed peak at -1.5 dBFS.
// The menu has its own quieter loop: the same key, slower (90 bpm, 8 bars, 21.333 s).
#include <array>
#include <string>

#include "assetgen/assetgen.h"
#include "assetgen/synth.h"

namespace kubrelo::assetgen {

namespace {

// One note as the instruments take it: times are seconds from the start of the loop, so the tempo
// is already applied. Pad, Bass and Air ignore `pan`, and Pluck ignores `len`.
struct Ev {
  double t;    // seconds
  double len;  // seconds
  float midi;
  float vel;
  float pan;
};

// Both fields hold MIDI note numbers. The pad notes must stay sorted from low to high: ArpLayer
// climbs them by index, and ShimmerLayer takes [2] and [3] as the two top voices.
struct Chord {
  float bass;
  std::array<float, 4> pad;
};

// Timing of a loop in 4/4. The game's 0.5 s beat gives 2 s bars, a 16 s loop and 705600 frames;
// the menu's 60/90 s beat gives 940800.
struct Tempo {
  double beat;  // seconds per beat
  int bars;
  double Bar() const { return beat * 4; }
  double Loop() const { return Bar() * bars; }
  size_t Frames() const { return static_cast<size_t>(std::llround(Loop() * kSr)); }
};

// Has to outlast the longest ring-out. The slowest release here is the menu pad's 2 s, which
// leaves about 4 s for delay and reverb to die away.
constexpr double kTail = 6.0;  // seconds rendered past the loop, then folded back

// One chord per bar. ArpLayer indexes this by bar without wrapping, so the game loop can't have
// more bars than there are entries.
const std::array<Chord, 8> kGameChords = {{
    {45, {57, 60, 64, 67}},  // Am7
    {41, {53, 57, 60, 64}},  // Fmaj7
    {48, {55, 60, 64, 67}},  // C
    {43, {55, 59, 62, 67}},  // G
    {45, {57, 60, 64, 67}},  // Am7
    {41, {53, 57, 60, 64}},  // Fmaj7
    {38, {53, 57, 62, 65}},  // Dm
    {40, {52, 56, 59, 62}},  // E7
}};

const std::array<Chord, 8> kMenuChords = {{
    {45, {57, 60, 64, 71}},  // Am9
    {41, {53, 57, 60, 64}},  // Fmaj7
    {48, {55, 59, 60, 64}},  // Cmaj7
    {43, {55, 59, 62, 64}},  // G6
    {45, {57, 60, 64, 71}},  // Am9
    {41, {53, 57, 60, 64}},  // Fmaj7
    {50, {53, 57, 60, 64}},  // Dm9
    {40, {52, 57, 59, 64}},  // Esus4
}};

Stereo NewBuffer(const Tempo& tempo) {
  return Stereo(tempo.Frames() + static_cast<size_t>(kTail * kSr));
}

// Rounds an absolute time, so errors never add up from note to note. A sixteenth in the game is
// 5512.5 frames: step 1 lands on 5513, but step 2 is exactly 11025 again. `t` must not be
// negative, since the result is unsigned.
size_t At(double t) {
  return static_cast<size_t>(std::llround(t * kSr));
}

// Frequency ratio for a detuning in hundredths of a semitone: 1200 doubles the pitch, and 8 gives
// about 1.0046.
float Cents(float c) {
  return std::pow(2.0f, c / 1200.0f);
}

// ---- instruments: each renders one note into the buffer ----

struct PadTone {
  // The defaults are the game's pad. MenuTrack fills the fields by position, so their order
  // matters.
  float cutoff = 1100, attack = 0.35f, release = 0.9f, level = 0.18f;
};

// Three saws, one 9 cents flat, one in tune and one 8 cents sharp. The left side gets more of the
// flat one and the right more of the sharp one, which makes the width. Start phases come from
// `seed`, so notes of a chord don't line up, yet every run gives the same samples.
void Pad(Stereo& b, const Ev& n, const PadTone& tone, uint32_t seed) {
  Rng rng(seed);
  Osc o1(rng.Uniform()), o2(rng.Uniform()), o3(rng.Uniform());
  Svf fl, fr;
  float f = MidiHz(n.midi);
  size_t s0 = At(n.t), len = At(n.len + tone.release);
  float lfoPhase = rng.Uniform() * 6.28f;
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i / kSr);
    // The cutoff drifts slowly by a quarter either way, 825 to 1375 Hz for the default tone. It is
    // refreshed only every 32 frames because the change is far too slow to need more.
    if (i % 32 == 0) {
      float cut = tone.cutoff * (1 + 0.25f * std::sin(2 * kPi * 0.23f * t + lfoPhase));
      fl.Set(cut, 0.6f);
      fr.Set(cut * 1.05f, 0.6f);
    }
    float env = Adsr(t, static_cast<float>(n.len), tone.attack, 0.8f, 0.75f, tone.release);
    float a = o1.Saw(f * Cents(-9)), m = o2.Saw(f), c = o3.Saw(f * Cents(8));
    fl.Process(a * 0.75f + m * 0.55f + c * 0.25f);
    fr.Process(a * 0.25f + m * 0.55f + c * 0.75f);
    float g = env * n.vel * tone.level;
    b.AddStereo(s0 + i, fl.low * g, fr.low * g);
  }
}

// A sine carries the weight and a filtered saw adds the attack: its cutoff falls from 1120 Hz
// towards 220 Hz with a time constant of 70 ms.
void Bass(Stereo& b, const Ev& n, float level) {
  Osc sine, saw;
  Svf f;
  float hz = MidiHz(n.midi);
  const float release = 0.08f;
  size_t s0 = At(n.t), len = At(n.len + release);
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i / kSr);
    if (i % 16 == 0) f.Set(220 + 900 * std::exp(-t / 0.07f), 0.9f);
    float env = Adsr(t, static_cast<float>(n.len), 0.006f, 0.25f, 0.6f, release);
    f.Process(saw.Saw(hz));
    float v = sine.Sine(hz) * 0.8f + f.low * 0.5f;
    // Soft saturation. Dividing by the same 1.4 keeps quiet samples at unit gain, while loud ones
    // level off below 1/1.4, about 0.71.
    v = std::tanh(v * 1.4f) / 1.4f;
    b.Add(s0 + i, v * env * n.vel * level, 0);
  }
}

void Kick(Stereo& b, double t0, float vel, uint32_t seed) {
  Osc o;
  WhiteNoise noise(seed);
  Svf click;
  click.Set(2500, 0.7f);
  size_t s0 = At(t0), len = At(0.45);
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i / kSr);
    // The drop in pitch makes the thump: 143 Hz at the start, about 83 Hz after 35 ms, then
    // settling at 48 Hz.
    float hz = 48 + 95 * std::exp(-t / 0.035f);
    float body = o.Sine(hz) * Perc(t, 0.002f, 0.22f);
    click.Process(noise.Next());
    float v = std::tanh((body + click.low * 0.25f * std::exp(-t / 0.004f)) * 1.5f) / 1.5f;
    b.Add(s0 + i, v * vel, 0);
  }
}

void Snare(Stereo& b, double t0, float vel, uint32_t seed) {
  Osc o;
  WhiteNoise noise(seed);
  Svf bp, hp;
  bp.Set(1900, 0.8f);
  hp.Set(500, 0.7f);
  size_t s0 = At(t0), len = At(0.35);
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i / kSr);
    // The drum's body starts 30% sharp, at 240 Hz, and falls to 185 Hz. It decays faster than the
    // noise below, so the rattle is what remains.
    float tone = o.Sine(185 * (1 + 0.3f * std::exp(-t / 0.02f))) * Perc(t, 0.001f, 0.05f) * 0.5f;
    float nz = noise.Next();
    bp.Process(nz);
    hp.Process(nz);
    float rattle = (bp.band * 0.8f + hp.high * 0.35f) * Perc(t, 0.0015f, 0.11f);
    b.Add(s0 + i, (tone + rattle) * vel, 0.05f);
  }
}

// Rendered for six times `decay`: 0.17 s for the closed hat at 0.028, 0.96 s for the open one at
// 0.16. Nothing cuts an open hat short, so it rings over the hits after it.
void Hat(Stereo& b, double t0, float vel, float decay, float pan, uint32_t seed) {
  WhiteNoise noise(seed);
  Svf hp;
  hp.Set(7500, 0.8f);
  size_t s0 = At(t0), len = At(decay * 6);
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i / kSr);
    hp.Process(noise.Next());
    b.Add(s0 + i, hp.high * Perc(t, 0.001f, decay) * vel, pan);
  }
}

// Always rings for 0.6 s whatever the note's length, so at a sixteenth of 0.125 s up to five notes
// overlap. The closing filter, 3600 down to 400 Hz, gives the plucked start.
void Pluck(Stereo& b, const Ev& n, float level) {
  Osc sq, saw;
  Svf f;
  float hz = MidiHz(n.midi);
  size_t s0 = At(n.t), len = At(0.6);
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i / kSr);
    if (i % 16 == 0) f.Set(400 + 3200 * std::exp(-t / 0.07f), 1.1f);
    f.Process(sq.Square(hz, 0.35f) * 0.5f + saw.Saw(hz * Cents(5)) * 0.5f);
    b.Add(s0 + i, f.low * Perc(t, 0.003f, 0.16f) * n.vel * level, n.pan);
  }
}

void Lead(Stereo& b, const Ev& n, float level) {
  Osc tri, saw, vib;
  Svf f;
  f.Set(2600, 0.7f);
  float hz = MidiHz(n.midi);
  const float release = 0.25f;
  size_t s0 = At(n.t), len = At(n.len + release);
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i / kSr);
    // Vibrato comes in only once a note has been held a while, so short notes stay straight. At
    // full depth it is 0.6%, about 10 cents either way.
    float depth = 0.006f * Smooth(0.15f, 0.5f, t);
    float h = hz * (1 + depth * vib.Sine(5.3f));
    // The note is let go at 92% of its length, so a one-beat note of 0.5 s starts its release at
    // 0.46 s and is set off from the next.
    float env = Adsr(t, static_cast<float>(n.len) * 0.92f, 0.025f, 0.25f, 0.7f, release);
    f.Process(tri.Triangle(h) * 0.9f + saw.Saw(h * Cents(4)) * 0.22f);
    b.Add(s0 + i, f.low * env * n.vel * level, n.pan);
  }
}

// Two-operator FM: a soft electric bell. `ratio` sets the timbre, `decay` its length.
void Bell(Stereo& b, const Ev& n, float level, float ratio, float index, float decay) {
  Osc mod;
  float hz = MidiHz(n.midi);
  double phase = 0;
  // Rings for at least four decays even if the note is short: a shimmer sparkle of 0.125 s with
  // decay 0.35 still gets 1.4 s.
  size_t s0 = At(n.t), len = At(std::max(n.len, static_cast<double>(decay) * 4));
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i / kSr);
    // The modulation fades about three times as fast as the volume, so the strike is bright and
    // the rest mellow. The constant 12% keeps the tail from becoming a plain sine.
    float idx = index * std::exp(-t / (decay * 0.35f)) + index * 0.12f;
    float m = mod.Sine(hz * ratio) * idx;
    // The modulation is in radians and the phase in turns, hence the division by 2 pi.
    float c = SinTurns(static_cast<float>(phase) + m * (1 / (2 * kPi)));
    phase += hz / kSr;
    // Wrapping to 0..1 keeps the phase precise when it is narrowed to float.
    phase -= std::floor(phase);
    float env = Perc(t, 0.004f, decay) *
                (t > n.len ? std::exp(-(t - static_cast<float>(n.len)) / 0.15f) : 1.0f);
    b.Add(s0 + i, c * env * n.vel * level, n.pan);
  }
}

void Shaker(Stereo& b, double t0, float vel, uint32_t seed) {
  WhiteNoise noise(seed);
  Svf bp;
  bp.Set(6500, 1.2f);
  size_t s0 = At(t0), len = At(0.12);
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i / kSr);
    bp.Process(noise.Next());
    b.Add(s0 + i, bp.band * Perc(t, 0.008f, 0.03f) * vel, 0.35f);
  }
}

void Clap(Stereo& b, double t0, float vel, uint32_t seed) {
  WhiteNoise noise(seed);
  Svf bp;
  bp.Set(1300, 1.0f);
  size_t s0 = At(t0), len = At(0.3);
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i / kSr);
    float env = 0;
    // Three short bursts 11 ms apart, then a longer one at 33 ms, sound like several hands. Taking
    // the maximum instead of the sum keeps overlaps from getting louder. Bursts yet to start are
    // asked for a negative time, for which Perc must not return more than 0.
    for (int k = 0; k < 3; ++k) env = std::max(env, Perc(t - k * 0.011f, 0.001f, 0.008f));
    env = std::max(env, Perc(t - 0.033f, 0.001f, 0.09f));
    bp.Process(noise.Next());
    b.Add(s0 + i, bp.band * env * vel * 1.6f, -0.25f);
  }
}

void Conga(Stereo& b, double t0, float hz, float vel, float pan, uint32_t seed) {
  Osc o;
  WhiteNoise noise(seed);
  Svf bp;
  bp.Set(hz * 4, 1.5f);
  size_t s0 = At(t0), len = At(0.35);
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i / kSr);
    // The skin starts 18% sharp and settles within a few hundredths of a second: 389 Hz down to
    // 330 for the high drum.
    float f = hz * (1 + 0.18f * std::exp(-t / 0.03f));
    bp.Process(noise.Next());
    float v = o.Sine(f) * Perc(t, 0.0015f, 0.12f) + bp.band * Perc(t, 0.001f, 0.01f) * 0.6f;
    b.Add(s0 + i, v * vel, pan);
  }
}

void Air(Stereo& b, const Ev& n, float level) {
  Osc a, c, trem;
  float hz = MidiHz(n.midi);
  const float release = 1.6f;
  size_t s0 = At(n.t), len = At(n.len + release);
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i / kSr);
    float env = Adsr(t, static_cast<float>(n.len), 0.9f, 0.5f, 0.85f, release);
    float tr = 0.8f + 0.2f * trem.Sine(3.1f);
    // Two sines 12 cents apart, each leaning to one side. Around 1318 Hz they differ by some 9 Hz,
    // which makes the tone shimmer where they overlap.
    float l = a.Sine(hz * Cents(-6)), r = c.Sine(hz * Cents(6));
    float g = env * tr * n.vel * level;
    b.AddStereo(s0 + i, (l * 0.8f + r * 0.2f) * g, (l * 0.2f + r * 0.8f) * g);
  }
}

// ---- arrangement of the game loop ----

const Tempo kGame{0.5, 8};

// Lead: (bar, beat, length in beats, midi).
const std::vector<std::array<float, 4>> kLead = {
    {0, 0, 1.5f, 76}, {0, 1.5f, 0.5f, 74}, {0, 2, 1, 72},       {0, 3, 1, 76},
    {1, 0, 1.5f, 81}, {1, 1.5f, 0.5f, 79}, {1, 2, 1, 77},       {1, 3, 1, 76},
    {2, 0, 1.5f, 79}, {2, 1.5f, 0.5f, 76}, {2, 2, 1, 72},       {2, 3, 1, 74},
    {3, 0, 1.5f, 74}, {3, 1.5f, 0.5f, 71}, {3, 2, 1.5f, 67},    {3, 3.5f, 0.5f, 71},
    {4, 0, 1.5f, 76}, {4, 1.5f, 0.5f, 74}, {4, 2, 1, 72},       {4, 3, 1, 76},
    {5, 0, 1.5f, 81}, {5, 1.5f, 0.5f, 84}, {5, 2, 1, 81},       {5, 3, 1, 77},
    {6, 0, 1.5f, 77}, {6, 1.5f, 0.5f, 76}, {6, 2, 1, 74},       {6, 3, 1, 77},
    {7, 0, 1, 71},    {7, 1, 0.5f, 74},    {7, 1.5f, 0.5f, 72}, {7, 2, 2, 71},
};

// Same columns as kLead. Each note starts on a half beat, so the bells speak between the lead's
// main notes.
const std::vector<std::array<float, 4>> kCounter = {
    {0, 0.5f, 1, 64},    {0, 1.5f, 0.5f, 67}, {0, 2.5f, 1.5f, 69}, {1, 0.5f, 1, 65},
    {1, 1.5f, 0.5f, 69}, {1, 2.5f, 1.5f, 72}, {2, 0.5f, 1, 67},    {2, 1.5f, 0.5f, 64},
    {2, 2.5f, 1.5f, 67}, {3, 0.5f, 1, 62},    {3, 1.5f, 0.5f, 67}, {3, 2.5f, 1.5f, 71},
    {4, 0.5f, 1, 72},    {4, 1.5f, 0.5f, 69}, {4, 2.5f, 1.5f, 64}, {5, 0.5f, 1, 69},
    {5, 1.5f, 0.5f, 72}, {5, 2.5f, 1.5f, 65}, {6, 0.5f, 1, 65},    {6, 1.5f, 0.5f, 69},
    {6, 2.5f, 1.5f, 74}, {7, 0.5f, 1, 68},    {7, 1.5f, 0.5f, 64}, {7, 2.5f, 1.5f, 68},
};

// Turns bar and beat into seconds: {1, 1.5, 0.5, 79} at a 0.5 s beat starts at (4 + 1.5) * 0.5 =
// 2.75 s and lasts 0.25 s.
std::vector<Ev> Notes(const Tempo& tp, const std::vector<std::array<float, 4>>& list, float vel,
                      float pan) {
  std::vector<Ev> out;
  for (const auto& e : list) {
    out.push_back({(e[0] * 4 + e[1]) * tp.beat, e[2] * tp.beat, e[3], vel, pan});
  }
  return out;
}

// Shared by the game and the menu, which differ in chords, tone and bass. Each pad note lasts its
// whole bar, and its release blends into the next chord.
Stereo BaseLayer(const Tempo& tp, const std::array<Chord, 8>& chords, const PadTone& tone,
                 bool busyBass, float bassLevel) {
  Stereo b = NewBuffer(tp);
  for (int bar = 0; bar < tp.bars; ++bar) {
    const Chord& c = chords[bar % 8];
    double t = bar * tp.Bar();
    for (size_t k = 0; k < 4; ++k) {
      Pad(b, {t, tp.Bar(), c.pad[k], 1.0f, 0}, tone, static_cast<uint32_t>(bar * 4 + k + 1));
    }
    if (busyBass) {
      // Start and length in beats, then semitones above the chord's bass: 12 is the octave, 7 the
      // fifth. Over Am this plays 45, 45, 57, 45, 52, 57.
      const float pattern[6][3] = {{0, 0.6f, 0},    {0.75f, 0.2f, 0}, {1.5f, 0.4f, 12},
                                   {2.0f, 0.6f, 0}, {2.75f, 0.2f, 7}, {3.5f, 0.4f, 12}};
      for (const auto& p : pattern) {
        float vel = p[0] == 0 || p[0] == 2.0f ? 1.0f : 0.75f;
        Bass(b, {t + p[0] * tp.beat, p[1] * tp.beat, c.bass + p[2], vel, 0}, bassLevel);
      }
    } else {
      Bass(b, {t, tp.Bar() * 0.9, c.bass, 0.8f, 0}, bassLevel);
    }
  }
  // Effects go on before folding, here and in the other layers, so that their echoes run into the
  // tail. Applied after FoldLoop, they would not carry over from the loop's end to its start.
  Reverb(b, 0.6f, 0.45f, 0.9f);
  HighPass(b, 30);
  return b;
}

Stereo DrumLayer() {
  const Tempo& tp = kGame;
  Stereo b = NewBuffer(tp);
  double s16 = tp.beat / 4;
  // Each hit gets its own seed, so no two share the same noise. This layer uses 101 to 240 and
  // PercLayer starts at 501. Adding a hit shifts the seeds of all later ones.
  uint32_t seed = 100;
  for (int bar = 0; bar < tp.bars; ++bar) {
    double t = bar * tp.Bar();
    // Kick steps per bar: syncopated in the even bars, a push into the loop's start in the last.
    static const int kKicks[3][4] = {{0, 8, 11, -1}, {0, 6, 8, -1}, {0, 6, 8, 14}};
    // Bar 7 is tested first because it is odd and would otherwise take row 1. A -1 ends a row
    // early.
    const int* kicks = kKicks[bar == 7 ? 2 : bar % 2];
    for (int i = 0; i < 4 && kicks[i] >= 0; ++i) {
      Kick(b, t + kicks[i] * s16, kicks[i] == 0 ? 1.0f : 0.85f, ++seed);
    }
    Snare(b, t + 4 * s16, 0.8f, ++seed);
    Snare(b, t + 12 * s16, 0.8f, ++seed);
    // Three snares of growing strength lead back into the first bar.
    if (bar == 7) {
      Snare(b, t + 13 * s16, 0.35f, ++seed);
      Snare(b, t + 14 * s16, 0.45f, ++seed);
      Snare(b, t + 15 * s16, 0.6f, ++seed);
    }
    for (int s = 0; s < 16; ++s) {
      // The open hat closes bars 1, 3 and 5; bar 7 leaves that place to the snare fill.
      bool open = s == 14 && bar % 2 == 1 && bar != 7;
      if (s % 2 == 0) {
        Hat(b, t + s * s16, (s % 4 == 0 ? 0.38f : 0.26f), open ? 0.16f : 0.028f, 0.2f, ++seed);
      } else if (bar % 2 == 1) {
        Hat(b, t + s * s16, 0.12f, 0.02f, 0.25f, ++seed);
      }
    }
  }
  Reverb(b, 0.35f, 0.5f, 0.35f);
  HighPass(b, 25);
  return b;
}

Stereo ArpLayer() {
  const Tempo& tp = kGame;
  Stereo b = NewBuffer(tp);
  const int order[16] = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 2, 3};
  double s16 = tp.beat / 4;
  for (int bar = 0; bar < tp.bars; ++bar) {
    const Chord& c = kGameChords[bar];
    for (int s = 0; s < 16; ++s) {
      int k = order[s];
      // Index 4 is the lowest pad note two octaves up, the top of the run. Over Am7 it is 81, just
      // above 79 for index 3; over C both are 79.
      float midi = k < 4 ? c.pad[k] + 12 : c.pad[0] + 24;
      float vel = s % 3 == 0 ? 1.0f : 0.68f;
      float pan = (s % 2 == 0) ? -0.3f : 0.3f;
      Pluck(b, {bar * tp.Bar() + s * s16, s16, midi, vel, pan}, 0.16f);
    }
  }
  // Three quarters of a beat is three sixteenths, so the repeats fall on the grid but between the
  // notes' own accents.
  Delay(b, static_cast<float>(tp.beat * 0.75), 0.35f, 0.35f, true);
  Reverb(b, 0.55f, 0.5f, 0.6f);
  HighPass(b, 150);
  return b;
}

Stereo LeadLayer() {
  const Tempo& tp = kGame;
  Stereo b = NewBuffer(tp);
  for (const Ev& e : Notes(tp, kLead, 1.0f, 0.05f)) Lead(b, e, 0.3f);
  Delay(b, static_cast<float>(tp.beat * 0.5), 0.3f, 0.25f, true);
  Reverb(b, 0.7f, 0.4f, 0.8f);
  HighPass(b, 120);
  return b;
}

Stereo CounterLayer() {
  const Tempo& tp = kGame;
  Stereo b = NewBuffer(tp);
  for (const Ev& e : Notes(tp, kCounter, 1.0f, -0.3f)) Bell(b, e, 0.22f, 1.0f, 1.6f, 0.5f);
  Delay(b, static_cast<float>(tp.beat * 0.75), 0.3f, 0.3f, true);
  Reverb(b, 0.7f, 0.45f, 0.9f);
  HighPass(b, 120);
  return b;
}

Stereo PercLayer() {
  const Tempo& tp = kGame;
  Stereo b = NewBuffer(tp);
  double s16 = tp.beat / 4;
  uint32_t seed = 500;
  const float shake[4] = {0.5f, 0.22f, 0.75f, 0.22f};
  for (int bar = 0; bar < tp.bars; ++bar) {
    double t = bar * tp.Bar();
    for (int s = 0; s < 16; ++s) Shaker(b, t + s * s16, shake[s % 4] * 0.55f, ++seed);
    // 4 ms behind the snare on the same step, so the two thicken each other instead of merging
    // into one hit.
    Clap(b, t + 4 * s16 + 0.004, 0.45f, ++seed);
    Clap(b, t + 12 * s16 + 0.004, 0.45f, ++seed);
    const int hi[] = {3, 7, 14}, lo[] = {6, 10};
    for (int s : hi) Conga(b, t + s * s16, 330, 0.32f, 0.4f, ++seed);
    for (int s : lo) Conga(b, t + s * s16, 220, 0.38f, -0.4f, ++seed);
    if (bar % 2 == 1) Conga(b, t + 15 * s16, 330, 0.22f, 0.4f, ++seed);
  }
  Reverb(b, 0.45f, 0.5f, 0.45f);
  HighPass(b, 90);
  return b;
}

// Two held high voices per bar plus random bells. One seeded sequence drives every choice, so the
// result is repeatable, but an added or removed draw changes all sparkles after it. With 128
// steps, a chance of 0.22 gives about 28 of them, and 0.08 about 10.
Stereo ShimmerLayer(const Tempo& tp, const std::array<Chord, 8>& chords, float sparkleChance,
                    uint32_t seed) {
  Stereo b = NewBuffer(tp);
  Rng rng(seed);
  double s16 = tp.beat / 4;
  for (int bar = 0; bar < tp.bars; ++bar) {
    const Chord& c = chords[bar % 8];
    double t = bar * tp.Bar();
    Air(b, {t, tp.Bar(), c.pad[2] + 24, 1.0f, 0}, 0.05f);
    Air(b, {t, tp.Bar(), c.pad[3] + 24, 1.0f, 0}, 0.04f);
    for (int s = 0; s < 16; ++s) {
      if (rng.Uniform() >= sparkleChance) continue;
      float midi = c.pad[rng.Next() % 4] + (rng.Uniform() < 0.5f ? 24.0f : 36.0f);
      float pan = rng.Range(-0.8f, 0.8f);
      Bell(b, {t + s * s16, s16, midi, rng.Range(0.5f, 1.0f), pan}, 0.06f, 3.5f, 1.0f, 0.35f);
    }
  }
  Delay(b, static_cast<float>(tp.beat * 0.75), 0.45f, 0.4f, true);
  Reverb(b, 0.85f, 0.3f, 1.3f);
  HighPass(b, 400);
  return b;
}

Stereo MenuTrack() {
  const Tempo tp{60.0 / 90.0, 8};
  PadTone tone{700, 1.2f, 2.0f, 0.16f};
  Stereo b = BaseLayer(tp, kMenuChords, tone, false, 0.22f);
  // The melody has its own buffer so that its delay and reverb don't touch the pad and bass.
  Stereo bells = NewBuffer(tp);
  const std::vector<std::array<float, 4>> melody = {
      {0, 0, 2, 76}, {0, 2, 2, 72}, {1, 0, 1, 69}, {1, 1, 3, 72}, {2, 0, 2, 71},
      {2, 2, 2, 67}, {3, 0, 4, 74}, {4, 0, 2, 76}, {4, 2, 1, 79}, {4, 3, 1, 76},
      {5, 0, 4, 72}, {6, 0, 2, 74}, {6, 2, 2, 72}, {7, 0, 4, 71},
  };
  for (const Ev& e : Notes(tp, melody, 1.0f, 0.2f)) Bell(bells, e, 0.14f, 1.0f, 1.2f, 0.9f);
  Delay(bells, static_cast<float>(tp.beat * 0.75), 0.35f, 0.35f, true);
  Reverb(bells, 0.8f, 0.4f, 1.0f);
  b.Mix(bells, 1.0f);
  b.Mix(ShimmerLayer(tp, kMenuChords, 0.08f, 77), 0.6f);
  // One fold after mixing is enough, as all three buffers come from the same tempo and share one
  // length.
  FoldLoop(b, tp.Frames());
  return b;
}

// Decibels to an amplitude factor: -20 gives 0.1, -6 about 0.5.
float Db(float db) {
  return std::pow(10.0f, db / 20.0f);
}

}  // namespace

// The order of the pushes is a contract: position i picks the entry in `relative` and names the
// sound i + 1.
void MakeMusic(AssetSet& set) {
  PadTone tone;
  std::vector<Stereo> layers;
  layers.push_back(BaseLayer(kGame, kGameChords, tone, true, 0.32f));
  layers.push_back(DrumLayer());
  layers.push_back(ArpLayer());
  layers.push_back(LeadLayer());
  layers.push_back(CounterLayer());
  layers.push_back(PercLayer());
  layers.push_back(ShimmerLayer(kGame, kGameChords, 0.22f, 7));
  // Loudness of each layer relative to the base, in dB of RMS.
  const float relative[7] = {0, -1, -6, -3.5f, -6, -8, -9};
  const float baseRms = Db(-20);
  for (size_t i = 0; i < layers.size(); ++i) {
    // Folding comes before measuring because the tail adds to the loudness at the start. The
    // arpeggio, at -6, ends up at -26 dB, an RMS of about 0.05. No layer may be silent, as its RMS
    // is a divisor.
    FoldLoop(layers[i], kGame.Frames());
    layers[i].Scale(baseRms * Db(relative[i]) / layers[i].Rms());
  }
  Stereo sum(kGame.Frames());
  for (const Stereo& l : layers) sum.Mix(l, 1.0f);
  // The peak of the sum, not of a single layer, sets the gain, since all seven can play at once.
  // Using one gain for all keeps the balance set above.
  float g = Db(-1.5f) / sum.Peak();
  for (size_t i = 0; i < layers.size(); ++i) {
    layers[i].Scale(g);
    set.sounds["Sounds/BGM/" + std::to_string(i + 1)] = ToSound(layers[i]);
  }
  Stereo menu = MenuTrack();
  menu.Scale(Db(-14) / menu.Peak());
  set.sounds["Sounds/BGM/Menu"] = ToSound(menu);
}

}  // namespace kubrelo::assetgen
