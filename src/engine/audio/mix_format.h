// The format of the mix: what every voice is summed into and what the devices and the recorder
// take. 44.1 kHz divides into whole samples for 60 frames a second (735 a frame).
#pragma once

namespace kubrelo {

inline constexpr int kMixRate = 44100;
inline constexpr int kMixChannels = 2;

}  // namespace kubrelo
