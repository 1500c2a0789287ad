/*
 * Runs a scripted session without a window and reports it as JSON. The whole script is parsed
 * before the first frame, so a syntax error stops the run before anything has happened. During the
 * run a callback applies the events due before each game frame: pointer, key and pad events go
 * into the Input queue, while clicks and sets call the widget functions directly. An unreadable
 * script, a failed event or an unwritable dump ends with status 1.
 */
#include "app/headless.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/input_script.h"
#include "engine/core/state_dump.h"
#include "engine/core/utf8.h"
#include "engine/input/input.h"
#include "engine/platform/atomic_file.h"
#include "engine/render/camera.h"

namespace kubrelo {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Far above any script a person or a recording writes.
constexpr size_t kMaxInputScriptBytes = size_t{64} << 20;

}  // namespace

// Works without a Screen or a main camera by falling back to default values. The result depends on
// the camera at the moment of the call, so the same world point can give other pixels on a later
// frame.
Vec2 ScriptWorldToScreen(Runtime& rt, Vec2 world) {
  Screen screen = rt.Find<Screen>() ? *rt.Find<Screen>() : Screen{};
  Camera defaults;
  Scene* scene = rt.activeScene();
  if (Camera* cam = scene ? Camera::Main(*scene) : nullptr)
    return cam->WorldToScreen(world, screen.width, screen.height);
  return Camera::WorldToScreen(world, {}, defaults.orthographicSize, defaults.aspect, screen.width,
                               screen.height);
}

namespace {

// Demands exactly one match, so that a click cannot land on whichever duplicate happens to come
// first. The error is written only on failure.
bool CheckName(Scene& scene, const std::string& name, std::string* error) {
  int count = scene.CountNamed(name);
  if (count == 1) return true;
  *error = count == 0 ? "no object is named '" + name + "' in scene " + scene.name()
                      : std::to_string(count) + " objects are named '" + name + "' in scene " +
                            scene.name() + ": the name must be unique";
  return false;
}

// Carries out one event; false, with a message, stops the whole run. Queued events report no
// failure here, so only Click and Set can return false.
bool Apply(Runtime& rt, const ScriptEvent& e, const WidgetScripting& widgets, std::string* error) {
  Input* input = rt.Find<Input>();
  switch (e.kind) {
    case ScriptEvent::Kind::MouseDown:
      input->QueueMouseButton(true, ScriptWorldToScreen(rt, e.world));
      return true;
    case ScriptEvent::Kind::MouseUp:
      input->QueueMouseButton(false, ScriptWorldToScreen(rt, e.world));
      return true;
    case ScriptEvent::Kind::MouseMove:
      input->QueueMouseMove(ScriptWorldToScreen(rt, e.world));
      return true;
    case ScriptEvent::Kind::Touch:
      input->QueueTouch(e.fingerId, e.phase, ScriptWorldToScreen(rt, e.world));
      return true;
    case ScriptEvent::Kind::Key:
      input->QueueNamedKey(e.name, e.down);
      return true;
    case ScriptEvent::Kind::PadButton:
      input->QueuePadButton(e.name, e.down);
      return true;
    case ScriptEvent::Kind::PadAxis:
      input->QueuePadAxis(e.name, e.axis);
      return true;
    case ScriptEvent::Kind::Click:
    case ScriptEvent::Kind::Set: {
      Scene& scene = *rt.activeScene();
      if (!CheckName(scene, e.name, error)) return false;
      bool click = e.kind == ScriptEvent::Kind::Click;
      // An empty std::function would throw when called, so a missing handler becomes an error
      // message first.
      if (click ? !widgets.press : !widgets.set) {
        *error = "'" + e.name + "' cannot be " + (click ? "pressed" : "set") +
                 ": this build has no UI widgets";
        return false;
      }
      Result<void> done =
          click ? widgets.press(scene, e.name) : widgets.set(scene, e.name, e.value);
      if (!done) *error = done.error();
      return done.ok();
    }
  }
  return true;
}

}  // namespace

