// kubrelo: the game, its headless runner and its save tool.
#include <iostream>
#include <string>
#include <vector>

#include "app/headless.h"
#include "app/options.h"
#include "app/runtime_demo.h"
#include "engine/core/runtime.h"
#include "engine/core/state_dump.h"
#include "engine/input/input.h"
#include "engine/platform/browser.h"
#include "engine/platform/clock.h"
#include "engine/render/camera.h"

using namespace kubrelo;

namespace {

std::string StartScene(const Runtime& rt, const Options& options) {
  if (!options.scene.empty()) return options.scene;
  return rt.HasScene("App_Scene") ? "App_Scene" : "RuntimeDemo";
}

// The outside services: real ones on the desktop, recording or scripted ones headless.
void InstallPlatformServices(Runtime& rt, const Options& options) {
  if (options.headless || !options.utc.empty()) {
    UtcTime start = options.utc.empty() ? UtcTime::FromUnix(0) : *UtcTime::Parse(options.utc);
    rt.Install<UtcClock>(std::make_unique<ScriptedUtcClock>(start, [&rt] { return rt.time().time; }));
  } else {
    rt.Install<UtcClock>(std::make_unique<SystemUtcClock>());
  }
  if (options.headless) {
    rt.Install<Browser>(std::make_unique<RecordingBrowser>());
  } else {
    rt.Install<Browser>(std::make_unique<SystemBrowser>());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = ParseOptions(args, &error);
  if (!options) {
    std::cerr << "kubrelo: " << error << "\n";
    return 2;
  }
  if (options->help) {
    std::cout << UsageText();
    return 0;
  }

  Runtime rt(options->seed);
  if (!options->logFile.empty() && !rt.log().OpenFile(options->logFile)) {
    std::cerr << "kubrelo: cannot write the log to " << options->logFile << "\n";
    return 1;
  }
  Input& input = rt.Install(std::make_unique<Input>());
  rt.AddRuntimeSystem(&input);
  Screen& screen = rt.Install(std::make_unique<Screen>());
  if (options->width > 0) screen = {options->width, options->height};
  rt.Install(std::make_unique<StateDump>());
  InstallPlatformServices(rt, *options);

  RegisterRuntimeDemo(rt);

  std::string start = StartScene(rt, *options);
  if (!rt.HasScene(start)) {
    std::cerr << "kubrelo: there is no scene named '" << start << "'\n";
    return 2;
  }

  if (options->headless) {
    rt.log().SetEchoToStderr(false);
    rt.LoadScene(start);
    return RunHeadless(rt, *options, WidgetScripting{});
  }
  std::cerr << "kubrelo: this build has no desktop front end yet; run with --headless\n";
  return 1;
}
