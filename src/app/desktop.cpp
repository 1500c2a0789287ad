#include "app/desktop.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/frame_pacer.h"
#include "app/window_fit.h"
#include "app/window_placement.h"
#include "engine/core/regular_file.h"
#include "engine/core/runtime.h"
#include "engine/core/utf8.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/picture.h"
#include "engine/render/raster_painter.h"
#include "engine/render/sdl_painter.h"

namespace kubrelo {

namespace {

class Window {
 public:
  ~Window() {
    sdlPainter_.reset();
    rasterPainter_.reset();
    if (canvas_) SDL_FreeSurface(canvas_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (started_) SDL_Quit();
  }

  bool Open(const DesktopOptions& options, Resources& resources) {
    // Touches are read as touches; the mouse events SDL makes up from them are dropped below.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The game draws its own pixels into the window's surface: SDL must not put a graphics
    // renderer of its own behind that surface (starting one takes a tenth of a second).
    if (!options.gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return NoDisplay();
    started_ = true;
    // Without a display SDL may fall back on a driver that shows nothing (offscreen, dummy): an
    // invisible game nobody can play. Say so and stop instead.
    if (!ShowsOnScreen(SDL_GetCurrentVideoDriver())) return NoDisplay();
    // Game controllers are a bonus: the game plays without them when the system has none.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      std::cerr << "kubrelo: no game controller support: " << SDL_GetError() << "\n";
    // The window opens as the player left it: its size, its place when that is still on one of
    // the screens (else centred), full screen if it was.
    std::optional<WindowPlacement> kept = LoadWindowPlacement(options.placementFile);
    int width = std::max(options.width, 1), height = std::max(options.height, 1);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (kept) {
      if (!options.sizeGiven) {
        width = kept->width;
        height = kept->height;
      }
      if (OnSomeScreen(kept->x, kept->y, width, height)) {
        x = kept->x;
        y = kept->y;
      }
    }
    window_ = SDL_CreateWindow(options.title.c_str(), x, y, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return Fail("cannot open the window");
    SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
    FitWindowToScreen();
    placementFile_ = options.placementFile;
    NotePlacement();
    SDL_GetWindowSize(window_, &lastW_, &lastH_);
    if (kept && kept->fullScreen) ToggleFullScreen();
    SetIcon(resources);
    if (options.gpu) {
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
      if (!renderer_)
        std::cerr << "kubrelo: no graphics renderer (" << SDL_GetError()
                  << "), drawing in software\n";
    }
    if (renderer_) {
      sdlPainter_ = std::make_unique<SdlPainter>(renderer_);
    } else {
      rasterPainter_ = std::make_unique<RasterPainter>();
    }
    SDL_StartTextInput();
    return true;
  }

  /// Remembers the windowed size and place (after a move or resize), for keeping them at the end
  /// and for going back from full screen; full-screen and maximised sizes are not the window's own.
  void NotePlacement() {
    Uint32 flags = SDL_GetWindowFlags(window_);
    if (coversScreen_ || (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP |
                                   SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)))
      return;
    SDL_GetWindowPosition(window_, &placement_.x, &placement_.y);
    SDL_GetWindowSize(window_, &placement_.width, &placement_.height);
  }

  /// Writes where the window is to the placement file (a failure is only reported).
  void KeepPlacement() {
    if (placementFile_.empty() || !window_) return;
    placement_.fullScreen =
        coversScreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    std::string error;
    if (!SaveWindowPlacement(placementFile_, placement_, &error))
      std::cerr << "kubrelo: cannot keep the window's place: " << error << "\n";
  }

  /// F11: between a window and the whole screen (the game is letterboxed in it). With a window
  /// manager that is the desktop's full screen; without one (a bare X server) nobody would
  /// honour that request, so the window itself, borderless, covers the screen. Back in a
  /// window, it has its last windowed place and size, fitted to the screen.
  void ToggleFullScreen() {
    if (coversScreen_) {
      coversScreen_ = false;
      SDL_SetWindowBordered(window_, SDL_TRUE);
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
      FitWindowToScreen();
      return;
    }
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
      SDL_SetWindowFullscreen(window_, 0);
      FitWindowToScreen();
      return;
    }
    windowed_ = CurrentRect();
    if (HasWindowManager()) {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
      return;
    }
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(DisplayIndex(), &screen) != 0) return;
    coversScreen_ = true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
  }

