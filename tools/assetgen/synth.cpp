/*
 * Renders and shapes stereo sound sample by sample in float buffers. Oscillators advance their
 * phase on every call and the filter carries two integrator states along, so both are meant to be
 * called once per output sample, in order. Delay and Reverb add to the dry sound without
 * lengthening the buffer, so a tail needs its room before they run. FoldLoop then wraps that tail
 * onto the start, and ToSound interleaves the result.
 */
#include "assetgen/synth.h"

#include <algorithm>

namespace kubrelo::assetgen {

void Stereo::Mix(const Stereo& o, float gain) {
  // Frames of `o` past this buffer's end are dropped; the buffer never grows.
  size_t n = std::min(size(), o.size());
  for (size_t i = 0; i < n; ++i) {
    l[i] += o.l[i] * gain;
    r[i] += o.r[i] * gain;
  }
}

void Stereo::Scale(float g) {
  for (float& v : l) v *= g;
  for (float& v : r) v *= g;
}

float Stereo::Peak() const {
  float p = 0;
  for (size_t i = 0; i < size(); ++i) p = std::max({p, std::fabs(l[i]), std::fabs(r[i])});
  return p;
}

float Stereo::Rms() const {
  double s = 0;
  for (size_t i = 0; i < size(); ++i)
    s += static_cast<double>(l[i]) * l[i] + static_cast<double>(r[i]) * r[i];
  // Both channels are summed, hence twice the frame count. An empty buffer gives 0 instead of
  // dividing by zero.
  return size() ? static_cast<float>(std::sqrt(s / (2.0 * size()))) : 0.0f;
}

namespace {

// PolyBLEP residual for a discontinuity at phase 0.
float Blep(float t, float dt) {
  // Goes from -1 to 0 over the step after the jump, and from 0 to 1 over the step before it. Saw
  // subtracts this, so its 1 and -1 on either side of the wrap both become 0.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

}  // namespace

float Osc::Saw(float hz) {
  float p = Step(hz);
  return 2 * p - 1 - Blep(p, dt_);
}

float Osc::Square(float hz, float width) {
  float p = Step(hz);
  float v = p < width ? 1.0f : -1.0f;
  v += Blep(p, dt_);
  // The falling edge lies at phase `width`; shift it to 0 and wrap, since Blep expects its jump
  // there.
  float q = p - width;
  q -= std::floor(q);
  v -= Blep(q, dt_);
  return v;
}

float Osc::Triangle(float hz) {
  // Leaky integration of a band-limited square gives a clean triangle.
  float sq = Square(hz);
  // Half a period has 0.5 / dt_ samples of 4 * dt_ each, so the value travels 2, from -1 to 1. The
  // leak lets the starting offset die away.
  tri_ = tri_ * 0.9995f + sq * 4 * dt_;
  return tri_;
}

void Svf::Set(float cutoffHz, float q) {
  // Keeps tan below its pole at half the sample rate. The integrator states are not reset here, so
  // the cutoff may change while a sound runs.
  cutoffHz = std::clamp(cutoffHz, 10.0f, static_cast<float>(kSr) * 0.45f);
  g_ = std::tan(kPi * cutoffHz / static_cast<float>(kSr));
  k_ = 1.0f / std::max(q, 0.05f);
  a1_ = 1 / (1 + g_ * (g_ + k_));
  a2_ = g_ * a1_;
  a3_ = g_ * a2_;
}

void Svf::Process(float x) {
  float v3 = x - ic2_;
  float v1 = a1_ * ic1_ + a2_ * v3;
  float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  low = v2;
  band = v1;
  high = x - k_ * v1 - v2;
}

float Adsr(float t, float hold, float a, float d, float s, float r) {
  if (t < 0) return 0;
  auto level = [&](float u) {
    if (u < a) return Smooth(0.0f, a, u);
    if (u < a + d) return 1 + (s - 1) * ((u - a) / d);
    return s;
  };
  if (t < hold) return level(t);
  // The release starts from the level reached at `hold`, so a note let go during its attack or
  // decay does not jump.
  float atRelease = level(hold);
  float u = t - hold;
  if (u >= r) return 0;
  float k = 1 - u / r;
  return atRelease * k * k;
}

void Delay(Stereo& buf, float seconds, float feedback, float wet, bool pingPong, float damp) {
  size_t d = static_cast<size_t>(std::lround(seconds * kSr));
  // A zero delay would read the echo being written, and one as long as the buffer would never be
  // heard.
  if (d == 0 || d >= buf.size()) return;
  std::vector<float> el(buf.size(), 0.0f), er(buf.size(), 0.0f);
  float lpL = 0, lpR = 0;
  for (size_t i = d; i < buf.size(); ++i) {
    float inL = buf.l[i - d] + el[i - d] * feedback;
    float inR = buf.r[i - d] + er[i - d] * feedback;
    lpL += (inL - lpL) * (1 - damp);
    lpR += (inR - lpR) * (1 - damp);
    // Swapping on write sends the left input's first echo right; feedback then brings its next one
    // back left.
    if (pingPong) {
      el[i] = lpR;
      er[i] = lpL;
    } else {
      el[i] = lpL;
      er[i] = lpR;
    }
  }
  for (size_t i = 0; i < buf.size(); ++i) {
    buf.l[i] += el[i] * wet;
    buf.r[i] += er[i] * wet;
  }
}

namespace {

class Comb {
 public:
  explicit Comb(size_t n) : buf_(n, 0.0f) {}
  float Process(float x, float feedback, float damp) {
    float y = buf_[i_];
    store_ = y * (1 - damp) + store_ * damp;
    buf_[i_] = x + store_ * feedback;
    if (++i_ == buf_.size()) i_ = 0;
    return y;
  }

