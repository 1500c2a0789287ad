/*
 * Runs numbered animation tracks on their own clocks and turns them into a pose. Setting and
 * adding look the name up first and then fill a track, Update moves the clocks and promotes queued
 * entries, and Apply reads the clocks without changing them. A waiting entry is a current one with
 * negative time, while a queued entry's delay is measured on the clock of the entry before it.
 */
#include "engine/anim/animation_state.h"

#include <cmath>

#include "engine/anim/pose.h"
#include "engine/core/log.h"

namespace kubrelo {

float TrackEntry::AnimationTime() const {
  float d = animation->duration;
  if (time <= 0) return 0;
  // With a duration of 2, a time of 5 wraps to 1 and a time of exactly 2 to 0. The test for zero
  // length matters because fmod by 0 gives NaN.
  if (loop) return d > 0 ? std::fmod(time, d) : 0;
  return std::min(time, d);
}

const Animation* AnimationState::Find(std::string_view name) const {
  const Animation* animation = data_ ? data_->FindAnimation(name) : nullptr;
  if (!animation && log_)
    log_->Write("Animation not found: " + std::string(name) +
                (data_ ? " (skeleton " + data_->name + ")" : " (no skeleton)"));
  return animation;
}

AnimationState::Track& AnimationState::GetTrack(int track) {
  // Growing fills the gap with empty tracks: asking for track 3 first makes four. It may also move
  // the tracks, so references and pointers taken earlier no longer hold.
  if (track >= static_cast<int>(tracks_.size())) tracks_.resize(static_cast<size_t>(track) + 1);
  return tracks_[static_cast<size_t>(track)];
}

bool AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
  if (track < 0) return false;
  const Animation* animation = Find(name);
  if (!animation) return false;
  Track& t = GetTrack(track);
  t.queue.clear();
  t.current = TrackEntry{animation, loop, 0, 0};
  t.hasCurrent = true;
  return true;
}

bool AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
  if (track < 0 || !std::isfinite(delay)) return false;
  const Animation* animation = Find(name);
  if (!animation) return false;
  Track& t = GetTrack(track);
  TrackEntry entry{animation, loop, 0, 0};
  if (!t.hasCurrent) {
    // The wait is stored as negative time: a delay of 0.5 starts at -0.5 and Update counts it up
    // to 0.
    entry.time = -std::max(delay, 0.0f);
    t.current = entry;
    t.hasCurrent = true;
    return true;
  }
  const TrackEntry& last = t.queue.empty() ? t.current : t.queue.back();
  if (delay <= 0) {
    // When the previous entry ends, as of now.
    float d = last.duration();
    float end = last.time;
    // A loop of 2 seconds now at 5 ends its round at 2 * (1 + 2) = 6, so a delay of -0.5 becomes
    // 5.5. A queued entry still has time 0 and so ends after one duration. A finished non-looping
    // entry ends now, which starts the new one at the next Update.
    if (d > 0)
      end =
          last.loop ? d * (1 + std::floor(std::max(last.time, 0.0f) / d)) : std::max(d, last.time);
    delay = std::max(0.0f, end + delay);
  }
  entry.delay = delay;
  t.queue.push_back(entry);
  return true;
}

void AnimationState::ClearTrack(int track) {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return;
  tracks_[static_cast<size_t>(track)] = Track{};
}

void AnimationState::ClearTracks() {
  tracks_.clear();
}

const TrackEntry* AnimationState::GetCurrent(int track) const {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
  const Track& t = tracks_[static_cast<size_t>(track)];
  return t.hasCurrent ? &t.current : nullptr;
}

std::string AnimationState::CurrentName(int track) const {
  const TrackEntry* e = GetCurrent(track);
  return e ? e->name() : std::string();
}

const std::deque<TrackEntry>& AnimationState::Queue(int track) const {
  static const std::deque<TrackEntry> kEmpty;
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return kEmpty;
  return tracks_[static_cast<size_t>(track)].queue;
}

void AnimationState::Update(float dt) {
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(dt > 0)) return;
  for (Track& t : tracks_) {
    if (!t.hasCurrent) continue;
    t.current.time += dt;
    // One long step can pass several entries. From 0.9, a step of 0.5 reaches 1.4; an entry due at
    // 1.0 takes over at 0.4, and if the one after it is due at 0.3, that one starts at 0.1.
    while (!t.queue.empty() && t.current.time >= t.queue.front().delay) {
      float leftover = t.current.time - t.queue.front().delay;
      t.current = t.queue.front();
      t.queue.pop_front();
      t.current.time = leftover;
    }
  }
}

void AnimationState::Apply(std::vector<PartPose>& pose) const {
  if (!data_) {
    pose.clear();
    return;
  }
  const auto& parts = data_->parts;
  pose.resize(parts.size());
  // Starting from the setup pose each time means a cleared track or a replaced animation leaves
  // nothing behind in the pose.
  for (size_t i = 0; i < parts.size(); ++i) {
    pose[i].position = parts[i].position;
    pose[i].rotation = parts[i].rotation;
    pose[i].scale = parts[i].scale;
    pose[i].tint = parts[i].tint;
  }
  for (const Track& t : tracks_) {
    if (!t.hasCurrent || t.current.time < 0) continue;
    float at = t.current.AnimationTime();
    for (const PartTimeline& timeline : t.current.animation->timelines) {
      PartPose& p = pose[static_cast<size_t>(timeline.part)];
      SampleInto(timeline.position, at, p.position);
      SampleInto(timeline.rotation, at, p.rotation);
      SampleInto(timeline.scale, at, p.scale);
      SampleInto(timeline.tint, at, p.tint);
    }
  }
  // Runs after all tracks have written their values. Parents come before their children in the
  // list, so one forward pass finds each parent's transform and tint already combined.
  for (size_t i = 0; i < parts.size(); ++i) {
    Affine2 local = Affine2::FromTrs(pose[i].position, pose[i].rotation, pose[i].scale);
    int parent = parts[i].parent;
    if (parent < 0) {
      pose[i].toSkeleton = local;
      pose[i].drawTint = pose[i].tint;
    } else {
      const PartPose& up = pose[static_cast<size_t>(parent)];
      pose[i].toSkeleton = up.toSkeleton * local;
      const Color& t = pose[i].tint;
      pose[i].drawTint = {t.r * up.drawTint.r, t.g * up.drawTint.g, t.b * up.drawTint.b,
                          t.a * up.drawTint.a};
    }
  }
}

}  // namespace kubrelo
