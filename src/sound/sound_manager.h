// SoundManager: the game scene's layered music and its shot and hit effects.
//
// The base layer always plays; each further block that a volley touches fades in one more layer
// (up to six); when the player begins the next aim the extra layers fade out. All layers restart
// together when the base layer's length has run out, so they stay in step. Volume ramps are
// sequences started and stopped by name: a ramp up stops every fade-out, a fade-out every ramp up.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class AudioSource;

/// The argument of the two ramps: the source, the target volume, the wait between steps.
struct VolumeRamp {
  Ref<AudioSource> source;
  float target = 0;
  float stepWait = 0.1f;
};

class SoundManager : public Component {
 public:
  std::vector<Ref<AudioSource>> bgmSourceList;
  std::vector<Ref<AudioSource>> fxSourceList;
  Ref<Object> bgmPrefab;
  Ref<Object> fxPrefab;
  int hitBallCount = 0;
  double loopTime = 0;

  void Awake() override;
  void Start() override;
  void Update() override;

  void PlayShoot();
  void PlayHit();
  /// The first touch of a block in a volley raises the next music layer.
  void SoundQueueUp();
  /// A new aim begins: layers 1 to 6 fade out.
  void SoundReset();
  void PlayMusicLoop();

  Seq ChangeSoundVolUp(VolumeRamp parms);
  Seq ChangeSoundVolDown(VolumeRamp parms);

 private:
  void PlayEffect(size_t channel, const char* path);
  Seq Ramp(VolumeRamp parms);
  bool started_ = false;
};

}  // namespace kubrelo
