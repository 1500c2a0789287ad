// kubrelo: the game, its headless runner and its save tool.
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "app/desktop.h"
#include "app/screenshot.h"
#include "engine/audio/clip_loader.h"
#include "engine/platform/desktop_notifications.h"
#include "engine/platform/settings.h"
#include "engine/platform/storage.h"
#include "engine/render/picture.h"
#include "engine/render/picture_loader.h"
#include "engine/ui/widget_scripting.h"
#include "scenes/app_scene.h"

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
  rt.Install(std::make_unique<Storage>(options.dataDir.empty() ? Storage::DefaultDataDirectory() : options.dataDir));
  InstallNotifications(rt, options.headless);

  // The game's settings file (the terms documents' addresses), installed beside the game.
  std::string error;
  std::string settingsFile = FindGameDataDir() + "/settings.json";
  if (auto settings = Settings::Load(settingsFile, &error)) {
    rt.Install(std::make_unique<Settings>(std::move(*settings)));
  } else {
    rt.log().Write(error);
    rt.Install(std::make_unique<Settings>());
  }
}

// The generated pictures and sounds: $KUBRELO_ASSET_DIR, else "assets" in the game's data folder
// or beside the executable. Nine-slice borders come from UI/slices.json.
void LoadGameAssets(Runtime& rt) {
  namespace fs = std::filesystem;
  std::vector<fs::path> candidates;
  if (const char* env = std::getenv("KUBRELO_ASSET_DIR"); env && *env) candidates.emplace_back(env);
  candidates.push_back(fs::path(FindGameDataDir()) / "assets");
  candidates.push_back(fs::path(FindGameDataDir()) / ".." / "assets");
  std::error_code ec;
  for (const fs::path& dir : candidates) {
    if (!fs::is_directory(dir, ec)) continue;
    std::string problems;
    RegisterPictures(rt.resources(), dir.string(), &problems);
    if (!problems.empty()) rt.log().Write(problems);
    LoadAudioClips(rt.resources(), dir, rt.log());
    std::ifstream in(dir / "UI" / "slices.json");
    nlohmann::json slices = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (slices.is_object() && slices.contains("slices") && slices["slices"].is_object()) {
      for (auto& [path, b] : slices["slices"].items()) {
        auto picture = rt.resources().Load<Picture>(path);
        if (picture && b.is_array() && b.size() == 4 && b[0].is_number() && b[1].is_number() &&
            b[2].is_number() && b[3].is_number())
          picture->border = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
      }
    }
    return;
  }
  rt.log().Write("No game assets found; pictures show as plain squares");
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

  LoadGameAssets(rt);
  RegisterRuntimeDemo(rt);
  RegisterAppScene(rt);

  std::string start = StartScene(rt, *options);
  if (!rt.HasScene(start)) {
    std::cerr << "kubrelo: there is no scene named '" << start << "'\n";
    return 2;
  }

  if (options->headless) {
    rt.log().SetEchoToStderr(false);
    rt.LoadScene(start);
    WidgetScripting widgets{PressWidget, SetWidget};
    return RunHeadless(rt, *options, widgets, [&options](Runtime& r) {
      if (options->screenshotFile.empty()) return;
      std::string why;
      int w = options->width > 0 ? options->width : 1080, h = options->height > 0 ? options->height : 1920;
      if (!SaveScreenshot(r, options->screenshotFile, w, h, &why))
        std::cerr << "kubrelo: cannot write the screenshot: " << why << "\n";
    });
  }
  rt.LoadScene(start);
  DesktopOptions desktop;
  if (options->width > 0) desktop.width = options->width, desktop.height = options->height;
  if (!options->screenshotFile.empty()) {
    desktop.frames = options->frames;
    desktop.screenshotFile = options->screenshotFile;
  }
  return RunDesktop(rt, desktop);
}
