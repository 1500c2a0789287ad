// kubrelo: the game, its headless runner and its save tool.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/bot.h"
#include "app/desktop.h"
#include "app/game_setup.h"
#include "app/headless.h"
#include "app/options.h"
#include "app/replay_runner.h"
#include "app/save_tool.h"
#include "app/screenshot.h"
#include "app/window_placement.h"
#include "engine/audio/audio_output.h"
#include "engine/core/runtime.h"
#include "engine/core/utf8.h"
#include "engine/platform/build_info.h"
#include "engine/platform/data_folder.h"
#include "engine/ui/widget_scripting.h"
#include "replay/recorder.h"

using namespace kubrelo;

// An argument of "save" or "replay" in first place hands the whole command line to that command,
// before any option is parsed. Otherwise the options decide between help, version, a headless
// replay, a headless run and the window. Exit status 2 means a bad command line or a start scene
// that did not load, 1 means a file or the game's setup failed, and otherwise the runner's own
// status is returned.
int main(int argc, char** argv) {
  if (argc > 0) RememberProgramName(argv[0]);
  if (argc > 1 && std::string(argv[1]) == "save") return RunSaveTool(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "replay") return RunReplayCommand(argc, argv);

  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = ParseOptions(args, &error);
  if (!options) {
    std::cerr << "kubrelo: " << EscapeForTerminal(error) << "\n";
    return 2;
  }
  if (options->help) {
    std::cout << UsageText();
    return 0;
  }
  if (options->version) {
    std::cout << "kubrelo " << BuildVersion() << " (commit " << BuildCommit() << ")\n";
    return 0;
  }

  // Handled before a Runtime exists here: RunHeadlessReplay gets just the options, so none of the
  // setup below applies to a replay.
  if (!options->replayFile.empty()) {
    if (!options->headless) {
      std::cerr
          << "kubrelo: --replay is for headless runs; use `kubrelo replay FILE` to watch one\n";
      return 2;
    }
    return RunHeadlessReplay(*options);
  }

  // The log file and the echo mode are set before InstallGame, so lines logged during setup
  // already follow them.
  Runtime rt(options->seed);
  if (!options->logFile.empty() && !rt.log().OpenFile(options->logFile)) {
    std::cerr << "kubrelo: cannot write the log to " << EscapeForTerminal(options->logFile) << "\n";
    return 1;
  }
  // Headless runs print nothing; the window prints warnings only, each once (the rest of the
  // log is in --log and the dump).
  rt.log().SetEcho(options->headless ? Log::Echo::None : Log::Echo::WarningsOnce);
  // The dump reports every line of the run; memory keeps only the latest.
  if (!options->dumpFile.empty() && !rt.log().KeepEveryLine())
    std::cerr << "kubrelo: no temporary file for the log; the dump keeps its latest lines only\n";
  if (!InstallGame(rt, *options, &error)) {
    std::cerr << "kubrelo: " << EscapeForTerminal(error) << "\n";
    return 1;
  }
  // Recording starts before the scene loads, so sounds made while it starts are in the WAV too.
  if (!options->audioOutFile.empty() && !StartAudioRecording(rt, options->audioOutFile)) {
    std::cerr << "kubrelo: cannot write the sound to " << EscapeForTerminal(options->audioOutFile)
              << "\n";
    return 1;
  }
  if (!LoadStartScene(rt, *options, &error)) {
    std::cerr << "kubrelo: " << EscapeForTerminal(error) << "\n";
    return 2;
  }

  if (options->headless) {
    // A script's presses reach the game's recording as the player's presses do.
    WidgetScripting widgets{[&rt](Scene& scene, const std::string& name) {
                              // The recorder is looked up at each press, and without one the press
                              // still goes through. Recording comes first, so the press stands in
                              // the recording ahead of whatever it sets off. The leading false
                              // marks a press, true a set with its value.
                              if (GameRecorder* recorder = GameRecorder::Find(rt))
                                recorder->RecordWidget({false, name, ""});
                              return PressWidget(scene, name);
                            },
                            [&rt](Scene& scene, const std::string& name, const std::string& value) {
                              if (GameRecorder* recorder = GameRecorder::Find(rt))
                                recorder->RecordWidget({true, name, value});
                              return SetWidget(scene, name, value);
                            }};
    // The bot is built even without --bot. What switches it on is botFrame, which otherwise stays
    // an empty function.
    Bot bot(options->seed, options->botGames);
    std::function<void(Runtime&)> botFrame;
    if (options->bot) botFrame = [&bot](Runtime& r) { bot.BeforeFrame(r); };
    bool screenshotFailed = false;
    int status = RunHeadless(
        rt, *options, widgets,
        [&](Runtime& r) {
          if (GameRecorder* recorder = GameRecorder::Find(r)) recorder->FinishRun(r);
          if (!options->audioOutFile.empty()) FinishAudioRecording(r);
          // Without --size both dimensions are 0, and the picture falls back to 1080 by 1920.
          if (!options->screenshotFile.empty()) {
            int w = options->width > 0 ? options->width : 1080,
                h = options->height > 0 ? options->height : 1920;
            if (Result<void> saved = SaveScreenshot(r, options->screenshotFile, w, h); !saved) {
              std::cerr << "kubrelo: " << EscapeForTerminal(saved.error()) << "\n";
              screenshotFailed = true;
            }
          }
          if (options->bot)
            r.log().Write("bot: " + std::to_string(bot.gamesFinished()) + " games over, " +
                          std::to_string(bot.volleysFired()) + " volleys");
        },
        botFrame);
    // A failed screenshot turns a status of 0 into 1, but does not hide a failure the run itself
    // reported: 3 stays 3.
    return status == 0 && screenshotFailed ? 1 : status;
  }

  DesktopOptions desktop;
  if (options->width > 0) {
    desktop.width = options->width;
    desktop.height = options->height;
    desktop.sizeGiven = true;
  }
  // The arguments are searched because options->frames is 600 by default and so cannot tell
  // whether --frames was given.
  if (args.end() != std::find(args.begin(), args.end(), "--frames"))
    desktop.frames = options->frames;
  // The player's window opens where it was left; a scripted run (--frames: tests, benchmarks,
  // screenshots) starts the same everywhere and leaves the kept place alone.
  bool scripted = args.end() != std::find(args.begin(), args.end(), "--frames");
  if (!scripted)
    desktop.placementFile =
        WindowPlacementFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  desktop.screenshotFile = options->screenshotFile;
  desktop.gpu = options->gpu;
  desktop.afterFirstFrame = [&rt] { OpenDesktopAudio(rt); };
  int status = RunDesktop(rt, desktop);
  // The recording is finished after the window loop has returned and while the runtime is still
  // alive. Headless runs do this in their callback above.
  if (GameRecorder* recorder = GameRecorder::Find(rt)) recorder->FinishRun(rt);
  return status;
}
