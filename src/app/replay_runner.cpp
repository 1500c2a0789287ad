/*
 * Rebuilds a recorded game in a fresh runtime and plays it again, either in a window or headless.
 * OpenReplay does the shared groundwork for WatchReplay, CheckReplay and RunHeadlessReplay: it
 * validates the recording, then hands back a session with the game scene loaded, or null and a
 * reason. In the window, Viewer feeds recorded frames to the desktop loop at the chosen speed; the
 * headless paths run PlayToEnd in one call. Results are read from the runtime before its scene is
 * unloaded.
 */
#include "app/replay_runner.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/desktop.h"
#include "app/game_setup.h"
#include "app/headless.h"
#include "app/screenshot.h"
#include "engine/audio/audio_output.h"
#include "engine/core/runtime.h"
#include "engine/core/utf8.h"
#include "engine/platform/temp_directory.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "replay/playback.h"
#include "replay/recorder.h"
#include "scenes/palette.h"

namespace kubrelo {

namespace {

// A recording made ready to play: its own runtime on a throwaway data directory, the start of
// the recorded game restored, the game scene loaded.
struct ReplaySession {
  // Members are destroyed in reverse order, so the runtime goes before the directory it was given
  // to work in. Keep dataDir declared above runtime.
  Recording recording;
  std::unique_ptr<TempDirectory> dataDir;
  std::unique_ptr<Runtime> runtime;
};

// Returns null on failure; error must not be null, since several branches write through it
// directly. A half-built session is released on each early return, its temporary directory after
// its runtime.
std::unique_ptr<ReplaySession> OpenReplay(const std::string& file, bool headless,
                                          const Options& base, std::string* error) {
  auto session = std::make_unique<ReplaySession>();
  auto rec = ReadRecordingFile(file, error);
  if (!rec) return nullptr;
  if (!CheckRecordingBuild(*rec, error)) return nullptr;
  session->recording = std::move(*rec);
  const auto& header = session->recording.header;
  // The caller's options are the starting point, and the recording then overrides its services and
  // seed, because the replay has to run under the conditions it was recorded in.
  Options options = base;
  options.headless = headless;
  options.replayFile = file;
  if (!header.contains("services") || !ServicesFromScript(header["services"], &options)) {
    *error = "the recording's services' script is not sound";
    return nullptr;
  }
  // A seed of -1, 1.5 or "7" is refused here, so the get below neither converts a value silently
  // nor throws.
  if (!header.contains("seed") || !header["seed"].is_number_unsigned()) {
    *error = "the recording has no seed";
    return nullptr;
  }
  options.seed = header["seed"].get<uint64_t>();
  try {
    session->dataDir = std::make_unique<TempDirectory>("kubrelo-replay");
  } catch (const std::exception& e) {
    *error = e.what();
    return nullptr;
  }
  // Has to be set before InstallGame receives the options, or the replay would run on the caller's
  // data directory.
  options.dataDir = session->dataDir->path();
  session->runtime = std::make_unique<Runtime>(options.seed);
  Runtime& rt = *session->runtime;
  rt.log().SetEchoToStderr(false);
  if (!InstallGame(rt, options, error)) return nullptr;
  rt.log().ClearHistory();
  // The saved start goes in before the scene is loaded, so the scene comes up on the restored
  // state.
  if (!RestoreGameStart(rt, header, true, error)) return nullptr;
  if (!rt.LoadScene(GameRecorder::kGameScene)) {
    *error = "this build has no game scene";
    return nullptr;
  }
  return session;
}

nlohmann::ordered_json ErrorLine(const std::string& reason) {
  return {{"error", reason}};
}

// The viewer's controls over the replayed game: a progress bar along the top and a
// fast-forward button (1x, 2x, 4x, 8x) at the bottom right, just above the banner.
class Viewer {
 public:
  // Needs an active scene, which OpenReplay has loaded by the time it returns a session.
  Viewer(Runtime& rt, const Recording& rec) : player_(rec, ScriptedWidgetAction()) {
    Scene& scene = *rt.activeScene();
    Object& canvas = CreateCanvas(scene, {.name = "ReplayCanvas", .sortingOrder = 100});
    CreateImage(canvas, {.name = "ReplayProgressBack",
                         .place = {anchor::kTopLeft, {0, 0}, {1080, 18}, {0, 1}},
                         .sprite = Picture::White(),
                         .color = palette::kReplayTrack,
                         .raycastTarget = false});
    bar_ = &CreateImage(canvas, {.name = "ReplayProgress",
                                 .place = {anchor::kTopLeft, {0, 0}, {0, 18}, {0, 1}},
                                 .sprite = Picture::White(),
                                 .color = palette::kGold,
                                 .raycastTarget = false});
    CreateButton(canvas, {.name = "ReplayFastForward",
                          .place = {anchor::kBottomRight, {-20, 170}, {190, 130}, {1, 0}},
                          .style = palette::kOrangeButton,
                          .label = "1x",
                          .fontSize = 50});
    // If no object has this name, label_ stays null and Click still changes the speed, without
    // updating the text.
    label_ = scene.Find("ReplayFastForwardLabel");
  }

