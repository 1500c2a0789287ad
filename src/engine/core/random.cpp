#include "engine/core/random.h"

namespace kubrelo {

namespace {
uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}
}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix64(x), b = SplitMix64(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;  // the all-zero state never leaves zero
}

bool Random::SetState(const std::array<uint32_t, 4>& state) {
  if ((state[0] | state[1] | state[2] | state[3]) == 0) return false;
  for (int i = 0; i < 4; ++i) s_[i] = state[i];
  return true;
}

uint32_t Random::NextU32() {
  uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

float Random::Range(float a, float b) {
  // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable, so both ends are included.
  constexpr uint32_t kSteps = (1u << 24) - 1;
  float u = static_cast<float>(NextU32() >> 8) / static_cast<float>(kSteps);
  return a + (b - a) * u;
}

int Random::RangeInt(int a, int b) {
  if (b < a) return a;
  // Multiply-shift maps the word onto the span without the bias of a modulo.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a) + 1;
  return static_cast<int>(a +
                          static_cast<int64_t>((static_cast<uint64_t>(NextU32()) * span) >> 32));
}

}  // namespace kubrelo
