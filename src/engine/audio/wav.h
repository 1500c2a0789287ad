// WAV files: a reader for the clips the game ships and a streaming writer for recordings.
//
// The reader takes RIFF/WAVE with PCM samples of 8, 16, 24 or 32 bits or IEEE floats of 32 or 64
// bits (plain or WAVE_FORMAT_EXTENSIBLE), mono or stereo, and converts them to the mixer's float
// samples. Every size in the file is checked against the bytes actually there; a file that does
// not add up is refused with a reason, never half-read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/result.h"

namespace kubrelo {

/// Decodes a whole WAV file held in memory; fails with the reason when it is not one the game can
/// play.
Result<std::shared_ptr<AudioClip>> DecodeWav(std::span<const uint8_t> bytes, std::string name);
/// Reads and decodes a WAV file; the clip is named after the file's stem.
Result<std::shared_ptr<AudioClip>> LoadWav(const std::filesystem::path& path);
/// Checks a WAV file as LoadWav does but reads only its headers: the clip knows its format and
/// length at once and decodes its samples the first time they are asked for.
Result<std::shared_ptr<AudioClip>> OpenWav(const std::filesystem::path& path);

/// Writes 16-bit PCM WAV as samples arrive; the header's sizes are filled in by Close.
class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  /// Creates (or replaces) the file; false when it cannot be written.
  bool Open(const std::filesystem::path& path, int channels, int frequency);
  /// Appends interleaved float samples (clamped to -1..1, rounded to 16 bits).
  bool Write(std::span<const float> interleaved);
  /// Appends frames of silence.
  bool WriteSilence(int64_t frames);
  /// Fills in the header and closes the file; false if anything failed since Open.
  bool Close();

  bool isOpen() const { return file_ != nullptr; }
  int64_t framesWritten() const { return frames_; }

 private:
  bool WriteHeader(uint32_t dataBytes);

  std::FILE* file_ = nullptr;
  int channels_ = 0;
  int frequency_ = 0;
  int64_t frames_ = 0;
  bool failed_ = false;
};

/// Writes a whole clip as a 16-bit WAV file.
bool WriteWav(const std::filesystem::path& path, const AudioClip& clip);

}  // namespace kubrelo
