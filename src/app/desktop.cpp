#include "app/desktop.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string_view>

#include "app/window_fit.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/picture.h"
#include "engine/render/raster_painter.h"
#include "engine/render/sdl_painter.h"

namespace kubrelo {

namespace {

// The longest game step one frame may take: a stalled window (moved, resized) resumes calmly.
constexpr float kMaxFrameSeconds = 0.1f;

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
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Fail("cannot start the video system");
    started_ = true;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(options.width, 1), std::max(options.height, 1),
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return Fail("cannot open the window");
    SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
    FitWindowToScreen();
    SDL_GetWindowSize(window_, &lastW_, &lastH_);
    SetIcon(resources);
    if (options.gpu) {
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
      if (!renderer_) std::cerr << "kubrelo: no graphics renderer (" << SDL_GetError() << "), drawing in software\n";
    }
    if (renderer_) {
      sdlPainter_ = std::make_unique<SdlPainter>(renderer_);
    } else {
      rasterPainter_ = std::make_unique<RasterPainter>();
    }
    SDL_StartTextInput();
    return true;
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
    if (coversScreen_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP))) return;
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
    if (coversScreen_ || (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED)))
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
        canvas_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
      }
      if (!canvas_) return;
      target = canvas_;
    }
    BuildDrawList(scene, target->w, target->h, &list_);
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    rasterPainter_->Paint(list_, static_cast<uint32_t*>(target->pixels), target->w, target->h, target->pitch / 4);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (!direct) SDL_BlitSurface(canvas_, nullptr, surface, nullptr);
    if (!screenshotFile.empty() && IMG_SavePNG(target, screenshotFile.c_str()) != 0)
      std::cerr << "kubrelo: cannot write the screenshot " << screenshotFile << ": " << IMG_GetError() << "\n";
    SDL_UpdateWindowSurface(window_);
  }

 private:
  // The window's icon: the game's generated app icon (none when it cannot be read).
  void SetIcon(Resources& resources) {
    std::shared_ptr<Picture> icon = LoadPicture(resources, "UI/AppIcon");
    if (!icon || icon->file().empty()) return;
    if (SDL_Surface* surface = IMG_Load(icon->file().c_str())) {
      SDL_SetWindowIcon(window_, surface);
      SDL_FreeSurface(surface);
    }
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
    return SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 && (top > 0 || left > 0);
  }

  bool Fail(const char* what) {
    std::cerr << "kubrelo: " << what << ": " << SDL_GetError() << "\n";
    return false;
  }

  void SaveRendererPixels(int w, int h, const std::string& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0 &&
        IMG_SavePNG(s, file.c_str()) == 0) {
      SDL_FreeSurface(s);
      return;
    }
    std::cerr << "kubrelo: cannot write the screenshot " << file << ": " << SDL_GetError() << "\n";
    if (s) SDL_FreeSurface(s);
  }

  bool started_ = false;
  int lastW_ = 1, lastH_ = 1;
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
    while (std::any_of(ids_.begin(), ids_.end(), [id](const auto& entry) { return entry.second == id; })) ++id;
    ids_[finger] = id;
    return id;
  }
  void Release(SDL_FingerID finger) { ids_.erase(finger); }

 private:
  std::map<SDL_FingerID, int> ids_;
};

bool EditingKey(SDL_Keycode code, Key* key) {
  switch (code) {
    case SDLK_BACKSPACE: *key = Key::Backspace; return true;
    case SDLK_DELETE: *key = Key::Delete; return true;
    case SDLK_LEFT: *key = Key::Left; return true;
    case SDLK_RIGHT: *key = Key::Right; return true;
    case SDLK_HOME: *key = Key::Home; return true;
    case SDLK_END: *key = Key::End; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: *key = Key::Return; return true;
    case SDLK_ESCAPE: *key = Key::Escape; return true;
    default: return false;
  }
}

// Feeds one event to input; false when the window was asked to close.
bool Feed(const SDL_Event& e, Window& window, Input& input, FingerIds& fingers) {
  switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) window.KeepPortraitAspect();
      return e.window.event != SDL_WINDOWEVENT_CLOSE;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        input.QueueMouseButton(e.type == SDL_MOUSEBUTTONDOWN,
                               window.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        input.QueueMouseMove(window.ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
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
      return true;
    }
    default: return true;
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
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  bool first = true;
  for (int frame = 1; options.frames <= 0 || frame <= options.frames; ++frame) {
    Uint64 frameStart = SDL_GetPerformanceCounter();
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) open = Feed(e, window, *input, fingers) && open;
    if (!open) break;
    window.DrawableSize(&screen->width, &screen->height);

    int fps = std::max(rt.targetFrameRate(), 1);
    float real = first ? 1.0f / static_cast<float>(fps)
                       : static_cast<float>(frameStart - last) / static_cast<float>(frequency);
    first = false;
    last = frameStart;
    // Fast-forward runs several game frames of the same length for this one presented frame;
    // they share its real time.
    int speed = std::max(rt.gameSpeed(), 1);
    int left = options.frames > 0 ? options.frames - frame + 1 : speed;
    int ran = rt.RunPresentedFrame(std::min(real, kMaxFrameSeconds), real / static_cast<float>(speed), left);
    frame += ran - 1;
    if (rt.quitRequested()) break;
    bool lastFrame = options.frames > 0 && frame == options.frames;
    window.Draw(rt.activeScene(), lastFrame ? options.screenshotFile : std::string());
    if (frame == ran && !lastFrame && options.afterFirstFrame) options.afterFirstFrame();

    // Keep to the target rate: sleep off what is left of this frame's share of a second.
    double budget = 1.0 / fps;
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / static_cast<double>(frequency);
    if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
  }
  return 0;
}

}  // namespace kubrelo
