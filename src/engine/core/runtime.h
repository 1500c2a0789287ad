// The runtime: one per process run (and per test). It owns the clocks, the random source, the
// log, the resources, the services the app installs (input, audio, platform services, ...), the
// registered scene builders and the active scene, and runs the frame loop:
//
//   start-ups of components made since the last frame
//   every physics step due (fixed 0.02 s): FixedUpdate, the step and its contact callbacks,
//     sequences waiting for a step
//   input (runtime systems' BeginFrame), then scene systems' AfterInput (UI presses, hover)
//   start-ups, Update, sequences waiting for a frame / seconds / a condition
//   scene systems' LateFrame, removals, then a scene load asked for during the frame
//
// Drawing is the front end's business, after RunFrame returns.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace kubrelo {

class Runtime;

/// A process-wide module with a hook at the input phase of each frame (input, UI scripts).
class RuntimeSystem {
 public:
  virtual ~RuntimeSystem() = default;
  virtual void BeginFrame(Runtime& /*runtime*/) {}
};

/// Watches the frame loop from outside the scene (the game's recorder): every hook runs on the
/// main thread, between or around the frame's phases as named.
class RuntimeObserver {
 public:
  virtual ~RuntimeObserver() = default;
  /// The active scene is about to go: replaced by a load (`replaced`), or unloaded (shutdown).
  virtual void BeforeSceneGoes(Runtime& /*runtime*/, bool /*replaced*/) {}
  /// A scene of that name is about to be built: the old one is gone, nothing of the new one
  /// has run yet.
  virtual void BeforeSceneBuilt(Runtime& /*runtime*/, const std::string& /*name*/) {}
  /// The new scene is built (between frames: the observer may run frames of it here).
  virtual void AfterSceneBuilt(Runtime& /*runtime*/) {}
  /// A frame of gameDt game seconds starts (before anything of it has run).
  virtual void BeforeFrame(Runtime& /*runtime*/, float /*gameDt*/) {}
  /// The frame has run (before a scene load asked for during it).
  virtual void AfterFrame(Runtime& /*runtime*/) {}
};

class Runtime {
 public:
  using SceneBuilder = std::function<void(Scene&)>;

  explicit Runtime(uint64_t seed = 1);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Log& log() { return log_; }
  Random& random() { return random_; }
  const Time& time() const { return time_; }
  Resources& resources() { return resources_; }

  /// Installs a service the runtime owns (input, audio, clock, ...), replacing one of that type.
  template <class T>
  T& Install(std::unique_ptr<T> service);
  /// The installed service of that type, or null.
  template <class T>
  T* Find() const;
  /// The installed service of that type, shared, to be put back later with Reinstall (a
  /// service replaced for a while, such as the clock of a game played on from its recording).
  template <class T>
  std::shared_ptr<T> Share() const;
  /// Puts back a service taken with Share; null removes the service of that type.
  template <class T>
  void Reinstall(std::shared_ptr<T> service);
  /// Also calls system->BeginFrame at every input phase; the runtime does not own it.
  void AddRuntimeSystem(RuntimeSystem* system) { runtimeSystems_.push_back(system); }
  /// Also calls the observer's hooks; the runtime does not own it. Null removes it.
  void SetObserver(RuntimeObserver* observer) { observer_ = observer; }
  RuntimeObserver* observer() const { return observer_; }

  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(const std::string& name) const { return builders_.count(name) > 0; }
  /// Loads a scene by name. Asked during a frame it takes effect after that frame; asked
  /// between frames it takes effect at once. False for an unknown name (nothing changes).
  bool LoadScene(const std::string& name);
  Scene* activeScene() const { return scene_.get(); }
  /// Unloads the active scene now (shutting down, tests).
  void UnloadScene();

  /// Runs one frame of gameDt game seconds and realDt wall-clock seconds.
  void RunFrame(float gameDt, float realDt);
  bool inFrame() const { return inFrame_; }

  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  /// The most physics steps one frame may run (a long stall on the desktop would otherwise
  /// make the next frame run hundreds); headless runs never reach it.
  void SetMaxStepsPerFrame(int steps) { maxStepsPerFrame_ = steps; }

  // Fast-forward: the front ends run gameSpeed() game frames, each exactly as at normal speed,
  // before they draw and present one. Game time, physics steps and the order within a frame
  // do not change; only fewer frames are shown.
  int gameSpeed() const { return gameSpeed_; }
  void SetGameSpeed(int speed) { gameSpeed_ = speed < 1 ? 1 : speed; }
  /// Frames presented so far and game frames run at two and at four game frames a presented one.
  struct PresentCounts {
    uint64_t presentedFrames = 0;
    uint64_t framesAt2x = 0;
    uint64_t framesAt4x = 0;
  };
  const PresentCounts& presentCounts() const { return presentCounts_; }
  /// The presented frames as they will stand once the presented frame now running is counted.
  uint64_t presentedFramesSoFar() const {
    return presentCounts_.presentedFrames + (presenting_ ? 1 : 0);
  }
  /// Sets the clocks and counters as another run had them (a replay goes on from where its
  /// recording began). Only between frames.
  void RestoreClocks(const Time& time, const PresentCounts& counts) {
    time_ = time;
    presentCounts_ = counts;
  }
  /// Runs the game frames of one presented frame: gameSpeed() of them, or one when fewer than
  /// that remain of `framesLeft`; beforeFrame (when given) runs ahead of each and stops the run
  /// by returning false. Returns the game frames run.
  int RunPresentedFrame(float gameDt, float realDt, int framesLeft,
                        const std::function<bool()>& beforeFrame = {});

  /// The quit request of the application (the front end ends its loop).
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  void ApplyLoad();

  Log log_;
  Random random_;
  Time time_;
  Resources resources_;
  std::map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<RuntimeSystem*> runtimeSystems_;
  RuntimeObserver* observer_ = nullptr;
  std::unordered_map<std::string, SceneBuilder> builders_;
  std::unique_ptr<Scene> scene_;
  std::optional<std::string> pendingLoad_;
  bool inFrame_ = false;
  int targetFrameRate_ = 60;
  int maxStepsPerFrame_ = 10;
  int gameSpeed_ = 1;
  PresentCounts presentCounts_;
  bool quitRequested_ = false;
  bool presenting_ = false;
};

template <class T>
T& Runtime::Install(std::unique_ptr<T> service) {
  T& ref = *service;
  services_[std::type_index(typeid(T))] = std::shared_ptr<T>(std::move(service));
  return ref;
}

template <class T>
std::shared_ptr<T> Runtime::Share() const {
  auto it = services_.find(std::type_index(typeid(T)));
  return it == services_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
}

template <class T>
void Runtime::Reinstall(std::shared_ptr<T> service) {
  if (service)
    services_[std::type_index(typeid(T))] = std::move(service);
  else
    services_.erase(std::type_index(typeid(T)));
}

template <class T>
T* Runtime::Find() const {
  auto it = services_.find(std::type_index(typeid(T)));
  return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
}

}  // namespace kubrelo
