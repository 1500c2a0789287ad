// Components carry all behaviour. The scene calls the lifecycle callbacks below; every one is
// optional. Order within a frame (see scene.h): physics steps (each: FixedUpdate, the step, its
// contact and trigger callbacks, sequences waiting for a step), input, Start of components not yet
// started, Update, sequences waiting for a frame / seconds / a condition, removals, scene load.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/sequence.h"

namespace kubrelo {

class Object;
class Scene;
class Runtime;
class Log;
struct Time;
class Random;
struct Collision2D;
class Collider2D;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  /// The owning object; valid for the component's whole life.
  Object& object() const { return *object_; }
  Scene& scene() const;
  Runtime& runtime() const;

  bool enabled() const { return enabled_; }
  /// Enables or disables the component (OnEnable / OnDisable when that changes its activity).
  void SetEnabled(bool enabled);
  /// Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  // Lifecycle callbacks.
  /// Creation: once, when the object first exists active (after a whole template or scene is
  /// built), before anything else calls the component.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  /// Start-up: once, before the component's first Update or FixedUpdate.
  virtual void Start() {}
  /// Once a frame, after start-ups. A class without one of its own is not called again after
  /// the first time (the scene marks it), so an empty one costs nothing per frame; an override
  /// therefore never calls this base one.
  virtual void Update();
  /// Before each physics step; as Update, a class without one is passed over after the first.
  virtual void FixedUpdate();
  /// Removal: the object is being removed at the end of the frame (or its scene unloads).
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnMouseEnter() {}
  virtual void OnMouseExit() {}

  // Timed sequences, owned by this component.
  /// Starts a sequence under a name and runs it up to its first wait.
  void StartSequence(std::string name, Seq seq);
  /// Makes a routine startable by name: DefineSequence("MoveBlock", &BlockManager::MoveBlock).
  template <class C>
  void DefineSequence(std::string name, Seq (C::*routine)());
  template <class C, class Arg>
  void DefineSequence(std::string name, Seq (C::*routine)(Arg));
  /// Starts a routine made startable with DefineSequence, with no or one argument.
  void StartSequenceByName(std::string_view name, std::any argument = {});
  /// Stops every running sequence of this name on this component (and none of other names).
  void StopSequence(std::string_view name);
  void StopAllSequences();
  /// Running sequences of this component, of one name or all.
  int RunningSequences(std::string_view name) const;
  int RunningSequences() const;

 protected:
  // Conveniences for the code of components.
  Log& log() const;
  const Time& time() const;
  Random& random() const;

 private:
  friend class Object;
  friend class Scene;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;
  bool started_ = false;
  bool wasActive_ = false;  // last activity that OnEnable/OnDisable reported
  int registryIndex_ = -1;  // slot in the scene's list of awake components
  std::unordered_map<std::string, std::function<Seq(std::any)>> routines_;
};

template <class C>
void Component::DefineSequence(std::string name, Seq (C::*routine)()) {
  C* self = static_cast<C*>(this);
  routines_[std::move(name)] = [self, routine](std::any) { return (self->*routine)(); };
}

template <class C, class Arg>
void Component::DefineSequence(std::string name, Seq (C::*routine)(Arg)) {
  C* self = static_cast<C*>(this);
  routines_[std::move(name)] = [self, routine](std::any arg) {
    return (self->*routine)(std::any_cast<std::decay_t<Arg>>(arg));
  };
}

}  // namespace kubrelo
