/*
 * Builds the game on an empty runtime in dependency order: input, screen and platform services
 * first, then settings and assets, then the game services, the scenes, the recorder and the dump
 * keys. Later steps look up what earlier ones installed, so the order inside InstallGame matters.
 * LoadStartScene comes after it, because it can only load a scene that has been registered.
 * ServicesScript and ServicesFromScript carry the scripted service answers out of and back into
 * the options.
 */
#include "app/game_setup.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/render_demo.h"
#include "app/runtime_demo.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/anim/skeleton_json.h"
#include "engine/audio/audio_dump.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/clip_loader.h"
#include "engine/core/regular_file.h"
#include "engine/core/runtime.h"
#include "engine/core/state_dump.h"
#include "engine/input/input.h"
#include "engine/physics/physics_layers.h"
#include "engine/platform/browser.h"
#include "engine/platform/clock.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/desktop_notifications.h"
#include "engine/platform/local_game_services.h"
#include "engine/platform/settings.h"
#include "engine/platform/storage.h"
#include "engine/render/camera.h"
#include "engine/render/picture.h"
#include "engine/render/picture_loader.h"
#include "engine/services_screens/local_services_screens.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_scripting.h"
#include "field/block_look.h"
#include "game/dev_volley.h"
#include "game/game_dump.h"
#include "menu/best_stage.h"
#include "menu/menu_manager.h"
#include "replay/recorder.h"
#include "scenes/app_scene.h"
#include "scenes/gallery_scene.h"
#include "scenes/game_templates.h"
#include "scenes/main_scene.h"
#include "scenes/palette.h"
#include "scenes/project_settings.h"
#include "scenes/services_test_scene.h"
#include "services/services_dump.h"
#include "services_online/online_game_services.h"
#include "services_online/services_http.h"

namespace kubrelo {

namespace {

// Puts the clock, the browser, the storage and the notifications on the runtime. It runs before
// the game services are chosen, because the online provider takes its data directory from Storage.
void InstallPlatformServices(Runtime& rt, const Options& options) {
  // A given UTC time selects the scripted clock even with a window. A headless run without one
  // starts at Unix time 0, so its dates do not depend on the day it runs.
  if (options.headless || !options.utc.empty()) {
    UtcTime start = options.utc.empty() ? UtcTime::FromUnix(0) : *UtcTime::Parse(options.utc);
    // The callback gives the clock the runtime's game time instead of the machine's. It holds rt
    // by reference, so it must not be called after the runtime is gone.
    rt.Install<UtcClock>(
        std::make_unique<ScriptedUtcClock>(start, [&rt] { return rt.time().time; }));
  } else {
    rt.Install<UtcClock>(std::make_unique<SystemUtcClock>());
  }
  if (options.headless) {
    rt.Install<Browser>(std::make_unique<RecordingBrowser>());
  } else {
    rt.Install<Browser>(std::make_unique<SystemBrowser>());
  }
  Storage& storage = rt.Install(std::make_unique<Storage>(
      options.dataDir.empty() ? Storage::DefaultDataDirectory() : options.dataDir));
  // What writes interrupted in an earlier run left behind (a kill, a crash, a power cut).
  for (const char* file : {Profile::kSaveFileName, BestStage::kFileName,
                           LocalGameServices::kLeaderboardFile, LocalGameServices::kUserFile})
    if (int removed = storage.RemoveStaleTemporaryFiles(file))
      rt.log().Write("Removed " + std::to_string(removed) + " unfinished temporary file(s) of " +
                     storage.PathOf(file));
  InstallNotifications(rt, options.headless);
}

/// The generated pictures and sounds: $KUBRELO_ASSET_DIR when set, else "assets" in the game's
/// data folder; "" when neither exists.
std::string FindAssetDir(const std::string& dataDir) {
  namespace fs = std::filesystem;
  // The error_code overloads report a failed lookup as false instead of throwing.
  std::error_code ec;
  // A variable that is set but names no directory is passed over, and the data folder is tried
  // next.
  if (const char* env = std::getenv("KUBRELO_ASSET_DIR"); env && *env && fs::is_directory(env, ec))
    return env;
  std::string dir = dataDir + "/assets";
  return fs::is_directory(dir, ec) ? dir : std::string();
}

/// Nine-slice borders of the UI pictures (panels, buttons) from UI/slices.json.
void LoadNineSliceBorders(Runtime& rt, const std::string& assets) {
  if (!IsRegularFile(assets + "/UI/slices.json")) return;
  std::ifstream in(assets + "/UI/slices.json");
  // With exceptions off, broken JSON gives a discarded value, which fails the is_object test
  // below.
  nlohmann::json slices = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!slices.is_object() || !slices.contains("slices") || !slices["slices"].is_object()) return;
  // Entries are judged one by one: an unknown picture, or a border that is not exactly four
  // numbers, is skipped and the rest still apply.
  for (auto& [path, b] : slices["slices"].items()) {
    auto picture = rt.resources().Load<Picture>(path);
    if (picture && b.is_array() && b.size() == 4 && b[0].is_number() && b[1].is_number() &&
        b[2].is_number() && b[3].is_number())
      picture->border = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(),
                         b[3].get<float>()};
  }
}