  /// Keeps the window wholly on its screen (after a resize, or back from the full screen).
  void FitWindowToScreen() {
    if (coversScreen_ ||
        (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)))
      return;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(DisplayIndex(), &usable) != 0) return;
    WindowRect now = CurrentRect();
    WindowRect fitted = FitToScreen(now, {usable.x, usable.y, usable.w, usable.h});
    if (fitted.w != now.w || fitted.h != now.h) SDL_SetWindowSize(window_, fitted.w, fitted.h);
    if (fitted.x != now.x || fitted.y != now.y) SDL_SetWindowPosition(window_, fitted.x, fitted.y);
    lastW_ = fitted.w;
    lastH_ = fitted.h;
  }

  /// After a resize by the user: gives the window back the game's 9:16 portrait shape, following
  /// the side that was dragged further and staying within the screen. Full screen and maximised
  /// windows keep the shape of the screen (the game is letterboxed there).
  void KeepPortraitAspect() {
    Uint32 flags = SDL_GetWindowFlags(window_);
    if (coversScreen_ ||
        (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED)))
      return;
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    int fromHeight = (h * 9 + 8) / 16, fromWidth = (w * 16 + 4) / 9;
    if (std::abs(fromHeight - w) <= 1) {
      lastW_ = w;
      lastH_ = h;
      FitWindowToScreen();
      return;
    }
    bool widthDragged = std::abs(w - lastW_) * lastH_ > std::abs(h - lastH_) * lastW_;
    int nw = std::max(widthDragged ? w : fromHeight, kMinWindowWidth);
    int nh = std::max(widthDragged ? fromWidth : h, kMinWindowHeight);
    SDL_SetWindowSize(window_, nw, nh);
    lastW_ = nw;
    lastH_ = nh;
    FitWindowToScreen();
  }

  /// The drawable size in pixels (larger than the window's size on a high-DPI screen).
  void DrawableSize(int* w, int* h) const {
    if (renderer_) {
      SDL_GetRendererOutputSize(renderer_, w, h);
    } else {
      SDL_GetWindowSizeInPixels(window_, w, h);
    }
  }

  /// A window position (points, y down) as a screen position (drawable pixels, y up).
  Vec2 ToScreen(float x, float y) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    DrawableSize(&dw, &dh);
    float sx = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
    float sy = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
    return {x * sx, static_cast<float>(dh) - y * sy};
  }

  /// A finger position (0..1 across the window, y down) as a screen position.
  Vec2 FingerToScreen(float x, float y) const {
    int dw = 1, dh = 1;
    DrawableSize(&dw, &dh);
    return {x * static_cast<float>(dw), static_cast<float>(dh) * (1 - y)};
  }

  void Draw(const Scene* scene, const std::string& screenshotFile) {
    if (renderer_) {
      int w = 0, h = 0;
      DrawableSize(&w, &h);
      BuildDrawList(scene, w, h, &list_);
      sdlPainter_->Paint(list_);
      if (!screenshotFile.empty()) SaveRendererPixels(w, h, screenshotFile);
      SDL_RenderPresent(renderer_);
      return;
    }
    // The window's surface is made anew after a resize; SDL hands out the current one.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
      Fail("cannot draw into the window");
      return;
    }
    // The painter's pixels are 32-bit words with blue in the lowest byte (with or without alpha
    // in the highest); a surface of another layout gets a copy drawn beside it.
    bool direct = surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0x00ff0000u &&
                  surface->format->Gmask == 0x0000ff00u && surface->format->Bmask == 0x000000ffu;
    SDL_Surface* target = surface;
    if (!direct) {
      if (!canvas_ || canvas_->w != surface->w || canvas_->h != surface->h) {
        if (canvas_) SDL_FreeSurface(canvas_);
        canvas_ =
            SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
      }
      if (!canvas_) return;
      target = canvas_;
    }
    BuildDrawList(scene, target->w, target->h, &list_);
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    rasterPainter_->Paint(list_, static_cast<uint32_t*>(target->pixels), target->w, target->h,
                          target->pitch / 4);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (!direct) SDL_BlitSurface(canvas_, nullptr, surface, nullptr);
    if (!screenshotFile.empty() && IMG_SavePNG(target, screenshotFile.c_str()) != 0) {
      std::cerr << "kubrelo: cannot write the screenshot " << EscapeForTerminal(screenshotFile)
                << ": " << IMG_GetError() << "\n";
      screenshotFailed_ = true;
    }
    SDL_UpdateWindowSurface(window_);
  }

 private:
  // The window's icon: the game's generated app icon (none when it cannot be read).
  void SetIcon(Resources& resources) {
    std::shared_ptr<Picture> icon = LoadPicture(resources, "UI/AppIcon");
    if (!icon || icon->file().empty()) return;
    if (SDL_Surface* surface =
            IsRegularFile(icon->file()) ? IMG_Load(icon->file().c_str()) : nullptr) {
      SDL_SetWindowIcon(window_, surface);
      SDL_FreeSurface(surface);
    }
  }

  /// Whether a window at (x, y) of this size would show at least a corner of itself on a screen.
  static bool OnSomeScreen(int x, int y, int w, int h) {
    SDL_Rect window{x, y, w, h};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect bounds, overlap;
      if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&window, &bounds, &overlap) &&
          overlap.w >= 64 && overlap.h >= 64)
        return true;
    }
    return false;
  }

  static bool ShowsOnScreen(const char* driver) {
    if (!driver) return false;
    std::string name = driver;
    return name != "offscreen" && name != "dummy";
  }

  static bool NoDisplay() {
    std::cerr
        << "kubrelo: no display found (DISPLAY and WAYLAND_DISPLAY name none that can be opened); "
           "use --headless to run without a window\n";
    return false;
  }

  int DisplayIndex() const { return std::max(SDL_GetWindowDisplayIndex(window_), 0); }

  WindowRect CurrentRect() const {
    WindowRect r;
    SDL_GetWindowPosition(window_, &r.x, &r.y);
    SDL_GetWindowSize(window_, &r.w, &r.h);
    return r;
  }

  // A window manager draws frames around windows and reports their size; a bare X server (or
  // a display without decorations) reports none.
  // Only X11 lets a window place itself: elsewhere the desktop's full screen is asked for.
  bool HasWindowManager() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string_view(driver) != "x11") return true;
    int top = 0, left = 0, bottom = 0, right = 0;
    return SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
           (top > 0 || left > 0);
  }

  bool Fail(const char* what) {
    std::cerr << "kubrelo: " << what << ": " << SDL_GetError() << "\n";
    return false;
  }

  void SaveRendererPixels(int w, int h, const std::string& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s &&
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) ==
            0 &&
        IMG_SavePNG(s, file.c_str()) == 0) {
      SDL_FreeSurface(s);
      return;
    }
    std::cerr << "kubrelo: cannot write the screenshot " << EscapeForTerminal(file) << ": "
              << SDL_GetError() << "\n";
    screenshotFailed_ = true;
    if (s) SDL_FreeSurface(s);
  }

 public:
  bool screenshotFailed() const { return screenshotFailed_; }

 private:
  bool screenshotFailed_ = false;

  bool started_ = false;
  int lastW_ = 1, lastH_ = 1;
  std::string placementFile_;
  WindowPlacement placement_;
  // Borderless over the whole screen (F11 without a window manager), and where the window was.
  bool coversScreen_ = false;
  WindowRect windowed_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // only with --gpu
  std::unique_ptr<SdlPainter> sdlPainter_;
  std::unique_ptr<RasterPainter> rasterPainter_;
  SDL_Surface* canvas_ = nullptr;  // the painter's pixels when the window's are laid out otherwise
  DrawList list_;
};

