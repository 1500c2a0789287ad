// "MainScene": the sound manager with its seven music layers ("BGM") and its two effect
// sources ("FX": the shot and the hit), one audio source each.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "scenes/game/game_parts.h"
#include "sound/sound_manager.h"

namespace kubrelo::main_scene {

SoundManager& BuildSound(Scene& scene) {
  Object& soundObj = scene.CreateObject("SoundManager");
  SoundManager& sound = soundObj.AddComponent<SoundManager>();
  Object& bgm = scene.CreateObject("BGM", &soundObj);
  for (int i = 0; i < 7; ++i)
    scene.CreateObject("Layer" + std::to_string(i + 1), &bgm).AddComponent<AudioSource>();
  Object& fx = scene.CreateObject("FX", &soundObj);
  scene.CreateObject("Shoot", &fx).AddComponent<AudioSource>();
  scene.CreateObject("Hit", &fx).AddComponent<AudioSource>();
  sound.bgmPrefab = &bgm;
  sound.fxPrefab = &fx;
  return sound;
}

}  // namespace kubrelo::main_scene
