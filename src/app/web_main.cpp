// The browser front end: the same game as the desktop on a page. Every requestAnimationFrame
// runs the game's frames for the time that passed, paints the frame with the game's own raster
// painter (the pixels of the desktop window and the headless screenshots) and puts it on the
// page's canvas. The page's script (web/page.js) sizes the canvas to the 9:16 letterbox at the
// device pixel ratio, feeds touches, the mouse and keys in through the kubrelo_* calls below,
// plays the mix through Web Audio, keeps the save folder in IndexedDB and pauses the game while
// the page is hidden.
//
// The page address may carry a few of the command line's options for tests and bug reports:
// ?seed=S&scene=NAME&utc=...&frames=N (N frames of 1/60 s, `pace` of them a browser frame (default
// one), then the game holds still), &bot=K (the bot plays K games), &balls=N (volleys of at
// least N balls), &services=URL (the online leaderboard's server, as --services).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/bot.h"
#include "app/game_setup.h"
#include "app/headless.h"
#include "app/options.h"
#include "engine/audio/web_audio_device.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/browser.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/render/raster_painter.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widget_scripting.h"
#include "game/touch_contol.h"
#include "replay/recorder.h"

using namespace kubrelo;

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
// The longest game step one browser frame may take (a tab that stalled resumes calmly).
constexpr float kMaxFrameSeconds = 0.1f;
// Where the page keeps the save folder (the script mounts IndexedDB there before main runs).
constexpr const char* kSaveDir = "/save";
constexpr const char* kDataDir = "/data";
// Frame times kept for the page's counter: the last ten seconds.
constexpr size_t kTimesKept = 600;

/// Web addresses open in a new tab, with no access back to the game's page.
class PageBrowser final : public Browser {
 public:
  bool Open(const std::string& address) override {
    if (!IsWebAddress(address)) return false;
    // With "noopener" the browser hands back no window, so whether the tab opened is not known.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, address.c_str());
    return true;
  }
};

/// What the page's frame-time counter shows: the work of each frame (the game's frames, the
/// drawing and the copy onto the canvas) and the time between browser frames.
class FrameTimes {
 public:
  void Add(double workMs, double intervalMs) {
    work_.push_back(workMs);
    if (intervalMs > 0) intervals_.push_back(intervalMs);
    if (work_.size() > kTimesKept) work_.erase(work_.begin());
    if (intervals_.size() > kTimesKept) intervals_.erase(intervals_.begin());
  }
  void Clear() {
    work_.clear();
    intervals_.clear();
  }
  std::string Json() const {
    auto stats = [](std::vector<double> v) {
      nlohmann::json j;
      j["count"] = v.size();
      if (v.empty()) return j;
      std::sort(v.begin(), v.end());
      double sum = 0;
      for (double x : v) sum += x;
      j["mean"] = sum / static_cast<double>(v.size());
      j["p50"] = v[v.size() / 2];
      j["p95"] = v[std::min(v.size() - 1, v.size() * 95 / 100)];
      j["max"] = v.back();
      return j;
    };
    nlohmann::json j;
    j["workMs"] = stats(work_);
    j["intervalMs"] = stats(intervals_);
    return j.dump();
  }

 private:
  std::vector<double> work_, intervals_;
};

struct Page {
  Runtime* rt = nullptr;
  Options options;
  bool fixedFrames = false;  // ?frames=N: N steps of 1/60 s, then hold still
  int pace = 1;              // ?pace=K: K of those steps a browser frame
  int ballsWanted = 0;
  std::unique_ptr<Bot> bot;
  bool botOn = false;
  int botGames = 1;  // games the bot plays, restarting after each but the last
  bool visible = true;
  double lastFrameAt = -1;
  // The browser build draws on the page's one thread unless the page may use threads.
  RasterPainter painter{FindFontFile(), 1};
  DrawList list;
  std::vector<uint32_t> pixels;
  FrameTimes times;
  std::string reply;  // the last text handed to the page's script
};

Page* page = nullptr;

/// Volleys of at least ?balls=N: the launch count is raised while aiming is open.
void RaiseBallCount(Page& p) {
  if (p.ballsWanted <= 0 || !p.rt->activeScene()) return;
  p.rt->activeScene()->ForEachObject([&](Object& o) {
    if (auto* control = o.GetComponent<TouchContol>();
        control && control->ballCount < p.ballsWanted) {
      control->ballCount = p.ballsWanted;
      control->BallCountUpdate();
    }
  });
}