// SDL names fingers with large numbers; the game sees small ones: the lowest not in use.
class FingerIds {
 public:
  int Get(SDL_FingerID finger) {
    auto it = ids_.find(finger);
    if (it != ids_.end()) return it->second;
    int id = 0;
    while (std::any_of(ids_.begin(), ids_.end(),
                       [id](const auto& entry) { return entry.second == id; }))
      ++id;
    ids_[finger] = id;
    return id;
  }
  void Release(SDL_FingerID finger) { ids_.erase(finger); }

 private:
  std::map<SDL_FingerID, int> ids_;
};

bool EditingKey(SDL_Keycode code, Key* key) {
  switch (code) {
    case SDLK_BACKSPACE:
      *key = Key::Backspace;
      return true;
    case SDLK_DELETE:
      *key = Key::Delete;
      return true;
    case SDLK_LEFT:
      *key = Key::Left;
      return true;
    case SDLK_RIGHT:
      *key = Key::Right;
      return true;
    case SDLK_HOME:
      *key = Key::Home;
      return true;
    case SDLK_END:
      *key = Key::End;
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      *key = Key::Return;
      return true;
    case SDLK_ESCAPE:
      *key = Key::Escape;
      return true;
    default:
      return false;
  }
}

// The game controllers plugged in, by SDL's instance id. Their buttons all feed the one pad the
// game reads.
class Controllers {
 public:
  ~Controllers() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  }
  void Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex))
      pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
  }
  /// True when it was one of ours.
  bool Close(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return false;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    return true;
  }

 private:
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

