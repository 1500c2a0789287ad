/*
 * Plays music as a stack of parallel layers, of which only the volumes change, plus one-shot
 * effects on separate channels. Start fills both source lists in child order, so a list index is
 * the layer or channel number used elsewhere. Update counts the loop down and restarts every layer
 * at once, while SoundQueueUp and SoundReset start volume ramps by the names registered in Awake.
 */
#include "sound/sound_manager.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "menu/menu_manager.h"

namespace kubrelo {

namespace {
// Highest layer index that fades; the base layer is index 0.
constexpr int kTopLayer = 6;
}  // namespace

void SoundManager::Awake() {
  DefineSequence("ChangeSoundVolUp", &SoundManager::ChangeSoundVolUp);
  DefineSequence("ChangeSoundVolDown", &SoundManager::ChangeSoundVolDown);
}

void SoundManager::Start() {
  // Without both prefabs started_ stays false and Update does nothing.
  if (!bgmPrefab || !fxPrefab) return;
  started_ = true;
  bgmSourceList.clear();
  fxSourceList.clear();
  Object& music = *bgmPrefab;
  for (int i = 0; i < music.childCount(); ++i) {
    AudioSource* source = music.GetChild(i)->GetComponent<AudioSource>();
    // A child without a source is stored as null too, so that later children keep their index.
    bgmSourceList.emplace_back(source);
    if (!source) continue;
    source->clip = runtime().resources().Load<AudioClip>("Sounds/BGM/" + std::to_string(i + 1));
    // The other layers start silent but are played all the same, so one that fades in is already
    // in step.
    source->volume = i == 0 ? MenuManager::bgmVol : 0.0f;
  }
  PlayMusicLoop();
  Object& effects = *fxPrefab;
  for (int i = 0; i < effects.childCount(); ++i) {
    AudioSource* source = effects.GetChild(i)->GetComponent<AudioSource>();
    fxSourceList.emplace_back(source);
    if (source) source->volume = MenuManager::fxVol;
  }
}

void SoundManager::Update() {
  if (!started_) return;
  loopTime = loopTime - static_cast<double>(time().deltaTime);
  if (loopTime < 0) PlayMusicLoop();
}

void SoundManager::PlayMusicLoop() {
  for (const Ref<AudioSource>& source : bgmSourceList)
    if (source) source->Play();
  // The loop lasts as long as the base clip: 441000 samples at 44100 Hz give 10 seconds.
  AudioSource* base = bgmSourceList.empty() ? nullptr : bgmSourceList[0].get();
  if (base && base->clip)
    loopTime =
        static_cast<double>(base->clip->samples()) / static_cast<double>(base->clip->frequency());
}

void SoundManager::PlayEffect(size_t channel, const char* path) {
  if (channel >= fxSourceList.size() || !fxSourceList[channel]) return;
  if (auto clip = runtime().resources().Load<AudioClip>(path))
    fxSourceList[channel]->PlayOneShot(clip);
}

void SoundManager::PlayShoot() {
  PlayEffect(0, "Sounds/FX/Shoot");
}

void SoundManager::PlayHit() {
  PlayEffect(1, "Sounds/FX/Hit2");
}

void SoundManager::SoundQueueUp() {
  // The count stops at 6, so further touches ramp the top layer again.
  if (hitBallCount <= 5) ++hitBallCount;
  if (static_cast<size_t>(hitBallCount) >= bgmSourceList.size()) return;
  StartSequenceByName(
      "ChangeSoundVolUp",
      VolumeRamp{bgmSourceList[static_cast<size_t>(hitBallCount)], MenuManager::bgmVol, 0.1f});
}

void SoundManager::SoundReset() {
  hitBallCount = 0;
  // Starts at 1 so the base layer keeps its volume. Ten steps of 0.3 s make this fade three times
  // as long as the rise.
  for (int layer = 1; layer <= kTopLayer; ++layer) {
    if (static_cast<size_t>(layer) >= bgmSourceList.size()) break;
    StartSequenceByName("ChangeSoundVolDown",
                        VolumeRamp{bgmSourceList[static_cast<size_t>(layer)], 0.0f, 0.3f});
  }
}

// An ordinary function that returns Ramp's sequence, so the opposite ramps are stopped at the call
// itself, not when the sequence first resumes.
Seq SoundManager::ChangeSoundVolUp(VolumeRamp parms) {
  StopSequence("ChangeSoundVolDown");
  return Ramp(std::move(parms));
}

Seq SoundManager::ChangeSoundVolDown(VolumeRamp parms) {
  StopSequence("ChangeSoundVolUp");
  return Ramp(std::move(parms));
}

// Takes its argument by value because it must outlive the waits. From 0 towards 1 the volume goes
// 0, 0.1, 0.28, 0.496; the step for j = 0 moves nothing and only waits.
Seq SoundManager::Ramp(VolumeRamp parms) {
  // Each step moves a tenth more of the way from where the volume is now; the ramp therefore
  // never lands on its target (0.9 x 0.8 x ... x 0.1 of the first difference is left).
  for (int j = 0; j < 10; ++j) {
    if (AudioSource* source = parms.source.get())
      source->volume =
          source->volume + (parms.target - source->volume) * (static_cast<float>(j) * 0.1f);
    co_await WaitSeconds{parms.stepWait};
  }
}

}  // namespace kubrelo
