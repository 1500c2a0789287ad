// AudioSource: a component that plays clips into its scene's mix.
//
// A source has one main voice (Play starts `clip` from its beginning, Stop ends it, `loop` makes
// it wrap) and any number of one-shot voices (PlayOneShot starts a clip once over whatever the
// source plays; every call adds a voice, none is cut off). `volume` scales all of them and is read
// at every mix, so a change is heard in the next mixed samples; a change is spread over the first
// few samples of the next mix (about 1.5 ms) so that stepping a volume does not click.
//
// Voices advance only when the scene's AudioSystem mixes, that is in game time, a frame at a time;
// a source whose object is inactive or that is disabled falls silent and loses its voices, as does
// one that is removed.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace kubrelo {

class AudioSource : public Component {
 public:
  /// The clip that Play starts. Changing it does not touch voices already playing.
  std::shared_ptr<AudioClip> clip;
  /// 0 to 1 (values outside are clamped when mixed).
  float volume = 1.0f;
  /// The main voice wraps to its start at its end instead of stopping (read at every mix).
  bool loop = false;
  /// Start the main voice when the source becomes active.
  bool playOnAwake = false;

  /// Starts `clip` from its beginning on the main voice (restarting it if it plays). A source
  /// that is disabled or on an inactive object plays nothing (as PlayOneShot).
  void Play();
  /// Ends the main voice and every one-shot.
  void Stop();
  /// True while the main voice plays.
  bool isPlaying() const { return main_.clip != nullptr; }
  /// Plays a clip once over whatever the source plays, scaled by volumeScale as well as volume.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
  /// Voices sounding now: the main voice and the one-shots.
  int voiceCount() const;
  /// Play position of the main voice in seconds (0 when it does not play).
  double time() const;

  void OnEnable() override;
  void OnDisable() override;

  /// Adds this source's voices into interleaved stereo frames at outRate and advances them.
  /// The scene's AudioSystem calls it at every mix; with null `out` the voices only advance.
  void MixInto(float* out, int frames, int outRate);

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;  // null: silent
    double position = 0;                    // in the clip's sample frames
    float scale = 1.0f;
  };

  std::vector<float> gains_;  // per-frame gain of the current mix
  Voice main_;
  std::vector<Voice> oneShots_;
  float appliedVolume_ = 0;  // the gain reached at the end of the last mix
  bool sounding_ = false;    // some voice played in the last mix
};

}  // namespace kubrelo