// Feeds one event to input; false when the window was asked to close.
bool Feed(const SDL_Event& e, Window& window, Input& input, FingerIds& fingers,
          Controllers& controllers, const DesktopOptions& options) {
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) window.KeepPortraitAspect();
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_MOVED)
        window.NotePlacement();
      return e.window.event != SDL_WINDOWEVENT_CLOSE;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
        Vec2 at = window.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        int w = 1, h = 1;
        window.DrawableSize(&w, &h);
        if (e.type == SDL_MOUSEBUTTONDOWN && options.onPress && options.onPress(at, w, h))
          return true;
        input.QueueMouseButton(
            e.type == SDL_MOUSEBUTTONDOWN,
            window.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      }
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        input.QueueMouseMove(
            window.ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
      int id = fingers.Get(e.tfinger.fingerId);
      if (e.type == SDL_FINGERUP) fingers.Release(e.tfinger.fingerId);
      input.QueueTouch(id, phase, window.FingerToScreen(e.tfinger.x, e.tfinger.y));
      return true;
    }
    case SDL_TEXTINPUT:
      input.QueueText(e.text.text);
      return true;
    case SDL_KEYDOWN: {
      // F11 is the window's own business; F3 (the developer overlay) goes to the game.
      if (e.key.keysym.sym == SDLK_F11) {
        if (!e.key.repeat) window.ToggleFullScreen();
        return true;
      }
      if (e.key.keysym.sym == SDLK_F3) {
        if (!e.key.repeat) input.QueueKey(Key::F3);
        return true;
      }
      Key key;
      if (EditingKey(e.key.keysym.sym, &key)) input.QueueKey(key);
      if (!e.key.repeat) input.QueueKeyState(SDL_GetKeyName(e.key.keysym.sym), true);
      return true;
    }
    case SDL_KEYUP:
      input.QueueKeyState(SDL_GetKeyName(e.key.keysym.sym), false);
      return true;
    // A game controller through SDL's game-controller API (its mapping database names every
    // known pad's buttons alike); plugged in or out at any time.
    case SDL_CONTROLLERDEVICEADDED:
      controllers.Open(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controllers.Close(e.cdevice.which)) input.QueuePadRemoved();
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const char* name = SDL_GameControllerGetStringForButton(
              static_cast<SDL_GameControllerButton>(e.cbutton.button)))
        input.QueuePadButton(name, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (const char* name =
              SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis)))
        input.QueuePadAxis(name, static_cast<float>(e.caxis.value) / 32767.0f);
      return true;
    default:
      return true;
  }
}

}  // namespace

int RunDesktop(Runtime& rt, const DesktopOptions& options) {
  Input* input = rt.Find<Input>();
  if (!input) {
    input = &rt.Install(std::make_unique<Input>());
    rt.AddRuntimeSystem(input);
  }
  Screen* screen = rt.Find<Screen>();
  if (!screen) screen = &rt.Install(std::make_unique<Screen>());

  Window window;
  if (!window.Open(options, rt.resources())) return 1;
  FingerIds fingers;
  Controllers controllers;  // SDL reports the pads already plugged in as added, at the first poll
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  auto seconds = [frequency](Uint64 counter) {
    return static_cast<double>(counter) / static_cast<double>(frequency);
  };
  FramePacer pacer(/*wholeMilliseconds=*/true);
  for (int frame = 1; options.frames <= 0 || frame <= options.frames; ++frame) {
    Uint64 frameStart = SDL_GetPerformanceCounter();
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) open = Feed(e, window, *input, fingers, controllers, options) && open;
    if (!open) break;
    window.DrawableSize(&screen->width, &screen->height);

    int fps = std::max(rt.targetFrameRate(), 1);
    int left = options.frames > 0 ? options.frames - frame + 1 : std::max(rt.gameSpeed(), 1);
    int ran = options.runFrames ? options.runFrames(rt)
                                : pacer.RunPresentedFrame(rt, seconds(frameStart), left);
    if (ran == 0) break;
    frame += ran - 1;
    if (rt.quitRequested()) break;
    bool lastFrame = options.frames > 0 && frame >= options.frames;
    window.Draw(rt.activeScene(), lastFrame ? options.screenshotFile : std::string());
    if (frame == ran && !lastFrame && options.afterFirstFrame) options.afterFirstFrame();

    // Keep to the target rate: sleep off what is left of this frame's share of a second.
    double budget = 1.0 / fps;
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                   static_cast<double>(frequency);
    if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
  }
  window.KeepPlacement();
  return window.screenshotFailed() ? 1 : 0;
}

}  // namespace kubrelo
