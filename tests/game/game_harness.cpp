/*
 * Sets up a runtime with the game installed, then lets a test drive it by hand: Load a scene,
 * queue pointer input, and run Frames so the game can react to it. World positions become pixels
 * through the main camera, so a scene with one must be loaded before any input is queued.
 */
#include "game/game_harness.h"

#include <cstdlib>
#include <stdexcept>

#include "app/game_setup.h"
#include "app/options.h"
#include "menu/menu_manager.h"

namespace kubrelo::testing {

namespace {
constexpr float kFrame = 1.0f / 60.0f;

std::string MakeDataDir() {
  // mkdtemp overwrites the six X's in place, so the returned string is the path of the directory
  // just created.
  std::string pattern = (std::filesystem::temp_directory_path() / "kubrelo-game-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data directory");
  return pattern;
}
}  // namespace

GameHarness::GameHarness(uint64_t seed, const std::string& dataDir)
    : rt_(seed),
      dataDir_(dataDir.empty() ? MakeDataDir() : dataDir),
      ownsDataDir_(dataDir.empty()) {
  rt_.log().SetEchoToStderr(false);
  // The tests run from their own folder: point the game at the build's installed data.
  setenv("KUBRELO_DATA_DIR", KUBRELO_BUILD_DATA_DIR, 1);
  Options options;
  options.headless = true;
  options.dataDir = dataDir_;
  options.utc = "2026-12-23T10:00:00Z";
  std::string error;
  if (!InstallGame(rt_, options, &error)) throw std::runtime_error(error);
  // Every test starts from the reset Profile of a fresh data directory.
  MenuManager::EnsureProfileLoaded(rt_);
}

GameHarness::~GameHarness() {
  // The scene goes while its data directory still exists; the error code keeps a failed removal
  // from throwing out of the destructor.
  rt_.UnloadScene();
  std::error_code ec;
  if (ownsDataDir_) std::filesystem::remove_all(dataDir_, ec);
}

void GameHarness::Load(const std::string& scene) {
  if (!rt_.LoadScene(scene)) throw std::runtime_error("no scene " + scene);
}

void GameHarness::Frames(int n) {
  for (int i = 0; i < n; ++i) rt_.RunFrame(kFrame, kFrame);
}

// Converts at the moment of queueing, so a camera that moves later does not shift input already
// queued.
Vec2 GameHarness::ToScreen(Vec2 world) {
  const Screen& screen = *rt_.Find<Screen>();
  Camera* camera = Camera::Main(scene());
  return camera->WorldToScreen(world, screen.width, screen.height);
}

void GameHarness::MouseDown(Vec2 world) {
  rt_.Find<Input>()->QueueMouseButton(true, ToScreen(world));
}
void GameHarness::MouseMove(Vec2 world) {
  rt_.Find<Input>()->QueueMouseMove(ToScreen(world));
}
void GameHarness::MouseUp(Vec2 world) {
  rt_.Find<Input>()->QueueMouseButton(false, ToScreen(world));
}
void GameHarness::Touch(int finger, TouchPhase phase, Vec2 world) {
  rt_.Find<Input>()->QueueTouch(finger, phase, ToScreen(world));
}

// Runs moveFrames + 2 frames: with 3, the press, moves at 1/3, 2/3 and the full way, then the
// release.
void GameHarness::Drag(Vec2 from, Vec2 to, int moveFrames) {
  MouseDown(from);
  Frames(1);
  for (int i = 1; i <= moveFrames; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(moveFrames);
    MouseMove(from + (to - from) * t);
    Frames(1);
  }
  MouseUp(to);
  Frames(1);
}

}  // namespace kubrelo::testing
