// A scene: the tree of objects that one builder made, their components, the sequences they run and
// the per-scene systems (physics world, UI canvas, ...) that modules attach on demand.
//
// Creation is batched: while a scene or a template is being built, components are not woken;
// when the outermost build ends, every component of the batch gets Awake (and OnEnable) in
// creation order, so Awake sees the whole tree. Objects made by game code one at a time wake
// as their components are added.
//
// Removal is deferred: Destroy marks the object and its children and queues it; FlushRemovals
// (the end of the frame) calls OnDisable/OnDestroy, ends their sequences and frees them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace kubrelo {

class Runtime;
class Template;

/// A per-scene module with hooks into the frame. Made on demand by Scene::GetSystem.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  /// One physics step, after the FixedUpdate callbacks: simulate, then deliver the events.
  virtual void FixedStep(float /*dt*/) {}
  /// After the frame's input has been applied, before start-ups and Update.
  virtual void AfterInput() {}
  /// After Update and the frame's sequences (animation, particles, audio advance here).
  virtual void LateFrame(float /*dt*/) {}
};

class Scene {
 public:
  Scene(Runtime& runtime, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Runtime& runtime() const { return runtime_; }
  bool unloading() const { return unloading_; }

  /// A new empty object, last child of parent (or a new root).
  Object& CreateObject(std::string name, Object* parent = nullptr);
  /// A copy of the template at a world position and z-rotation, under parent when given.
  Object& Instantiate(const Template& t, Vec3 position, float rotation = 0,
                      Object* parent = nullptr);
  /// Removes the object and its children at the end of the frame. Twice does nothing.
  void Destroy(Object* object);

  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
  /// The first object with that name anywhere in the scene (depth first), or null.
  Object* Find(std::string_view name) const;
  /// How many objects in the scene have that name.
  int CountNamed(std::string_view name) const;
  /// Visits every object depth first, parents before children.
  template <class F>
  void ForEachObject(F&& visit) const;
  /// The first component of type T on any object (depth first), or null.
  template <class T>
  T* FindComponent() const;

  template <class S>
  S& GetSystem();
  template <class S>
  S* FindSystem() const;

  SequenceScheduler& sequences() { return sequences_; }

  // Building (scene builders and Instantiate nest these).
  void BeginConstruction() { ++constructionDepth_; }
  void EndConstruction();
  bool constructing() const { return constructionDepth_ > 0; }

  // Frame phases, in the order the runtime calls them.
  void RunStartups();
  void RunFixedStep(float dt);
  void RunAfterInput();
  void RunUpdate();
  void RunFrameSequences();
  void RunLateFrame(float dt);
  void FlushRemovals();

 private:
  friend class Object;
  friend class Component;
  void ComponentAttached(Component& component);
  void Wake(Component& component);
  void ActivityChanged(Object& object);
  void NotifyActivity(Component& component);
  void DestroyNow(Object& object);
  void CallRemovalCallbacks(Object& object);
  void Unregister(Object& object);
  void CompactRegistry();
  void MarkWithoutUpdate(const Component& component);
  void MarkWithoutFixedUpdate(const Component& component);

  // A slot of the registry. The two flags mark components whose class has no Update or
  // FixedUpdate of its own (found the first time the component is called: the base class's
  // empty one marks it), so the frame's loops pass them without touching the component at all.
  // Thousands of balls have six components each and one or two that do anything per frame.
  struct Registered {
    Component* component;
    bool withoutUpdate = false;
    bool withoutFixedUpdate = false;
  };

  Runtime& runtime_;
  std::string name_;
  std::vector<std::unique_ptr<Object>> roots_;
  std::vector<Registered> registry_;      // awake components, in waking order
  std::vector<Component*> pendingStart_;  // awake, not yet started
  bool registryHoles_ = false;
  std::vector<ObjectId> removals_;
  std::vector<Component*> batch_;  // components attached during the current construction
  int constructionDepth_ = 0;
  bool unloading_ = false;
  SequenceScheduler sequences_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  std::unordered_map<std::type_index, SceneSystem*> systemByType_;
};

template <class S>
S& Scene::GetSystem() {
  auto it = systemByType_.find(std::type_index(typeid(S)));
  if (it != systemByType_.end()) return static_cast<S&>(*it->second);
  auto system = std::make_unique<S>(*this);
  S& ref = *system;
  systemByType_[std::type_index(typeid(S))] = system.get();
  systems_.push_back(std::move(system));
  return ref;
}

template <class S>
S* Scene::FindSystem() const {
  auto it = systemByType_.find(std::type_index(typeid(S)));
  return it == systemByType_.end() ? nullptr : static_cast<S*>(it->second);
}

/// Visits the object and everything below it, parents before children. The visit may add
/// children (they are visited too) but must not reparent.
template <class F>
void ForEachInTree(Object& object, F&& visit) {
  visit(object);
  for (size_t i = 0; i < object.children().size(); ++i) ForEachInTree(*object.children()[i], visit);
}

template <class F>
void Scene::ForEachObject(F&& visit) const {
  for (size_t i = 0; i < roots_.size(); ++i) ForEachInTree(*roots_[i], visit);
}

template <class T>
T* Scene::FindComponent() const {
  T* found = nullptr;
  ForEachObject([&](Object& o) {
    if (!found) found = o.GetComponent<T>();
  });
  return found;
}

}  // namespace kubrelo
