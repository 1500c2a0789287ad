// The animation state of one skeleton: numbered tracks, each playing one animation at a time
// with a queue of animations to play after it.
//
//   state.SetAnimation(0, "Ball_off", false);     // play now, dropping whatever was queued
//   state.AddAnimation(0, "Idle", true, 0);       // then this, when Ball_off has ended
//
// A queued animation starts when the one before it on the track reaches the entry's delay. A delay
// of 0 or less means "when the previous one ends": a non-looping animation at its duration, a
// looping one at the end of the loop it is in, an animation not yet started after its duration; a
// negative delay starts that much earlier. A positive delay counts from the previous animation's
// start. Time left over in the frame of a change carries into the next animation, so transitions
// stay exact however long the frames are. Queued on an empty track, an animation starts after its
// delay.
//
// A non-looping animation with nothing after it stays on its track at its last pose (the track's
// current entry reports it complete). Tracks are applied in order, a higher track overriding the
// properties that its animation keys.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/skeleton_data.h"

namespace kubrelo {

class Log;

/// One animation on a track, playing or queued.
struct TrackEntry {
  const Animation* animation = nullptr;
  bool loop = false;
  /// Queued: the previous entry's time at which this one starts.
  float delay = 0;
  /// Seconds since it started (negative while it waits to start on an empty track).
  float time = 0;

  const std::string& name() const { return animation->name; }
  float duration() const { return animation->duration; }
  /// The time within the animation: wrapped when looping, held at the end otherwise.
  float AnimationTime() const;
  /// A non-looping animation that has reached its end.
  bool complete() const { return !loop && time >= animation->duration; }
};

struct PartPose;

class AnimationState {
 public:
  AnimationState() = default;
  explicit AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

  /// Unknown animation names are reported here (otherwise silently refused).
  void SetLog(Log* log) { log_ = log; }

  /// Plays the named animation on the track from its start, replacing the current one and
  /// dropping the track's queue. False (nothing changes) for an unknown name.
  bool SetAnimation(int track, std::string_view name, bool loop);
  /// Queues the named animation after the last one on the track (see the delay rules above).
  bool AddAnimation(int track, std::string_view name, bool loop, float delay);
  /// Empties the track (the parts return to what lower tracks or the setup pose give).
  void ClearTrack(int track);
  void ClearTracks();

  /// The playing entry of the track, or null; valid until the state is next changed.
  const TrackEntry* GetCurrent(int track) const;
  /// The name of the track's current animation, or "" when it has none.
  std::string CurrentName(int track) const;
  /// The entries queued on a track, in order.
  const std::deque<TrackEntry>& Queue(int track) const;
  int trackCount() const { return static_cast<int>(tracks_.size()); }

  /// Advances every track by dt seconds, moving on to queued entries as they come due.
  void Update(float dt);
  /// Poses the parts: the setup pose overridden by each track in order.
  void Apply(std::vector<PartPose>& pose) const;

  const std::shared_ptr<const SkeletonData>& data() const { return data_; }

 private:
  struct Track {
    bool hasCurrent = false;
    TrackEntry current;
    std::deque<TrackEntry> queue;
  };
  const Animation* Find(std::string_view name) const;
  Track& GetTrack(int track);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Track> tracks_;
  Log* log_ = nullptr;
};

}  // namespace kubrelo
