// For the save fuzz targets: a save the reader accepted must be a Profile the game can play
// with. PlaySavedProfile puts the file in a data directory of its own, loads it into the Profile
// as the game does, and plays 300 frames of the game scene with the bot aiming, on one headless
// game kept for the whole fuzzing run. It aborts when the Profile it played with is not one the
// game allows (a negative count, a skin that is not there); the sanitizers catch the rest.
#pragma once

#include <cstdint>
#include <span>

namespace kubrelo::fuzz {

void PlaySavedProfile(std::span<const uint8_t> saveBytes);

}  // namespace kubrelo::fuzz
