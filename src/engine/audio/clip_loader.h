// Registers the game's sound files as resources by path: every .wav under a folder becomes the
// AudioClip resource named by its path below the folder without the extension, so
// <dir>/Sounds/BGM/1.wav is "Sounds/BGM/1".
#pragma once

#include <filesystem>

namespace kubrelo {

class Resources;
class Log;

/// Registers every WAV file under root (in path order), checked but decoded on first play; a
/// file that cannot be read is logged and skipped. Returns the number of clips registered.
int LoadAudioClips(Resources& resources, const std::filesystem::path& root, Log& log);

}  // namespace kubrelo
