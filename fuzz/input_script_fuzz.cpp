// Fuzzes the headless runner's input script parser. Any text must be refused with a "line N: ..."
// message or read into events that are in frame order and hold only what the script may say
// (frames from 1, finite positions, finger ids from 0). A script that was read, written back out
// event by event, must read again to the same events.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/input_script.h"

using kubrelo::ScriptEvent;

namespace {

const char* PhaseWord(kubrelo::TouchPhase phase) {
  switch (phase) {
    case kubrelo::TouchPhase::Began:
      return "began";
    case kubrelo::TouchPhase::Moved:
      return "moved";
    case kubrelo::TouchPhase::Stationary:
      return "stationary";
    case kubrelo::TouchPhase::Ended:
      return "ended";
    case kubrelo::TouchPhase::Canceled:
      return "canceled";
  }
  std::abort();
}

std::string Xy(const ScriptEvent& e) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.9g %.9g", e.world.x, e.world.y);
  return buffer;
}

std::string Line(const ScriptEvent& e) {
  std::string frame = std::to_string(e.frame) + " ";
  switch (e.kind) {
    case ScriptEvent::Kind::MouseDown:
      return frame + "down " + Xy(e);
    case ScriptEvent::Kind::MouseMove:
      return frame + "move " + Xy(e);
    case ScriptEvent::Kind::MouseUp:
      return frame + "up " + Xy(e);
    case ScriptEvent::Kind::Touch:
      return frame + "touch " + std::to_string(e.fingerId) + " " + PhaseWord(e.phase) + " " + Xy(e);
    case ScriptEvent::Kind::Click:
      return frame + "click " + e.name;
    case ScriptEvent::Kind::Set:
      return frame + "set " + e.name + " " + e.value;
    case ScriptEvent::Kind::Key:
      return frame + "key " + e.name + (e.down ? " down" : " up");
    case ScriptEvent::Kind::PadButton:
      return frame + "pad " + e.name + (e.down ? " down" : " up");
    case ScriptEvent::Kind::PadAxis: {
      char value[32];
      std::snprintf(value, sizeof value, "%.9g", e.axis);
      return frame + "pad " + e.name + " " + value;
    }
  }
  std::abort();
}

bool SameEvent(const ScriptEvent& a, const ScriptEvent& b) {
  bool positional = a.kind == ScriptEvent::Kind::MouseDown ||
                    a.kind == ScriptEvent::Kind::MouseMove ||
                    a.kind == ScriptEvent::Kind::MouseUp || a.kind == ScriptEvent::Kind::Touch;
  if (a.frame != b.frame || a.kind != b.kind) return false;
  if (positional && (a.world.x != b.world.x || a.world.y != b.world.y)) return false;
  if (a.kind == ScriptEvent::Kind::Touch && (a.fingerId != b.fingerId || a.phase != b.phase))
    return false;
  return a.name == b.name && a.value == b.value && a.down == b.down && a.axis == b.axis;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto events = kubrelo::ParseInputScript(text, &error);
  if (!events) {
    if (error.rfind("line ", 0) != 0) std::abort();  // a refusal names the line
    return 0;
  }
  int lastFrame = 1;
  std::string written;
  for (const ScriptEvent& e : *events) {
    if (e.frame < lastFrame || e.line < 1) std::abort();
    lastFrame = e.frame;
    if (!std::isfinite(e.world.x) || !std::isfinite(e.world.y) || e.fingerId < 0) std::abort();
    bool named = e.kind == ScriptEvent::Kind::Click || e.kind == ScriptEvent::Kind::Set;
    if (named && e.name.empty()) std::abort();
    if (e.value.find('\n') != std::string::npos) std::abort();
    // CRLF endings: the parser drops one '\r' before each newline, so a value that itself ends in
    // '\r' reads back whole.
    written += Line(e) + "\r\n";
  }
  auto again = kubrelo::ParseInputScript(written, &error);
  if (!again || again->size() != events->size()) std::abort();
  for (size_t i = 0; i < events->size(); ++i)
    if (!SameEvent((*events)[i], (*again)[i])) std::abort();
  return 0;
}
