/*
 * Reaches the scene, runtime, log, time and random source through the owning object, so none of
 * these calls can be used in a component's constructor, before AttachComponent has set object_.
 * Activity changes and sequences are handed to the scene, while the routines startable by name are
 * kept here.
 */
#include "engine/core/component.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace kubrelo {

Scene& Component::scene() const {
  return object_->scene();
}
Runtime& Component::runtime() const {
  return object_->scene().runtime();
}
Log& Component::log() const {
  return runtime().log();
}
const Time& Component::time() const {
  return runtime().time();
}
Random& Component::random() const {
  return runtime().random();
}

void Component::Update() {
  scene().MarkWithoutUpdate(*this);
}

void Component::FixedUpdate() {
  scene().MarkWithoutFixedUpdate(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // While awake_ is false only the flag changes, and the scene is not told.
  if (awake_) scene().NotifyActivity(*this);
}

void Component::StartSequence(std::string name, Seq seq) {
  scene().sequences().Start(*this, std::move(name), std::move(seq));
}

void Component::StartSequenceByName(std::string_view name, std::any argument) {
  auto it = routines_.find(std::string(name));
  if (it == routines_.end()) {
    log().Warn("No sequence named " + std::string(name) + " on " + object_->name());
    return;
  }
  // A routine without a parameter ignores the argument. One with a parameter throws
  // std::bad_any_cast unless the argument holds exactly its decayed type: an int does not serve a
  // float.
  StartSequence(it->first, it->second(std::move(argument)));
}

void Component::StopSequence(std::string_view name) {
  scene().sequences().Stop(*this, name);
}
void Component::StopAllSequences() {
  scene().sequences().StopAll(*this);
}
int Component::RunningSequences(std::string_view name) const {
  return scene().sequences().Count(*this, name);
}
int Component::RunningSequences() const {
  return scene().sequences().Count(*this);
}

}  // namespace kubrelo
