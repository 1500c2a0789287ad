// A recording of one game: what it needs to start (the build, the seed, the random generator's
// and the clocks' state, the Profile, the services' script, the log so far), then for every game
// frame its time step, the screen size, what Input reported and the widget presses of scripts,
// and at the end the state it reached (stage, reward, ball count and a digest of the field).
//
// The file: "KUBRELO-REPLAY" and a version byte, then three parts, each a 32-bit little-endian
// length and its bytes: the header (JSON), the frames (deflate of the frame stream), the trailer
// (JSON: "frames", "stage", "reward", "ballCount", "gameOver", "digest"). A server reads the
// stage from the trailer without playing the game. Every size is bounded when a file is read:
// a hostile file is refused with a reason, never followed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/input.h"

namespace kubrelo {

inline constexpr uint8_t kRecordingVersion = 1;
/// The longest game a recording holds: four hours of 1/60 s frames, with room for fast frames.
inline constexpr uint32_t kMaxRecordedFrames = 1'500'000;
inline constexpr size_t kMaxRecordingFileBytes = 8u << 20;
inline constexpr size_t kMaxFrameStreamBytes = 64u << 20;
inline constexpr size_t kMaxRecordingJsonBytes = 1u << 20;
/// The longest time step of a frame (the window never takes more than a tenth of a second).
inline constexpr float kMaxRecordedStep = 0.25f;
/// The most game time a recording may hold: what a check of a hostile file can cost is bounded.
inline constexpr double kMaxRecordedSeconds = 4 * 3600.0;

/// A widget press or a slider / text set of an input script, by object name.
struct WidgetAction {
  bool set = false;
  std::string name;
  std::string value;
};

/// One game frame.
struct RecordedFrame {
  float dt = 1.0f / 60.0f;
  int screenWidth = 0, screenHeight = 0;
  InputFrame input;
  std::vector<WidgetAction> widgets;  // applied before the frame runs
  std::string profile;  // JSON of a Profile taken at this frame (a resumed game), or ""
};

/// Writes frames as a compact stream: only what changed from the frame before, and a run of
/// frames where nothing changed as one count.
class FrameEncoder {
 public:
  void Add(const RecordedFrame& frame);
  /// The stream so far (the pending run of unchanged frames included).
  std::vector<uint8_t> Bytes() const;
  uint32_t frameCount() const { return count_; }

 private:
  void FlushQuiet(std::vector<uint8_t>* out) const;
  std::vector<uint8_t> bytes_;
  RecordedFrame last_;
  uint32_t quiet_ = 0;
  uint32_t count_ = 0;
};

/// Reads a frame stream back, one frame at a time. False (with a reason) at a malformed stream.
class FrameDecoder {
 public:
  explicit FrameDecoder(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  /// The next frame; false at the end (error() empty) or at a fault (error() says what).
  bool Next(RecordedFrame* frame);
  const std::string& error() const { return error_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t at_ = 0;
  RecordedFrame last_;
  uint32_t quiet_ = 0;
  std::string error_;
};

struct Recording {
  nlohmann::ordered_json header = nlohmann::ordered_json::object();
  std::vector<uint8_t> frameStream;  // FrameEncoder's bytes
  uint32_t frameCount = 0;
  nlohmann::ordered_json trailer = nlohmann::ordered_json::object();
};

/// The file's bytes; `fast` compresses less for a file written often (the snapshot).
std::vector<uint8_t> EncodeRecording(const Recording& recording, bool fast = false);
/// Reads a file's bytes; nullopt with a reason for anything that is not a whole, sound recording.
std::optional<Recording> DecodeRecording(const std::vector<uint8_t>& bytes, std::string* error);
/// Reads a file (at most kMaxRecordingFileBytes).
std::optional<Recording> ReadRecordingFile(const std::string& path, std::string* error);
/// Decodes every frame of a recording; nullopt with a reason at a fault.
std::optional<std::vector<RecordedFrame>> DecodeFrames(const Recording& recording,
                                                       std::string* error);

}  // namespace kubrelo
