// Additions that stop at the ends of a 32-bit int instead of overflowing: a balance or a count
// that is already at its largest stays there when more is earned.
#pragma once

#include <cstdint>
#include <limits>

namespace kubrelo {

/// a + b, or the largest (smallest) int when the sum would pass it.
inline int SaturatingAdd(int a, int b) {
  int sum = 0;
  if (__builtin_add_overflow(a, b, &sum))
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
  return sum;
}

/// A 64-bit value clamped into an int.
inline int SaturatingInt(int64_t value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace kubrelo