/// "labels": every text label of the scene, by object name, in scene order.
nlohmann::json DumpLabels(Runtime& rt) {
  Scene* scene = rt.activeScene();
  // A null value tells "no scene" apart from a scene without labels, which gives an empty object.
  if (!scene) return nullptr;
  nlohmann::ordered_json labels = nlohmann::ordered_json::object();
  scene->ForEachObject([&](Object& o) {
    // Objects that share a name share one key, and the text of the one visited last stays.
    if (Text* t = o.GetComponent<Text>()) labels[o.name()] = t->text;
  });
  return labels;
}

/// The online provider when a server is named (--services, else the setting
/// gameServices.server), the local one otherwise.
void InstallGameServices(Runtime& rt, const Options& options, const LocalServicesScript& script) {
  // The command line wins over the setting; with neither, or with no Settings installed, the
  // address stays empty and the local services are used.
  std::string url = options.services;
  if (url.empty()) {
    const Settings* settings = rt.Find<Settings>();
    url = settings ? settings->Get(kServicesServerSetting) : std::string();
  }
  // An empty address and a refused one both end as nullopt, but only the refused one is logged.
  auto clean = url.empty() ? std::nullopt : CleanServicesUrl(url);
  if (!url.empty() && !clean)
    rt.log().Write(std::string("The setting ") + kServicesServerSetting +
                   " is not an http:// address: local services");
  // A bad address does not stop the start-up: the game goes on with local services.
  if (!clean) {
    InstallLocalServices(rt, script);
    return;
  }
  OnlineGameServices::Config config;
  config.serverUrl = *clean;
  const Storage* storage = rt.Find<Storage>();
  config.dataDir = storage ? storage->dataDirectory() : std::string();
  // Headless runs have nobody to answer a prompt, so the sign-in answer comes from the script.
  config.autoAnswer = script.headless;
  config.signInAnswer = script.signIn;
  config.waitForAnswers = script.headless;
  // The proof of a report: the recording of the game in the game scene, as far as it has run
  // (a report comes from its result panel, after the game is over).
  Runtime* runtime = &rt;
  // The recorder is looked up at each call, not captured here, because InstallGame installs it
  // only after the services. Runs without a recorder, such as replays, and moments when nothing is
  // being recorded give no proof.
  auto recordings = [runtime]() -> std::optional<std::string> {
    GameRecorder* recorder = GameRecorder::Find(*runtime);
    if (!recorder || !recorder->recording()) return std::nullopt;
    std::vector<uint8_t> bytes = EncodeRecording(recorder->CurrentRecording(*runtime));
    // The string is only a byte container here: built from a range, it keeps zero bytes too.
    return std::string(bytes.begin(), bytes.end());
  };
  auto online = std::make_unique<OnlineGameServices>(rt.log(), config, recordings);
  // Taken before the move below empties the unique_ptr; the object itself stays at the same
  // address.
  OnlineGameServices* provider = online.get();
  InstallServicesWith(rt, script, std::move(online), provider, provider);
}

}  // namespace

