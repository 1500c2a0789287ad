// The browser build's music: the generated loops at half the mix rate and in one channel, a
// quarter of their size, so that the page stays a small download (phones mostly play one
// speaker anyway; the mixer converts the rate back as it plays). The effects stay as they are.
#pragma once

#include <span>
#include <vector>

namespace kubrelo {

/// Interleaved stereo (or mono) samples as mono at half their rate. The signal is read as one
/// turn of a loop, so the low-pass filter before the halving wraps around its ends and the loop
/// stays seamless.
std::vector<float> HalfRateMonoLoop(std::span<const float> interleaved, int channels);

}  // namespace kubrelo