  // Plays up to speed_ presented frames and returns how far the recording advanced. At 4x, if
  // played() goes from 100 to 102 and the next call returns false, the result is 2. Zero means
  // nothing was played and the recording is not done.
  int RunFrames(Runtime& rt) {
    int ran = 0;
    for (int i = 0; i < speed_; ++i) {
      uint32_t before = player_.played();
      if (!player_.PlayPresentedFrame(rt)) break;
      ran += static_cast<int>(player_.played() - before);
    }
    // An empty recording counts as complete, which also avoids dividing by zero. With 450 of 1800
    // frames played, done is 0.25 and the bar is 270 wide.
    float done = player_.total()
                     ? static_cast<float>(player_.played()) / static_cast<float>(player_.total())
                     : 1;
    if (bar_) bar_->object().GetComponent<RectTransform>()->sizeDelta = {1080 * done, 18};
    // This method may be called again after the end, so the flag keeps the summary to a single
    // printing.
    if (player_.done() && !reported_) {
      reported_ = true;
      GameSummary s = SummariseGame(rt);
      std::cout << "The replay is over: stage " << s.stage << (s.gameOver ? ", game over" : "")
                << "\n";
    }
    // At the end the last picture stays until the window is closed.
    return ran > 0 || player_.done() ? std::max(ran, 1) : 0;
  }

  /// A press in the window: true when it was the fast-forward button's (screen pixels, y up).
  bool Click(Vec2 at, int width, int height) {
    // The button's rectangle: 170 to 300 of the canvas's 1920 from the bottom, the right 210 of
    // 1080.
    if (at.x < width * 0.80f || at.y < height * 0.085f || at.y > height * 0.16f) return false;
    // Cycles 1, 2, 4, 8 and back to 1; the new speed applies from the next RunFrames call.
    speed_ = speed_ >= 8 ? 1 : speed_ * 2;
    if (label_)
      if (Text* t = label_->GetComponent<Text>()) t->text = std::to_string(speed_) + "x";
    return true;
  }

  // RunFrames returns just a count, so WatchReplay asks here after the window closes why playback
  // stopped.
  const std::string& error() const { return player_.error(); }