/// The painter's words (blue in the lowest byte) as the canvas's RGBA bytes, opaque, in place.
void ToCanvasBytes(std::vector<uint32_t>& pixels) {
  for (uint32_t& px : pixels)
    px = 0xff000000u | ((px & 0xffu) << 16) | (px & 0xff00u) | ((px >> 16) & 0xffu);
}

void Present(Page& p, int width, int height) {
  BuildDrawList(p.rt->activeScene(), width, height, &p.list);
  p.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));  // Paint clears them
  p.painter.Paint(p.list, p.pixels.data(), width, height, width);
  ToCanvasBytes(p.pixels);
  EM_ASM({ kubreloPage.present($0, $1, $2); }, p.pixels.data(), width, height);
}

void RunFrame(void*) {
  Page& p = *page;
  double start = emscripten_get_now();
  double interval = p.lastFrameAt < 0 ? 0 : start - p.lastFrameAt;
  p.lastFrameAt = start;
  if (!p.visible) return;

  int width = 1, height = 1;
  emscripten_get_canvas_element_size("#canvas", &width, &height);
  width = std::max(width, 1);
  height = std::max(height, 1);
  Screen* screen = p.rt->Find<Screen>();
  screen->width = width;
  screen->height = height;

  auto beforeFrame = [&p]() {
    if (p.botOn) p.bot->BeforeFrame(*p.rt);
    return true;
  };
  int speed = std::max(p.rt->gameSpeed(), 1);
  if (p.fixedFrames) {
    for (int step = 0; step < p.pace; ++step) {
      int left = p.options.frames - static_cast<int>(p.rt->time().frameCount);
      if (left > 0)
        p.rt->RunPresentedFrame(kFrameSeconds, kFrameSeconds, std::min(left, speed), beforeFrame);
    }
  } else {
    float real = interval <= 0 ? kFrameSeconds : static_cast<float>(interval / 1000.0);
    p.rt->RunPresentedFrame(std::min(real, kMaxFrameSeconds), real / static_cast<float>(speed),
                            speed, beforeFrame);
  }
  RaiseBallCount(p);
  Present(p, width, height);
  p.times.Add(emscripten_get_now() - start, interval);
}

/// The command line that the page address carries, with --balls, --pace and --bot taken out.
std::vector<std::string> PageArguments(int argc, char** argv, Page& p) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--balls" && i + 1 < argc) {
      p.ballsWanted = std::clamp(std::atoi(argv[++i]), 0, 5000);
    } else if (a == "--pace" && i + 1 < argc) {
      p.pace = std::clamp(std::atoi(argv[++i]), 1, 60);
    } else if (a == "--bot" && i + 1 < argc) {
      p.botGames = std::clamp(std::atoi(argv[++i]), 0, 1000000);
      p.botOn = p.botGames > 0;
    } else {
      if (a == "--frames") p.fixedFrames = true;
      args.push_back(std::move(a));
    }
  }
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  static Page thePage;
  page = &thePage;
  setenv("KUBRELO_DATA_DIR", kDataDir, 1);
  std::vector<std::string> args = PageArguments(argc, argv, thePage);
  std::string error;
  auto options = ParseOptions(args, &error);
  if (!options) {
    std::cerr << "kubrelo: " << error << "\n";
    options = Options{};
  }
  options->headless = false;
  options->dataDir = kSaveDir;
  thePage.options = *options;
  thePage.bot = std::make_unique<Bot>(options->seed, thePage.botGames);

  static Runtime rt(options->seed);
  thePage.rt = &rt;
  if (!InstallGame(rt, *options, &error) || !LoadStartScene(rt, *options, &error)) {
    std::cerr << "kubrelo: " << error << "\n";
    EM_ASM({ kubreloPage.failed(UTF8ToString($0)); }, error.c_str());
    return 1;
  }
  rt.Install<Browser>(std::unique_ptr<Browser>(std::make_unique<PageBrowser>()));
  OpenBrowserAudio(rt);
  // Every save, kept-aside file and recording reaches IndexedDB as soon as it is on the disk.
  SetFileChangeListener([] { EM_ASM({ kubreloPage.persist(); }); });
  EM_ASM({ kubreloPage.started(); });
  emscripten_set_main_loop_arg(RunFrame, nullptr, 0, false);
  return 0;
}

