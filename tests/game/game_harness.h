// A headless game for tests: the runtime with the services the app installs (input, a 1080 x 1920
// screen, a scripted UTC clock, a recording browser, a temporary data directory, recorded
// notifications), the game's scenes and templates registered, and input fed in world units
// through the same path as the headless runner's script.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace kubrelo::testing {

class GameHarness {
 public:
  /// With a data directory it plays there and leaves it; else on a temporary one of its own.
  explicit GameHarness(uint64_t seed = 1, const std::string& dataDir = "");
  ~GameHarness();

  Runtime& rt() { return rt_; }
  Scene& scene() { return *rt_.activeScene(); }
  const std::string& dataDir() const { return dataDir_; }

  /// Loads a scene and runs no frame yet.
  void Load(const std::string& scene);
  void Frames(int n);
  /// Runs frames until the condition holds or the limit passes; false when it never held.
  template <class F>
  bool FramesUntil(F&& condition, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      Frames(1);
    }
    return condition();
  }

  // Input for the next frame, in world units.
  void MouseDown(Vec2 world);
  void MouseMove(Vec2 world);
  void MouseUp(Vec2 world);
  void Touch(int finger, TouchPhase phase, Vec2 world);
  /// A whole drag with the mouse: down at `from`, one move per frame to `to`, release there.
  void Drag(Vec2 from, Vec2 to, int moveFrames = 3);

  template <class T>
  T* Find() {
    T* found = nullptr;
    scene().ForEachObject([&](Object& o) {
      if (!found) found = o.GetComponent<T>();
    });
    return found;
  }

 private:
  Vec2 ToScreen(Vec2 world);
  Runtime rt_;
  std::string dataDir_;
  bool ownsDataDir_ = true;
};

}  // namespace kubrelo::testing