 private:
  FramePlayer player_;
  Image* bar_ = nullptr;
  Object* label_ = nullptr;
  int speed_ = 1;
  bool reported_ = false;
};

// Returns 2 when the recording cannot be opened, 1 when playback fails, and otherwise the
// desktop's own status. framesGiven tells whether base.frames was asked for; without it the
// DesktopOptions default stands.
int WatchReplay(const std::string& file, const Options& base, bool framesGiven) {
  std::string error;
  auto session = OpenReplay(file, false, base, &error);
  if (!session) {
    std::cerr << "kubrelo: " << file << ": " << error << "\n";
    return 2;
  }
  Runtime& rt = *session->runtime;
  Viewer viewer(rt, session->recording);
  DesktopOptions desktop;
  if (base.width > 0) {
    desktop.width = base.width;
    desktop.height = base.height;
  }
  desktop.title = "Kubrelo replay";
  if (framesGiven) desktop.frames = base.frames;
  desktop.screenshotFile = base.screenshotFile;
  // Both callbacks hold viewer by reference, so it must outlive RunDesktop.
  desktop.runFrames = [&viewer](Runtime& r) { return viewer.RunFrames(r); };
  desktop.onPress = [&viewer](Vec2 at, int w, int h) { return viewer.Click(at, w, h); };
  int status = RunDesktop(rt, desktop);
  if (!viewer.error().empty()) {
    std::cerr << "kubrelo: " << file << ": " << viewer.error() << "\n";
    return 1;
  }
  return status;
}

}  // namespace

ReplayCheck CheckReplay(const std::string& file) {
  ReplayCheck check;
  // Sets the status, the message and the JSON line together, so a failed check still has one line
  // to print.
  auto fail = [&](const std::string& reason) {
    check.status = 2;
    check.error = reason;
    check.line = ErrorLine(reason);
    return check;
  };
  std::string error;
  Options base;
  auto session = OpenReplay(file, true, base, &error);
  if (!session) return fail(error);
  Runtime& rt = *session->runtime;
  // Nobody hears a check: the sound advances without being mixed.
  if (AudioOutput* audio = rt.Find<AudioOutput>()) audio->SetRendering(false);
  PlaybackResult result = PlayToEnd(rt, session->recording, ScriptedWidgetAction());
  if (!result.error.empty()) return fail(result.error);
  const auto& trailer = session->recording.trailer;
  // A missing or non-string digest becomes empty and counts as a mismatch: status 1, not 2.
  std::string digest = trailer.contains("digest") && trailer["digest"].is_string()
                           ? trailer["digest"].get<std::string>()
                           : "";
  bool matches = !digest.empty() && digest == result.summary.digest;
  check.status = matches ? 0 : 1;
  check.line = {{"build", session->recording.header["build"]},
                {"stage", result.summary.stage},
                {"reward", result.summary.reward},
                {"digestMatches", matches}};
  rt.UnloadScene();
  return check;
}

// Returns 2 if the recording cannot be opened and 1 if playback or an output fails. The digest is
// not compared here; CheckReplay does that.
int RunHeadlessReplay(const Options& options) {
  std::string error;
  auto session = OpenReplay(options.replayFile, true, options, &error);
  if (!session) {
    std::cerr << "kubrelo: " << EscapeForTerminal(options.replayFile) << ": "
              << EscapeForTerminal(error) << "\n";
    return 2;
  }
  Runtime& rt = *session->runtime;
  PlaybackResult result = PlayToEnd(rt, session->recording, ScriptedWidgetAction());
  if (!result.error.empty()) {
    std::cerr << "kubrelo: " << EscapeForTerminal(options.replayFile) << ": "
              << EscapeForTerminal(result.error) << "\n";
    return 1;
  }
  // The screenshot draws the active scene, so it has to come before UnloadScene.
  if (!options.screenshotFile.empty()) {
    int w = options.width > 0 ? options.width : 1080,
        h = options.height > 0 ? options.height : 1920;
    if (Result<void> saved = SaveScreenshot(rt, options.screenshotFile, w, h); !saved) {
      std::cerr << "kubrelo: " << EscapeForTerminal(saved.error()) << "\n";
      return 1;
    }
  }
  if (!options.dumpFile.empty()) {
    std::ofstream out(options.dumpFile, std::ios::binary | std::ios::trunc);
    // The replace handler substitutes invalid UTF-8 in strings, where the default one would throw.
    out << BuildDump(rt).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    if (!out) {
      std::cerr << "kubrelo: cannot write the dump to " << options.dumpFile << "\n";
      return 1;
    }
  }
  rt.UnloadScene();
  return 0;
}

int RunReplayCommand(int argc, char** argv) {
  // Skips the program name and the word "replay", so argc must be at least 2.
  std::vector<std::string> args(argv + 2, argv + argc);
  if (args.size() == 2 && args[0] == "check") {
    ReplayCheck check = CheckReplay(args[1]);
    std::cout << check.line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
              << std::endl;
    if (check.status == 2)
      std::cerr << "kubrelo: " << EscapeForTerminal(args[1]) << ": "
                << EscapeForTerminal(check.error) << "\n";
    return check.status;
  }
  // "check" with a missing or extra argument falls through to the usage text and is not opened as
  // a recording.
  if (!args.empty() && args[0] != "check") {
    std::vector<std::string> rest(args.begin() + 1, args.end());
    std::string error;
    auto options = ParseOptions(rest, &error);
    if (!options) {
      std::cerr << "kubrelo: " << error << "\n";
      return 2;
    }
    bool framesGiven = std::find(rest.begin(), rest.end(), "--frames") != rest.end();
    return WatchReplay(args[0], *options, framesGiven);
  }
  std::cerr << "usage: kubrelo replay FILE [--size WxH] [--frames N --screenshot PNG]\n"
               "       kubrelo replay check FILE\n";
  return 2;
}

}  // namespace kubrelo
