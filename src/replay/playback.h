// Playing a recording: the runtime is set as the recorded game found it at its start (random
// generator, clocks, Profile, UTC clock, the log so far), then every recorded frame runs with its
// time step, screen size, input and widget presses. The player's own save is never touched: a
// replay runs on a data directory of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "replay/game_state.h"
#include "replay/recording.h"

namespace kubrelo {

class Runtime;
class Scene;

using ApplyWidget = std::function<bool(Scene&, const WidgetAction&)>;

/// The header a recording starts with for the runtime as it is now (a game scene about to be
/// built).
nlohmann::ordered_json RecordingHeader(Runtime& runtime, uint64_t seed,
                                       const nlohmann::ordered_json& services);

/// False with a message naming the build the recording needs when it is not this one.
bool CheckRecordingBuild(const Recording& recording, std::string* error);

/// Sets the runtime as the recorded game found it; false with a reason for a header that does
/// not say it soundly. `withLog` also writes the log lines the recorded run had by then.
bool RestoreGameStart(Runtime& runtime, const nlohmann::ordered_json& header, bool withLog,
                      std::string* error);

/// Takes a Profile from its JSON form (a recording's header or a resumed game's frame).
bool AssignProfileJson(const std::string& text, std::string* error);

/// Feeds one recorded frame at a time to a runtime.
class FramePlayer {
 public:
  FramePlayer(const Recording& recording, ApplyWidget applyWidget);
  ~FramePlayer();
  uint32_t played() const { return played_; }
  uint32_t total() const { return total_; }
  bool done() const { return played_ >= total_; }
  const std::string& error() const { return error_; }
  /// Runs the next frames of one presented frame (as many as the game's speed, like the front
  /// ends do); false at the end or at a fault (error()).
  bool PlayPresentedFrame(Runtime& runtime);
  /// Passes over the next frames without running them (a game continued from its snapshot has
  /// played them already); false when the recording has fewer.
  bool Skip(uint32_t frames);

 private:
  bool Prepare(Runtime& runtime);
  FrameDecoder decoder_;
  ApplyWidget applyWidget_;
  RecordedFrame next_;
  bool haveNext_ = false;
  uint32_t played_ = 0, total_ = 0;
  double seconds_ = 0;  // game time played
  std::string error_;
};

struct PlaybackResult {
  std::string error;  // empty when every frame played
  GameSummary summary;
  uint32_t frames = 0;
};

/// Plays all of a recording on a runtime whose game scene is loaded and whose start is restored.
PlaybackResult PlayToEnd(Runtime& runtime, const Recording& recording,
                         const ApplyWidget& applyWidget);

}  // namespace kubrelo
