#include "engine/core/runtime.h"

namespace kubrelo {

namespace {
// Steps are due when the physics clock, advanced by one more step, has not passed game time.
// The schedule is kept in double so that 1/60 s frames and 0.02 s steps line up exactly
// (five steps every six frames).
constexpr double kFixedStep = 0.02;
constexpr double kStepTolerance = 1e-9;
}  // namespace

Runtime::Runtime(uint64_t seed) : random_(seed) {}

Runtime::~Runtime() {
  UnloadScene();
}

void Runtime::RegisterScene(std::string name, SceneBuilder builder) {
  builders_[std::move(name)] = std::move(builder);
}

bool Runtime::LoadScene(const std::string& name) {
  if (!builders_.count(name)) {
    log_.Warn("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return false;
  }
  pendingLoad_ = name;
  if (!inFrame_) ApplyLoad();
  return true;
}

void Runtime::UnloadScene() {
  if (scene_ && observer_) observer_->BeforeSceneGoes(*this, false);
  scene_.reset();
}

void Runtime::ApplyLoad() {
  std::string name = std::move(*pendingLoad_);
  pendingLoad_.reset();
  if (scene_ && observer_) observer_->BeforeSceneGoes(*this, true);
  scene_.reset();  // the old scene is fully gone before the new one is built
  if (observer_) observer_->BeforeSceneBuilt(*this, name);
  scene_ = std::make_unique<Scene>(*this, name);
  scene_->BeginConstruction();
  builders_.at(name)(*scene_);
  scene_->EndConstruction();
  if (observer_) observer_->AfterSceneBuilt(*this);
}

void Runtime::RunFrame(float gameDt, float realDt) {
  if (!scene_) return;
  if (observer_) observer_->BeforeFrame(*this, gameDt);
  inFrame_ = true;
  ++time_.frameCount;
  time_.deltaTime = gameDt;
  time_.unscaledDeltaTime = realDt;
  time_.time += static_cast<double>(gameDt);

  Scene& scene = *scene_;
  scene.RunStartups();
  int steps = 0;
  while (static_cast<double>(time_.physicsStepCount + 1) * kFixedStep <=
         time_.time + kStepTolerance) {
    if (steps == maxStepsPerFrame_) {
      // Far behind (a stalled desktop frame): drop the backlog rather than run it all now.
      time_.physicsStepCount = static_cast<uint64_t>(time_.time / kFixedStep);
      break;
    }
    ++time_.physicsStepCount;
    time_.physicsTime = static_cast<double>(time_.physicsStepCount) * kFixedStep;
    scene.RunFixedStep(time_.fixedDeltaTime);
    ++steps;
  }
  for (RuntimeSystem* system : runtimeSystems_) system->BeginFrame(*this);
  scene.RunAfterInput();
  scene.RunStartups();
  scene.RunUpdate();
  scene.RunFrameSequences();
  scene.RunLateFrame(gameDt);
  scene.FlushRemovals();
  inFrame_ = false;
  if (observer_) observer_->AfterFrame(*this);
  if (pendingLoad_) ApplyLoad();
}

int Runtime::RunPresentedFrame(float gameDt, float realDt, int framesLeft,
                               const std::function<bool()>& beforeFrame) {
  // A speed that does not fit in what is left runs one frame, so that every frame counted at a
  // speed belongs to a whole presented frame of that speed.
  int group = gameSpeed_ <= framesLeft ? gameSpeed_ : 1;
  int ran = 0;
  while (ran < group) {
    if (beforeFrame && !beforeFrame()) break;
    presenting_ = true;
    RunFrame(gameDt, realDt);
    presenting_ = false;
    ++ran;
    if (quitRequested_) break;
  }
  if (ran == 0) return 0;
  ++presentCounts_.presentedFrames;
  if (group == 2) presentCounts_.framesAt2x += static_cast<uint64_t>(ran);
  if (group == 4) presentCounts_.framesAt4x += static_cast<uint64_t>(ran);
  return ran;
}

}  // namespace kubrelo