extern "C" {

/// A finger (phase: 0 began, 1 moved, 3 ended, 4 canceled) or the mouse (phase 10 press, 11
/// release, 12 move) at canvas pixel (x, y), y up.
EMSCRIPTEN_KEEPALIVE void kubrelo_pointer(int phase, int finger, float x, float y) {
  Input* input = page ? page->rt->Find<Input>() : nullptr;
  if (!input) return;
  Vec2 at{x, y};
  if (phase == 10 || phase == 11) {
    input->QueueMouseButton(phase == 10, at);
  } else if (phase == 12) {
    input->QueueMouseMove(at);
  } else if (phase >= 0 && phase <= 4) {
    input->QueueTouch(finger, static_cast<TouchPhase>(phase), at);
  }
}

/// A key the game reads: 1 Backspace, 2 Delete, 3 Left, 4 Right, 5 Home, 6 End, 7 Return,
/// 8 Escape, 9 F3.
EMSCRIPTEN_KEEPALIVE void kubrelo_key(int code) {
  static const Key keys[] = {Key::Backspace, Key::Delete, Key::Left,   Key::Right, Key::Home,
                             Key::End,       Key::Return, Key::Escape, Key::F3};
  Input* input = page ? page->rt->Find<Input>() : nullptr;
  if (input && code >= 1 && code <= 9) input->QueueKey(keys[code - 1]);
}

/// Typed text (UTF-8).
EMSCRIPTEN_KEEPALIVE void kubrelo_text(const char* utf8) {
  Input* input = page ? page->rt->Find<Input>() : nullptr;
  if (input && utf8) input->QueueText(utf8);
}

/// The page was hidden (0) or shown again (1). Hidden, the game stands still and the game in
/// progress is written as the resume snapshot (a hidden tab may be closed without a word), which
/// the file-change listener sends on to IndexedDB.
EMSCRIPTEN_KEEPALIVE void kubrelo_visible(int visible) {
  if (!page) return;
  bool hiding = page->visible && visible == 0;
  page->visible = visible != 0;
  page->lastFrameAt = -1;
  if (hiding)
    if (GameRecorder* recorder = GameRecorder::Find(*page->rt)) recorder->SaveForLater(*page->rt);
}

/// The bot plays that many games from now on (restarting after each but the last), or stops (0).
EMSCRIPTEN_KEEPALIVE void kubrelo_bot(int games) {
  if (!page) return;
  page->botOn = games > 0;
  if (games > 0) page->bot = std::make_unique<Bot>(page->options.seed, games);
}

/// The state dump of the headless runner, as JSON text.
EMSCRIPTEN_KEEPALIVE const char* kubrelo_dump() {
  if (!page) return "null";
  page->reply = BuildDump(*page->rt).dump();
  return page->reply.c_str();
}

/// Where the UI object of that (unique) name is on the canvas: {"x","y","width","height"} in
/// canvas pixels, y up, and whether it is active; null when no one object has the name.
EMSCRIPTEN_KEEPALIVE const char* kubrelo_widget(const char* name) {
  page->reply = "null";
  Scene* scene = page->rt->activeScene();
  if (!scene || !name || scene->CountNamed(name) != 1) return page->reply.c_str();
  Object* o = scene->Find(name);
  Screen* screen = page->rt->Find<Screen>();
  DrawContext context = MakeDrawContext(scene, screen->width, screen->height);
  PixelRect r = ScreenRect(ComputeUiFrame(*o, context), context);
  nlohmann::json j{{"x", r.x},
                   {"y", r.y},
                   {"width", r.width},
                   {"height", r.height},
                   {"active", o->activeInHierarchy()}};
  page->reply = j.dump();
  return page->reply.c_str();
}

/// A world point of the scene's camera in canvas pixels (y up), as [x, y].
EMSCRIPTEN_KEEPALIVE const char* kubrelo_world_to_canvas(float x, float y) {
  Vec2 at = ScriptWorldToScreen(*page->rt, {x, y});
  page->reply = nlohmann::json{at.x, at.y}.dump();
  return page->reply.c_str();
}

/// The frame-time counter (see FrameTimes); reset: start counting anew.
EMSCRIPTEN_KEEPALIVE const char* kubrelo_frame_times(int reset) {
  page->reply = page->times.Json();
  if (reset) page->times.Clear();
  return page->reply.c_str();
}
}