 private:
  std::vector<float> buf_;
  size_t i_ = 0;
  float store_ = 0;
};

class AllPass {
 public:
  explicit AllPass(size_t n) : buf_(n, 0.0f) {}
  float Process(float x) {
    float b = buf_[i_];
    float y = -x + b;
    buf_[i_] = x + b * 0.5f;
    if (++i_ == buf_.size()) i_ = 0;
    return y;
  }

 private:
  std::vector<float> buf_;
  size_t i_ = 0;
};

}  // namespace

void Reverb(Stereo& buf, float size, float damp, float wet, float preDelaySeconds) {
  static const size_t kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const size_t kAll[4] = {556, 441, 341, 225};
  const size_t spread = 23;
  std::vector<Comb> cl, cr;
  std::vector<AllPass> al, ar;
  // The right channel's lines are 23 samples longer, so the mono input comes out different on each
  // side.
  for (size_t n : kCombs) {
    cl.emplace_back(n);
    cr.emplace_back(n + spread);
  }
  for (size_t n : kAll) {
    al.emplace_back(n);
    ar.emplace_back(n + spread);
  }
  // A size of 0 gives 0.7 and 1 gives 0.98, still below 1 so that the combs decay.
  float feedback = 0.7f + 0.28f * size;
  size_t pre = static_cast<size_t>(preDelaySeconds * kSr);
  const float gain = 0.015f;
  // Kept apart from `buf`, because the pre-delay still reads its earlier dry samples.
  std::vector<float> outL(buf.size()), outR(buf.size());
  for (size_t i = 0; i < buf.size(); ++i) {
    float in = i >= pre ? (buf.l[i - pre] + buf.r[i - pre]) * gain : 0.0f;
    float l = 0, r = 0;
    for (size_t k = 0; k < 8; ++k) {
      l += cl[k].Process(in, feedback, damp);
      r += cr[k].Process(in, feedback, damp);
    }
    for (size_t k = 0; k < 4; ++k) {
      l = al[k].Process(l);
      r = ar[k].Process(r);
    }
    outL[i] = l;
    outR[i] = r;
  }
  for (size_t i = 0; i < buf.size(); ++i) {
    buf.l[i] += outL[i] * wet;
    buf.r[i] += outR[i] * wet;
  }
}

void HighPass(Stereo& buf, float hz) {
  float a = std::exp(-2 * kPi * hz / static_cast<float>(kSr));
  for (auto* ch : {&buf.l, &buf.r}) {
    float lp = 0;
    for (float& v : *ch) {
      lp = v + (lp - v) * a;
      v -= lp;
    }
  }
}

void LowPass(Stereo& buf, float hz) {
  float a = std::exp(-2 * kPi * hz / static_cast<float>(kSr));
  for (auto* ch : {&buf.l, &buf.r}) {
    float lp = 0;
    for (float& v : *ch) {
      lp = v + (lp - v) * a;
      v = lp;
    }
  }
}

void FoldLoop(Stereo& buf, size_t frames) {
  // With 100 frames, sample 250 lands on 50. `frames` must not be 0 unless the buffer is empty; a
  // larger value than the buffer pads it with silence.
  for (size_t i = frames; i < buf.size(); ++i) {
    buf.l[i % frames] += buf.l[i];
    buf.r[i % frames] += buf.r[i];
  }
  buf.l.resize(frames);
  buf.r.resize(frames);
}

Sound ToSound(const Stereo& buf) {
  Sound s;
  s.channels = 2;
  s.samples.resize(buf.size() * 2);
  for (size_t i = 0; i < buf.size(); ++i) {
    s.samples[i * 2] = buf.l[i];
    s.samples[i * 2 + 1] = buf.r[i];
  }
  return s;
}

}  // namespace kubrelo::assetgen
