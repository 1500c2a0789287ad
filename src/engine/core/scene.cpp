/*
 * Carries components from attachment to removal. Wake gives a component its slot in registry_ and
 * queues it in pendingStart_; RunStartups starts it, and only started, active components get
 * FixedUpdate and Update. The flags awake_, started_ and wasActive_ record how far a component has
 * come, so callbacks that re-enter the scene don't repeat a stage. Removal goes by object id
 * through removals_, and DestroyNow takes the components out of both lists before freeing them.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/resources.h"
#include "engine/core/runtime.h"

namespace kubrelo {

Scene::Scene(Runtime& runtime, std::string name)
    : runtime_(runtime), name_(std::move(name)), sequences_(*this) {}

Scene::~Scene() {
  // Set first: from here on Destroy does nothing, and CallRemovalCallbacks leaves out StopAll,
  // since the sequences have already been cleared.
  unloading_ = true;
  // Sequences first (their locals may still look at their components), then the removal
  // callbacks of everything, then the objects, and the systems last: components let go of
  // their system resources (bodies, voices) while the systems still exist.
  sequences_.Clear();
  for (size_t i = 0; i < roots_.size(); ++i) CallRemovalCallbacks(*roots_[i]);
  roots_.clear();
  while (!systems_.empty()) systems_.pop_back();
}

Object& Scene::CreateObject(std::string name, Object* parent) {
  auto object = std::unique_ptr<Object>(new Object(*this, std::move(name)));
  Object& ref = *object;
  if (parent) {
    ref.parent_ = parent;
    parent->children_.push_back(std::move(object));
    ref.activeInHierarchy_ = parent->activeInHierarchy_;
  } else {
    roots_.push_back(std::move(object));
  }
  return ref;
}

Object& Scene::Instantiate(const Template& t, Vec3 position, float rotation, Object* parent) {
  // Components the builder attaches stay asleep until parent, position and rotation are set, so
  // Awake sees them in place. Inside an outer build the depth goes from 1 to 2 and back, and
  // waking waits for that build.
  BeginConstruction();
  Object& object = CreateObject(t.name() + "(Clone)");
  t.Build(object);
  if (parent) object.SetParent(parent, false);
  object.SetPosition(position);
  object.SetRotation(rotation);
  EndConstruction();
  return object;
}

void Scene::Destroy(Object* object) {
  if (!object || object->removalPending_ || unloading_) return;
  // Marking the whole tree makes a later Destroy of a child return early; only the top object's id
  // is queued, because freeing it frees the children.
  ForEachInTree(*object, [](Object& o) { o.removalPending_ = true; });
  removals_.push_back(object->id());
}

Object* Scene::Find(std::string_view name) const {
  Object* found = nullptr;
  ForEachObject([&](Object& o) {
    if (!found && o.name() == name) found = &o;
  });
  return found;
}

int Scene::CountNamed(std::string_view name) const {
  int count = 0;
  ForEachObject([&](Object& o) { count += o.name() == name; });
  return count;
}

void Scene::EndConstruction() {
  if (--constructionDepth_ > 0) return;
  // Swapped out so that a construction begun inside an Awake callback fills a fresh batch_ instead
  // of changing the vector being walked. Components skipped here as inactive are woken by
  // ActivityChanged once their object becomes active.
  std::vector<Component*> batch;
  batch.swap(batch_);
  for (Component* c : batch)
    if (!c->awake_ && c->object().activeInHierarchy()) Wake(*c);
}

void Scene::ComponentAttached(Component& component) {
  if (constructing()) {
    batch_.push_back(&component);
  } else if (component.object().activeInHierarchy()) {
    Wake(component);
  }
}

void Scene::Wake(Component& component) {
  component.awake_ = true;
  component.registryIndex_ = static_cast<int>(registry_.size());
  registry_.push_back({&component});
  pendingStart_.push_back(&component);
  component.Awake();
  NotifyActivity(component);
}

void Scene::ActivityChanged(Object& object) {
  object.RefreshActive(object.parent() ? object.parent()->activeInHierarchy() : true);
  ForEachInTree(object, [this](Object& o) {
    // Index loop: a callback may add components to this very object.
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (c.awake_) {
        NotifyActivity(c);
      } else if (o.activeInHierarchy() && !constructing()) {
        Wake(c);
      }
    }
  });
}

void Scene::NotifyActivity(Component& component) {
  bool active = component.isActiveAndEnabled();
  if (active == component.wasActive_) return;
  // Stored before the callback, so a callback that changes activity again is compared with the new
  // state, and OnEnable and OnDisable keep alternating.
  component.wasActive_ = active;
  if (active) {
    component.OnEnable();
  } else {
    component.OnDisable();
  }
}

void Scene::RunStartups() {
  // Start may wake more components, which join the end of the list and, if active, start in this
  // same pass. Inactive ones stay queued for a later call.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  std::erase_if(pendingStart_, [](Component* c) { return !c || c->started_; });
}

void Scene::RunFixedStep(float dt) {
  for (size_t i = 0; i < registry_.size(); ++i) {
    if (registry_[i].withoutFixedUpdate) continue;
    Component* c = registry_[i].component;
    if (c && c->started_ && c->isActiveAndEnabled()) c->FixedUpdate();
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(dt);
  sequences_.ResumePhysicsWaiters();
}

void Scene::RunAfterInput() {
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterInput();
}

void Scene::RunUpdate() {
  // Callbacks may grow the registry during the loop; the newcomers are passed over until
  // RunStartups has started them.
  for (size_t i = 0; i < registry_.size(); ++i) {
    if (registry_[i].withoutUpdate) continue;
    Component* c = registry_[i].component;
    if (c && c->started_ && c->isActiveAndEnabled()) c->Update();
  }
}

void Scene::MarkWithoutUpdate(const Component& component) {
  if (component.registryIndex_ >= 0)
    registry_[static_cast<size_t>(component.registryIndex_)].withoutUpdate = true;
}

void Scene::MarkWithoutFixedUpdate(const Component& component) {
  if (component.registryIndex_ >= 0)
    registry_[static_cast<size_t>(component.registryIndex_)].withoutFixedUpdate = true;
}

void Scene::RunFrameSequences() {
  sequences_.ResumeFrameWaiters();
}

void Scene::RunLateFrame(float dt) {
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateFrame(dt);
}

void Scene::FlushRemovals() {
  // OnDestroy may ask for more removals: they join this flush.
  for (size_t i = 0; i < removals_.size(); ++i) {
    // An id whose object was already freed along with its parent earlier in this flush reads as
    // null and is skipped.
    if (Object* object = object_table::Get(removals_[i])) DestroyNow(*object);
  }
  removals_.clear();
  CompactRegistry();
}

void Scene::CallRemovalCallbacks(Object& object) {
  ForEachInTree(object, [this](Object& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (c.wasActive_) {
        c.wasActive_ = false;
        c.OnDisable();
      }
      if (c.awake_) c.OnDestroy();
      if (!unloading_) sequences_.StopAll(c);
    }
  });
}

void Scene::DestroyNow(Object& object) {
  CallRemovalCallbacks(object);
  sequences_.DestroyStopped();  // coroutine frames go while their components still exist
  // Must come before the erase, which would otherwise leave registry_ and pendingStart_ pointing
  // at freed components.
  Unregister(object);
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  auto it =
      std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
  if (it != list.end()) list.erase(it);  // frees the object, its children and components
}

void Scene::Unregister(Object& object) {
  ForEachInTree(object, [this](Object& o) {
    for (const auto& c : o.components_) {
      if (c->registryIndex_ >= 0) {
        // Emptied rather than erased, so the other components' registryIndex_ values stay right
        // until CompactRegistry renumbers them.
        registry_[static_cast<size_t>(c->registryIndex_)].component = nullptr;
        c->registryIndex_ = -1;
        registryHoles_ = true;
      }
      std::replace(pendingStart_.begin(), pendingStart_.end(), c.get(),
                   static_cast<Component*>(nullptr));
    }
  });
}

void Scene::CompactRegistry() {
  if (!registryHoles_) return;
  std::erase_if(registry_, [](const Registered& r) { return !r.component; });
  // Slots A, empty, C have become A, C: C moved from 2 to 1, and with its old index
  // MarkWithoutUpdate would miss its slot.
  for (size_t i = 0; i < registry_.size(); ++i)
    registry_[i].component->registryIndex_ = static_cast<int>(i);
  std::erase(pendingStart_, nullptr);
  registryHoles_ = false;
}

}  // namespace kubrelo