// Missing assets are the one case that returns false, with the message in error, which must not be
// null. Other bad data is logged and replaced by defaults or left out. What was installed before a
// failure stays on the runtime.
bool InstallGame(Runtime& rt, const Options& options, std::string* error) {
  Input& input = rt.Install(std::make_unique<Input>());
  // The runtime gets the same object twice: once as a service to be found by type, and once as a
  // system.
  rt.AddRuntimeSystem(&input);
  Screen& screen = rt.Install(std::make_unique<Screen>());
  // Width alone decides, and the height is taken along with it. A run with a window ignores both
  // here.
  if (options.headless && options.width > 0) screen = {options.width, options.height};
  StateDump& dump = rt.Install(std::make_unique<StateDump>());
  InstallPlatformServices(rt, options);

  // The installed data: settings and the generated assets.
  std::string dataDir = FindGameDataDir();
  // A Settings object is installed either way, so later lookups find one even when the file could
  // not be loaded.
  if (Result<Settings> settings = Settings::Load(dataDir + "/settings.json")) {
    rt.Install(std::make_unique<Settings>(std::move(*settings)));
  } else {
    rt.log().Warn(settings.error());
    rt.Install(std::make_unique<Settings>());
  }
  std::string assets = FindAssetDir(dataDir);
  if (assets.empty()) {
    *error = "the game's assets are missing (looked in " + dataDir + "/assets)";
    return false;
  }
  // Registration collects its complaints in one string, and they end up as a warning, not as a
  // failed start.
  std::string problems;
  RegisterPictures(rt.resources(), assets, &problems);
  if (!problems.empty()) rt.log().Warn(problems);
  LoadNineSliceBorders(rt, assets);
  LoadAudioClips(rt.resources(), assets, rt.log());
  LoadSkeletons(rt.resources(), assets, rt.log());
  if (auto palette = BlockPalette::Load(assets + "/Blocks/BlockPalette.json")) {
    rt.resources().Add<BlockPalette>("Blocks/BlockPalette", std::move(palette));
  } else {
    rt.log().Warn("The block palette is missing: blocks use the built-in colours");
  }
  // Silent to begin with; the window sends the mix to the sound device once it shows its first
  // frame (main), headless runs never do.
  InstallSilentAudio(rt);

  LocalServicesScript script;
  script.headless = options.headless;
  // An answer that does not parse counts as Ok.
  script.signIn = ParseSignInAnswer(options.signIn).value_or(SignInAnswer::Ok);
  // Only the exact word "nofill" turns ads off; other text means fill.
  script.fill = options.ads != "nofill";
  script.adLoadFrames = options.adLoadFrames;
  script.adVideoFrames = options.adVideoFrames;
  // The services' screens wear the game's panels and buttons (the inks of the scenes' own).
  script.look.panel = "UI/Panel";
  script.look.button = "UI/Button_Green";
  script.look.quietButton = "UI/Button_Grey";
  script.look.buttonInk = palette::kButtonInk;
  // Needs both Settings and Storage in place: the first may name the server, the second gives the
  // online provider its data directory.
  InstallGameServices(rt, options, script);

  RegisterProjectSettings(rt);
  // Swept bodies are the default; only "box2d" switches them off.
  PhysicsLayers::Of(rt).sweptBodies = options.physics != "box2d";
  RegisterGameTemplates(rt);
  RegisterMainScene(rt);
  RegisterAppScene(rt);
  RegisterServicesTestScene(rt);
  RegisterGalleryScene(rt);
  RegisterRenderDemo(rt);
  RegisterRuntimeDemo(rt);

  if (options.devVolley > 0) {
    auto dev = std::make_unique<DevVolley>();
    dev->balls = options.devVolley;
    rt.Install(std::move(dev));
  }
  // A developer's stress volley is no game to replay or report.
  if (options.replayFile.empty() && options.devVolley == 0) {
    // A replay run gets no recorder either, so the game being played back is not recorded again.
    GameRecorder::Setup setup;
    // The lookup cannot come back empty, because InstallPlatformServices has already installed the
    // storage.
    setup.dataDirectory = rt.Find<Storage>()->dataDirectory();
    setup.recordFile = options.recordFile;
    // Kept with the recording so that ServicesFromScript can later restore the same answers.
    setup.services = ServicesScript(options);
    setup.seed = options.seed;
    setup.applyWidget = ScriptedWidgetAction();
    GameRecorder::Install(rt, std::move(setup));
  }

  RegisterGameDump(dump);
  RegisterServicesDump(rt);
  AddAudioToDump(rt);
  AddAnimationToDump(rt);
  // The dump keys are registered as functions, so they describe the scene that is active when the
  // dump is written, not the one active now.
  dump.Add("labels", DumpLabels);
  dump.Add("widgets", [](Runtime& r) -> nlohmann::json {
    return r.activeScene() ? DumpWidgets(*r.activeScene()) : nlohmann::json(nullptr);
  });
  // The control the keys and the controller have the focus on ("" when none).
  dump.Add("focus", [](Runtime& r) -> nlohmann::json {
    return r.activeScene() ? FocusedName(*r.activeScene()) : std::string();
  });
  return true;
}

