// The game's recorder: records every game as it runs (one recording from the game scene's start
// to its end), keeps it in DATA_DIR/replays, and writes a snapshot of the run at every turn
// boundary and at every volley fired, so that a game the program lost (killed, closed, crashed)
// can be continued from the menu.
//
// The snapshot (DATA_DIR/game.resume) is the recording so far, whose trailer holds the state it
// reached. Continuing a game plays that recording again, frame by frame, before the first frame
// the player sees: the field, the balls, the random generator and the sound come back exactly as
// they were, a volley fired before the loss plays out, and the recording goes on as one game.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "replay/recording.h"

namespace kubrelo {

class UtcClock;

class ReplayStore;
class SnapshotWriter;
class TouchContol;

class GameRecorder final : public RuntimeObserver, public RuntimeSystem {
 public:
  static constexpr const char* kSnapshotFile = "game.resume";
  static constexpr const char* kGameScene = "MainScene";

  struct Setup {
    std::string dataDirectory;  // empty: no replays folder and no snapshots
    std::string recordFile;  // --record FILE: also written there when the game ends or the run does
    nlohmann::ordered_json services = nlohmann::ordered_json::object();  // the services' script
    uint64_t seed = 1;
    /// Presses a widget of the active scene the way an input script does (continuing a game plays
    /// the recorded presses again).
    std::function<bool(Scene&, const WidgetAction&)> applyWidget;
  };

  explicit GameRecorder(Setup setup);
  ~GameRecorder() override;

  /// Puts the recorder on the runtime (as its observer and as a system after Input).
  static GameRecorder& Install(Runtime& runtime, Setup setup);
  static GameRecorder* Find(Runtime& runtime) { return runtime.Find<GameRecorder>(); }

  /// A script's widget press, for the frame about to run.
  void RecordWidget(WidgetAction action);
  /// The run ends (headless end, window closed): the game in progress is written to --record;
  /// a game that is over is kept in the replays folder. An unfinished game keeps its snapshot.
  void FinishRun(Runtime& runtime);

  /// Waits for the files asked for (snapshots, the replays folder); logs the failed writes.
  void FlushSnapshot(Runtime& runtime);
  /// The program may be ended at any moment from now (a browser page hidden): the game in
  /// progress is written as its snapshot as it is now, between two frames, and flushed.
  void SaveForLater(Runtime& runtime);

  bool recording() const { return current_ != nullptr; }
  uint32_t framesRecorded() const;
  /// The frames recorded when the game last settled between turns (the snapshot holds the game
  /// whole as of then), or 0 before the first.
  uint32_t settledTurnFrame() const;
  /// The recording so far with the trailer of the state the game is in now.
  Recording CurrentRecording(Runtime& runtime) const;

  /// The stage of the snapshot a game can be continued from, checked at the menu's start: a
  /// damaged snapshot or one of another build is kept aside (logged) and there is none.
  std::optional<int> ResumableStage(Runtime& runtime);
  /// Continues the snapshot's game: loads the game scene and plays the recording so far.
  bool Resume(Runtime& runtime);

  // RuntimeObserver.
  void BeforeSceneGoes(Runtime& runtime, bool replaced) override;
  void BeforeSceneBuilt(Runtime& runtime, const std::string& name) override;
  void AfterSceneBuilt(Runtime& runtime) override;
  void BeforeFrame(Runtime& runtime, float gameDt) override;
  void AfterFrame(Runtime& runtime) override;
  // RuntimeSystem: after Input, what it reports for the frame.
  void BeginFrame(Runtime& runtime) override;

 private:
  struct Game;
  void StartGame(Runtime& runtime);
  void EndGame(Runtime& runtime, bool left);
  void WriteSnapshot(Runtime& runtime);
  void RemoveSnapshot(Runtime& runtime);
  void StoreGame(Runtime& runtime);
  void CatchUp(Runtime& runtime);
  std::string SnapshotPath() const;

  Setup setup_;
  std::unique_ptr<ReplayStore> store_;
  std::unique_ptr<SnapshotWriter> writer_;
  Ref<TouchContol> game_;  // the game scene's controller while a game is recorded
  std::unique_ptr<Game> current_;
  std::optional<Recording> pendingResume_;
  std::optional<Recording> checkedSnapshot_;
  bool catchingUp_ = false;
  // A continued game runs on its recording's UTC clock; the clock it replaced (the machine's,
  // in the window) comes back when the next scene is built, so the menu's rewards and daily
  // limits never run on the lost game's day.
  std::shared_ptr<UtcClock> clockBeforeResume_;
  bool resumedClock_ = false;
};

}  // namespace kubrelo
