// The one seedable random source of a run. The seed is spread with SplitMix64 into the state of
// a xoshiro128** generator, so neighbouring seeds (1, 2, 3, ...) give unrelated sequences.
#pragma once

#include <array>
#include <cstdint>

namespace kubrelo {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }

  void Seed(uint64_t seed);

  /// Uniform float in [a, b], both ends included.
  float Range(float a, float b);
  /// Uniform integer in [a, b], both ends included.
  int RangeInt(int a, int b);
  /// Uniform 32-bit word.
  uint32_t NextU32();

  /// The generator's whole state, to carry a run on exactly elsewhere (recordings, resume).
  std::array<uint32_t, 4> State() const { return {s_[0], s_[1], s_[2], s_[3]}; }
  /// Takes a state that State() gave; the all-zero state (which never leaves zero) is refused.
  bool SetState(const std::array<uint32_t, 4>& state);

 private:
  uint32_t s_[4];
};

}  // namespace kubrelo