// The headless flag is written too, but ServicesFromScript does not read it back: a run keeps its
// own mode whatever the recording says.
nlohmann::ordered_json ServicesScript(const Options& options) {
  return {{"headless", options.headless},
          {"signIn", options.signIn},
          {"ads", options.ads},
          {"adLoadFrames", options.adLoadFrames},
          {"adVideoFrames", options.adVideoFrames}};
}

// The checks run in order and each value is stored before the next is looked at. On false the
// options may therefore be partly changed: a good signIn followed by an unknown ads value leaves
// both written.
bool ServicesFromScript(const nlohmann::ordered_json& script, Options* options) {
  if (!script.is_object()) return false;
  auto text = [&](const char* key, std::string* out) {
    if (!script.contains(key) || !script[key].is_string()) return false;
    *out = script[key].get<std::string>();
    return true;
  };
  auto frames = [&](const char* key, int* out) {
    if (!script.contains(key) || !script[key].is_number_integer()) return false;
    // Read as 64 bits so that the range test comes before the narrowing: 5000000000 is refused
    // instead of wrapping into some other int.
    int64_t v = script[key].get<int64_t>();
    if (v < 0 || v > 1000000) return false;
    *out = static_cast<int>(v);
    return true;
  };
  // Each text is first copied into the options and then checked there, so the && order must stay
  // as it is.
  return text("signIn", &options->signIn) && ParseSignInAnswer(options->signIn) &&
         text("ads", &options->ads) && (options->ads == "fill" || options->ads == "nofill") &&
         frames("adLoadFrames", &options->adLoadFrames) &&
         frames("adVideoFrames", &options->adVideoFrames);
}

std::function<bool(Scene&, const WidgetAction&)> ScriptedWidgetAction() {
  return [](Scene& scene, const WidgetAction& w) {
    // A name that is missing or shared by several objects is refused, since it would not be clear
    // which one was meant.
    if (scene.CountNamed(w.name) != 1) return false;
    return (w.set ? SetWidget(scene, w.name, w.value) : PressWidget(scene, w.name)).ok();
  };
}

// A scene named in the options is returned unchecked; LoadStartScene finds out whether it exists.
// Without one, RuntimeDemo stands in when App_Scene is not registered.
std::string StartScene(const Runtime& rt, const Options& options) {
  if (!options.scene.empty()) return options.scene;
  return rt.HasScene("App_Scene") ? "App_Scene" : "RuntimeDemo";
}

bool LoadStartScene(Runtime& rt, const Options& options, std::string* error) {
  std::string start = StartScene(rt, options);
  if (!rt.HasScene(start)) {
    *error = "there is no scene named '" + start + "'";
    return false;
  }
  // Has to come before LoadScene, so that the profile is there when the scene starts.
  if (start != "App_Scene") MenuManager::EnsureProfileLoaded(rt);
  return rt.LoadScene(start);
}

}  // namespace kubrelo
