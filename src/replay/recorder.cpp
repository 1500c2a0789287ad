#include "replay/recorder.h"

#include "engine/audio/audio_output.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/build_info.h"
#include "engine/platform/clock.h"
#include "engine/render/camera.h"
#include "game/key_aim.h"
#include "game/touch_contol.h"
#include "menu/profile.h"
#include "menu/save_json.h"
#include "replay/game_state.h"
#include "replay/playback.h"
#include "replay/replay_store.h"
#include "replay/snapshot_writer.h"
#include "replay/turn_state.h"

namespace kubrelo {

namespace {

// What a recording's trailer says of the game, readable without playing it.
nlohmann::ordered_json SummaryTrailer(const GameSummary& s) {
  return {{"stage", s.stage},
          {"reward", s.reward},
          {"ballCount", s.ballCount},
          {"gameOver", s.gameOver},
          {"digest", s.digest}};
}

}  // namespace

struct GameRecorder::Game {
  Recording recording;  // header; frames go to the encoder
  FrameEncoder encoder;
  RecordedFrame frame;  // the frame being recorded
  std::vector<WidgetAction> pendingWidgets;
  std::string pendingProfile;
  std::string fileName;  // in the replays folder
  // The game whole at the last settled turn, and the frames recorded by then: a snapshot
  // continues from it and plays only the frames after it.
  std::shared_ptr<const TurnState> turn;
  std::shared_ptr<const nlohmann::ordered_json> resumedTurn;  // a continued game's, until its next
  uint32_t turnFrame = 0;
  std::shared_ptr<const nlohmann::ordered_json> header;  // shared with the snapshots being written
  Ref<KeyAim> keyAim;
  bool turnTaken = false;  // in this turn
  bool wasAtBoundary = false;
  bool wasVolley = false;
  bool wasOver = false;
  bool inFrame = false;
};

// Without a data directory both pointers stay null, and the methods that store or snapshot return
// early or skip their work.
GameRecorder::GameRecorder(Setup setup) : setup_(std::move(setup)) {
  if (!setup_.dataDirectory.empty()) {
    store_ = std::make_unique<ReplayStore>(setup_.dataDirectory);
    writer_ = std::make_unique<SnapshotWriter>(SnapshotPath());
  }
}

GameRecorder::~GameRecorder() = default;

// The runtime owns the recorder. It is registered twice because the observer calls mark the start
// and end of a frame, while the system call reads the input in between.
GameRecorder& GameRecorder::Install(Runtime& rt, Setup setup) {
  GameRecorder& recorder = rt.Install(std::make_unique<GameRecorder>(std::move(setup)));
  rt.SetObserver(&recorder);
  rt.AddRuntimeSystem(&recorder);
  return recorder;
}

uint32_t GameRecorder::framesRecorded() const {
  return current_ ? current_->encoder.frameCount() : 0;
}

uint32_t GameRecorder::settledTurnFrame() const {
  return current_ ? current_->turnFrame : 0;
}

std::string GameRecorder::SnapshotPath() const {
  return setup_.dataDirectory + "/" + kSnapshotFile;
}

// Presses during catch-up are dropped, since the replayed frames already carry their own.
void GameRecorder::RecordWidget(WidgetAction action) {
  if (current_ && !catchingUp_) current_->pendingWidgets.push_back(std::move(action));
}

Recording GameRecorder::CurrentRecording(Runtime& rt) const {
  Recording r;
  if (!current_) return r;
  r.header = current_->recording.header;
  r.frameStream = current_->encoder.Bytes();
  r.frameCount = current_->encoder.frameCount();
  r.trailer = SummaryTrailer(SummariseGame(rt));
  return r;
}

void GameRecorder::BeforeSceneBuilt(Runtime& rt, const std::string& name) {
  if (resumedClock_) {
    rt.Reinstall<UtcClock>(std::move(clockBeforeResume_));
    resumedClock_ = false;
  }
  if (name != kGameScene) return;
  if (pendingResume_) {
    // The game goes on where its snapshot left it: the start of its recording first.
    std::string error;
    Recording resumed = std::move(*pendingResume_);
    pendingResume_.reset();
    std::string realProfile = SaveToJson(Profile::CreateSaveGameObject()).dump();
    clockBeforeResume_ = rt.Share<UtcClock>();
    resumedClock_ = true;
    if (RestoreGameStart(rt, resumed.header, false, &error)) {
      current_ = std::make_unique<Game>();
      current_->recording.header = resumed.header;
      current_->recording.frameStream = resumed.frameStream;
      current_->recording.frameCount = resumed.frameCount;
      current_->recording.trailer = resumed.trailer;
      current_->header = std::make_shared<const nlohmann::ordered_json>(resumed.header);
      current_->pendingProfile = realProfile;
      current_->fileName = store_ ? store_->NewGameFile() : std::string();
      catchingUp_ = true;
      return;
    }
    rt.log().Write("The saved game cannot be continued (" + error + "): a new game starts");
    rt.Reinstall<UtcClock>(std::move(clockBeforeResume_));
    resumedClock_ = false;
    AssignProfileJson(realProfile, &error);
    RemoveSnapshot(rt);
  }
  StartGame(rt);
}

void GameRecorder::StartGame(Runtime& rt) {
  current_ = std::make_unique<Game>();
  current_->recording.header = RecordingHeader(rt, setup_.seed, setup_.services);
  current_->header = std::make_shared<const nlohmann::ordered_json>(current_->recording.header);
  current_->fileName = store_ ? store_->NewGameFile() : std::string();
  RemoveSnapshot(rt);
}

void GameRecorder::AfterSceneBuilt(Runtime& rt) {
  game_ = current_ ? Ref<TouchContol>(FindGame(rt)) : Ref<TouchContol>();
  if (current_ && rt.activeScene()) current_->keyAim = rt.activeScene()->FindComponent<KeyAim>();
  if (catchingUp_) CatchUp(rt);
}

void GameRecorder::CatchUp(Runtime& rt) {
  // The game whole at its last settled turn, when the snapshot holds one; then the frames
  // recorded after it again (a volley fired before the loss plays out), as fast as they go, and
  // the player's turn. Without a settled turn, every frame of the recording again.
  Recording so = std::move(current_->recording);
  current_->recording = Recording{};
  current_->recording.header = so.header;
  uint32_t from = 0;
  if (so.trailer.contains("turn") && so.trailer.contains("turnFrame")) {
    std::string error;
    const auto& frame = so.trailer["turnFrame"];
    if (!frame.is_number_unsigned() || frame.get<uint64_t>() > so.frameCount) {
      error = "its turn lies beyond its frames";
    } else if (RebuildTurn(rt, so.trailer["turn"], &error)) {
      from = frame.get<uint32_t>();
      current_->resumedTurn = std::make_shared<const nlohmann::ordered_json>(so.trailer["turn"]);
      current_->turnFrame = from;
    }
    if (!error.empty()) {
      // Built part of the way: the game starts again, from the recording's first frame, with the
      // player's Profile back (the turn's was put in its place).
      rt.log().Write("The saved game's turn cannot be built again (" + error +
                     "): its recording is played again");
      std::string profileError;
      AssignProfileJson(current_->pendingProfile, &profileError);
      so.trailer.erase("turn");
      pendingResume_ = std::move(so);
      rt.LoadScene(kGameScene);
      return;
    }
  }
  Input* input = rt.Find<Input>();
  Screen* screen = rt.Find<Screen>();
  Screen live = screen ? *screen : Screen{};
  // Nobody hears the frames played again: the sound advances without being mixed.
  AudioOutput* audio = rt.Find<AudioOutput>();
  bool rendering = audio && audio->rendering();
  if (audio) audio->SetRendering(false);
  FrameDecoder decoder(so.frameStream);
  RecordedFrame f;
  uint32_t played = 0;
  std::string error;
  while (played < so.frameCount && decoder.Next(&f)) {
    current_->encoder.Add(f);
    if (played++ < from) continue;  // the turn built again holds these
    if (screen && f.screenWidth > 0 && f.screenHeight > 0)
      *screen = {f.screenWidth, f.screenHeight};
    if (!f.profile.empty()) AssignProfileJson(f.profile, &error);
    for (const WidgetAction& w : f.widgets)
      if (Scene* scene = rt.activeScene(); scene && setup_.applyWidget)
        setup_.applyWidget(*scene, w);
    InputFrame in = f.input;
    input->SetSource([in] { return in; });
    rt.RunFrame(f.dt, f.dt);
  }
  input->SetSource({});
  if (screen) *screen = live;
  if (audio) audio->SetRendering(rendering);
  catchingUp_ = false;
  GameSummary now = SummariseGame(rt);
  std::string expected = so.trailer.contains("digest") && so.trailer["digest"].is_string()
                             ? so.trailer["digest"].get<std::string>()
                             : std::string();
  if (played != so.frameCount || now.digest != expected)
    rt.log().Write("The continued game differs from its snapshot (" + std::to_string(played) +
                   " of " + std::to_string(so.frameCount) +
                   " frames played): it goes on from where it is");
  // The game goes on with the player's Profile as it is now (the shop may have changed it).
  AssignProfileJson(current_->pendingProfile, &error);
  Profile::SaveGame(rt);
  if (TouchContol* game = FindGame(rt)) {
    current_->wasAtBoundary = AtTurnBoundary(*game);
    current_->wasVolley = VolleyRunning(*game);
    current_->wasOver = game->isGameOver;
    current_->turnTaken = from == so.frameCount && current_->wasAtBoundary;
  }
  rt.log().Write("Continuing the game at stage " + std::to_string(now.stage) +
                 (from > 0 ? " (built again at frame " + std::to_string(from) + ")" : ""));
}

void GameRecorder::BeforeFrame(Runtime& rt, float gameDt) {
  if (!current_ || catchingUp_) return;
  Game& g = *current_;
  g.frame = RecordedFrame{};
  g.frame.dt = gameDt;
  if (Screen* screen = rt.Find<Screen>()) {
    g.frame.screenWidth = screen->width;
    g.frame.screenHeight = screen->height;
  }
  g.frame.widgets = std::move(g.pendingWidgets);
  // A moved-from vector has no guaranteed content, so it is cleared to keep presses from reaching
  // two frames.
  g.pendingWidgets.clear();
  g.frame.profile = std::move(g.pendingProfile);
  g.pendingProfile.clear();
  g.inFrame = true;
}

void GameRecorder::BeginFrame(Runtime& rt) {
  if (!current_ || catchingUp_ || !current_->inFrame) return;
  if (Input* input = rt.Find<Input>()) current_->frame.input = input->Frame();
}

void GameRecorder::AfterFrame(Runtime& rt) {
  if (!current_ || catchingUp_ || !current_->inFrame) return;
  Game& g = *current_;
  g.encoder.Add(g.frame);
  g.inFrame = false;
  TouchContol* game = game_.get();
  if (!game) return;
  bool boundary = AtTurnBoundary(*game), volley = VolleyRunning(*game), over = game->isGameOver;
  // Once a turn, when it has settled, the game whole (the cheap tests first: most frames of a
  // turn are not settled).
  bool settled = false;
  if (!boundary) {
    g.turnTaken = false;
  } else if (!g.turnTaken && !over && rt.activeScene()->sequences().LiveCount() == 0 &&
             !game->swipeEnabled()) {
    std::string why;
    if (auto turn = CaptureTurnState(rt, *game, g.keyAim.get(), &why)) {
      g.turn = std::move(turn);
      g.resumedTurn.reset();
      g.turnFrame = g.encoder.frameCount();
      g.turnTaken = settled = true;
    }
  }
  if (over && !g.wasOver) {
    RemoveSnapshot(rt);
    StoreGame(rt);
  } else if (!over && ((volley && !g.wasVolley) || settled)) {
    // When the turn has settled (the turn's opening a few frames before holds nothing more), and
    // when a volley is fired.
    WriteSnapshot(rt);
  }
  g.wasAtBoundary = boundary;
  g.wasVolley = volley;
  g.wasOver = over;
}

// Must run while the scene is still there, because ending the game summarises its final state.
void GameRecorder::BeforeSceneGoes(Runtime& rt, bool replaced) {
  if (!current_ || catchingUp_) return;
  // Leaving the game or starting a new one ends it; shutting down keeps a game in progress
  // resumable (FinishRun has written what it must).
  if (replaced) EndGame(rt, true);
  game_ = Ref<TouchContol>();
}

void GameRecorder::EndGame(Runtime& rt, bool left) {
  if (left) RemoveSnapshot(rt);
  StoreGame(rt);
  if (!setup_.recordFile.empty()) {
    std::vector<uint8_t> bytes = EncodeRecording(CurrentRecording(rt));
    if (FileResult written = WriteFileAtomically(setup_.recordFile, bytes); !written)
      rt.log().Write("The recording could not be written: " + written.error());
  }
  current_.reset();
}

void GameRecorder::FinishRun(Runtime& rt) {
  FlushSnapshot(rt);
  if (!current_) return;
  TouchContol* game = FindGame(rt);
  bool over = game && game->isGameOver;
  if (over) StoreGame(rt);
  if (!setup_.recordFile.empty()) {
    std::vector<uint8_t> bytes = EncodeRecording(CurrentRecording(rt));
    if (FileResult written = WriteFileAtomically(setup_.recordFile, bytes); !written)
      rt.log().Write("The recording could not be written: " + written.error());
  }
  current_.reset();
}

void GameRecorder::StoreGame(Runtime& rt) {
  if (!store_ || !writer_ || !current_ || current_->fileName.empty()) return;
  // On the writer's thread: the game goes on while the files are written.
  ReplayStore* store = store_.get();
  writer_->Post([store, name = current_->fileName, recording = CurrentRecording(rt)] {
    std::string error;
    return store->Store(name, recording, &error)
               ? std::string()
               : "the game's recording could not be kept: " + error;
  });
}

void GameRecorder::WriteSnapshot(Runtime& rt) {
  if (setup_.dataDirectory.empty() || !current_ || !game_) return;
  if (FileResult made = MakeDirectories(setup_.dataDirectory); !made) {
    rt.log().Write("The game could not be saved for later: " + made.error());
    return;
  }
  // The values are taken now; the JSON, the compression and the write happen on the writer's
  // thread.
  Game& g = *current_;
  writer_->Write([header = g.header, frames = g.encoder.Bytes(), count = g.encoder.frameCount(),
                  summary = SummariseGame(*game_), state = CaptureGameState(rt, *game_),
                  turn = g.turn, resumedTurn = g.resumedTurn, turnFrame = g.turnFrame] {
    Recording r;
    r.header = *header;
    r.frameStream = frames;
    r.frameCount = count;
    r.trailer = SummaryTrailer(summary);
    r.trailer["snapshot"] = state ? GameStateJson(*state) : nlohmann::ordered_json(nullptr);
    if (turn || resumedTurn) {
      r.trailer["turn"] = turn ? TurnStateJson(*turn) : *resumedTurn;
      r.trailer["turnFrame"] = turnFrame;
    }
    return r;
  });
}

void GameRecorder::RemoveSnapshot(Runtime&) {
  // The copy in memory goes with the file, or Resume could continue a game that has been given up.
  checkedSnapshot_.reset();
  if (writer_) writer_->Remove();
}

void GameRecorder::FlushSnapshot(Runtime& rt) {
  if (!writer_) return;
  for (const std::string& error : writer_->Flush())
    rt.log().Write("A file of the game could not be written: " + error);
}

void GameRecorder::SaveForLater(Runtime& rt) {
  if (!current_ || catchingUp_ || current_->inFrame) return;
  TouchContol* game = game_.get();
  if (!game || game->isGameOver) return;
  WriteSnapshot(rt);
  FlushSnapshot(rt);
}

std::optional<int> GameRecorder::ResumableStage(Runtime& rt) {
  checkedSnapshot_.reset();
  if (setup_.dataDirectory.empty()) return std::nullopt;
  FlushSnapshot(rt);
  std::error_code ec;
  if (!std::filesystem::exists(SnapshotPath(), ec)) return std::nullopt;
  std::string error;
  auto rec = ReadRecordingFile(SnapshotPath(), &error);
  if (rec && !CheckRecordingBuild(*rec, &error)) rec.reset();
  if (rec && !(rec->trailer.contains("stage") && rec->trailer["stage"].is_number_integer() &&
               rec->trailer.contains("snapshot") && rec->trailer["snapshot"].is_object())) {
    error = "it holds no game state";
    rec.reset();
  }
  if (!rec) {
    std::string kept;
    FileResult moved = MoveAside(SnapshotPath(), ".damaged", &kept);
    rt.log().Write(
        "The saved game " + SnapshotPath() + " cannot be continued (" + error + "); " +
        (moved ? "it is kept as " + kept : "it could not be moved aside: " + moved.error()));
    return std::nullopt;
  }
  int stage = rec->trailer["stage"].get<int>();
  checkedSnapshot_ = std::move(*rec);
  return stage;
}

// ResumableStage fills checkedSnapshot_ as it checks; its result is an optional, so stage 0 still
// counts as found. pendingResume_ must be set before LoadScene, because BeforeSceneBuilt picks it
// up during the load.
bool GameRecorder::Resume(Runtime& rt) {
  if (!checkedSnapshot_ && !ResumableStage(rt)) return false;
  pendingResume_ = std::move(*checkedSnapshot_);
  checkedSnapshot_.reset();
  return rt.LoadScene(kGameScene);
}

}  // namespace kubrelo