// Writes the runtime's own values first, then lets the installed StateDump add its keys. Without a
// StateDump the basic keys still come out.
nlohmann::ordered_json BuildDump(Runtime& rt) {
  nlohmann::ordered_json dump;
  dump["frame"] = rt.time().frameCount;
  // An empty name means that no scene is active.
  dump["scene"] = rt.activeScene() ? rt.activeScene()->name() : "";
  dump["log"] = rt.log().everyLine();
  dump["presentedFrames"] = rt.presentCounts().presentedFrames;
  dump["framesAt2x"] = rt.presentCounts().framesAt2x;
  dump["framesAt4x"] = rt.presentCounts().framesAt4x;
  if (StateDump* extra = rt.Find<StateDump>()) extra->WriteInto(rt, dump);
  return dump;
}

int RunHeadless(Runtime& rt, const Options& options, const WidgetScripting& widgets,
                const std::function<void(Runtime&)>& afterRun,
                const std::function<void(Runtime&)>& beforeFrame) {
  std::vector<ScriptEvent> events;
  if (!options.inputFile.empty()) {
    std::vector<uint8_t> bytes;
    // The size limit makes an oversized file a read error instead of filling memory.
    if (FileResult read = ReadWholeFile(options.inputFile, kMaxInputScriptBytes, &bytes); !read) {
      std::cerr << "kubrelo: cannot read the input script: " << EscapeForTerminal(read.error())
                << "\n";
      return 1;
    }
    std::string error;
    auto parsed = ParseInputScript(std::string(bytes.begin(), bytes.end()), &error);
    if (!parsed) {
      std::cerr << "kubrelo: " << EscapeForTerminal(options.inputFile) << ": "
                << EscapeForTerminal(error) << "\n";
      return 1;
    }
    events = std::move(*parsed);
  }

  // Frames are game frames: under fast-forward several run for each presented one, and the
  // script's events still land on the game frame they name.
  size_t next = 0;
  // Counts from 1, like the frame numbers the parser accepts. It names the game frame about to
  // run, and the callback moves it on.
  int frame = 1;
  bool failed = false;
  auto eachFrame = [&]() {
    // The parser returns the events sorted by frame, so one cursor is enough. With events on
    // frames 3, 3 and 5, frame 3 applies two and leaves next at 2, and frame 5 applies the last.
    for (; next < events.size() && events[next].frame == frame; ++next) {
      std::string error;
      if (!Apply(rt, events[next], widgets, &error)) {
        std::cerr << "kubrelo: " << EscapeForTerminal(options.inputFile) << ": line "
                  << events[next].line << " (frame " << frame << "): " << EscapeForTerminal(error)
                  << "\n";
        // The flag carries the failure out of the callback, so that the loop below can end with
        // status 1.
        failed = true;
        return false;
      }
    }
    if (beforeFrame) beforeFrame(rt);
    ++frame;
    return true;
  };
  while (frame <= options.frames && !rt.quitRequested()) {
    // The third argument caps fast-forward at the end of the run: with 10 frames wanted and frame
    // at 9, at most 2 more may run even at 4x.
    rt.RunPresentedFrame(kFrame, kFrame, options.frames - frame + 1, eachFrame);
    if (failed) return 1;
  }
  // Comes before the dump, so whatever this hook changes shows up in it.
  if (afterRun) afterRun(rt);

  if (!options.dumpFile.empty()) {
    std::ofstream out(options.dumpFile, std::ios::binary | std::ios::trunc);
    // Any text (a path, a typed name, a log line) is written even when it is not UTF-8.
    out << BuildDump(rt).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    // One test covers both opening and writing, because a stream that failed to open stays in the
    // failed state.
    if (!out) {
      std::cerr << "kubrelo: cannot write the dump to " << options.dumpFile << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace kubrelo
