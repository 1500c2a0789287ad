// Objects: the nodes of a scene's tree. An object has a name, a tag, a layer, an active flag, a
// 2D transform with depth (position, z-rotation in degrees, scale), ordered children, and
// components. Objects are owned by their parent (or by the scene, for roots); everything outside
// the tree holds them by Ref (ref.h). Removal is deferred to the end of the frame (Scene::Destroy).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_id.h"

namespace kubrelo {

class Scene;

class Object {
 public:
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }
  Scene& scene() const { return *scene_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  /// True once removal has been asked for (the object still exists until the frame ends).
  bool removalPending() const { return removalPending_; }

  // Hierarchy.
  Object* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  /// The child at index i, or null when out of range.
  Object* GetChild(int i) const;
  /// The first direct child with that name, or null.
  Object* FindChild(std::string_view name) const;
  /// Index among the parent's (or the scene's root) children.
  int siblingIndex() const;
  /// The names from the root down to this object, joined by '/' ("Balls/Ball_1(Clone)/Visual").
  std::string path() const;
  /// Moves the object under a new parent (null: a root of the scene), last among its children.
  /// With keepWorldPosition the world pose stays, otherwise the local one does.
  void SetParent(Object* parent, bool keepWorldPosition = true);

  // Transform.
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);
  Vec3 position() const;
  void SetPosition(Vec3 world);
  float rotation() const;
  void SetRotation(float worldDegrees);
  /// The world scale: the product of the scales up the tree.
  Vec3 lossyScale() const;
  /// Maps a point from this object's local space to world space.
  Vec3 TransformPoint(Vec3 local) const;
  /// The same for count points at once, in place.
  void TransformPoints(Vec3* points, size_t count) const;
  /// Raised whenever this object's world transform may have changed (its own or an ancestor's).
  uint32_t transformVersion() const { return transformVersion_; }

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  /// The first component of type T on this object or below it, depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }

 private:
  friend class Scene;
  Object(Scene& scene, std::string name);
  void AttachComponent(std::unique_ptr<Component> component);
  void BumpTransform();
  void RefreshActive(bool parentActive);

  Scene* scene_;
  ObjectId id_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool removalPending_ = false;
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  uint32_t transformVersion_ = 0;
};

template <class T, class... Args>
T& Object::AddComponent(Args&&... args) {
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *component;
  AttachComponent(std::move(component));
  return ref;
}

template <class T>
T* Object::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (const auto& child : children_)
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* Object::GetComponentInParent() const {
  for (const Object* o = this; o; o = o->parent_)
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

}  // namespace kubrelo
