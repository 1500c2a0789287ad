#include "engine/core/object.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"

namespace kubrelo {

namespace {
// A turn's cosine and sine. Most objects are not turned, and a point goes through every parent
// of its object: with no turn the cosine is 1 and the sine a zero of the turn's sign, taken
// without the functions (a ball's picture corners go through three objects each, thousands a
// frame); a point times 1 is the point, so these turn a point as the functions' values would.
struct Turn {
  explicit Turn(float degrees) {
    if (degrees == 0) {
      sin = std::signbit(degrees) ? -0.0f : 0.0f;
    } else {
      float r = degrees * kDegToRad;
      cos = std::cos(r);
      sin = std::sin(r);
    }
  }
  Vec2 operator()(Vec2 v) const { return {v.x * cos - v.y * sin, v.x * sin + v.y * cos}; }
  float cos = 1, sin = 0;
};

Vec2 Rotate(Vec2 v, float degrees) {
  return Turn(degrees)(v);
}
}  // namespace

Object::Object(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
  id_ = object_table::Add(this);
}

Object::~Object() {
  // Children and components go first; the id dies with the object.
  children_.clear();
  components_.clear();
  object_table::Remove(id_);
}

Object* Object::GetChild(int i) const {
  if (i < 0 || i >= childCount()) return nullptr;
  return children_[static_cast<size_t>(i)].get();
}

Object* Object::FindChild(std::string_view name) const {
  for (const auto& child : children_)
    if (child->name_ == name) return child.get();
  return nullptr;
}

std::string Object::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

int Object::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void Object::SetParent(Object* parent, bool keepWorldPosition) {
  if (parent == parent_) return;
  for (Object* p = parent; p; p = p->parent_)
    if (p == this) return;  // never under itself
  Vec3 worldPos = position();
  float worldRot = rotation();
  Vec3 worldScale = lossyScale();

  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  auto it =
      std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
  std::unique_ptr<Object> self = std::move(*it);
  from.erase(it);
  parent_ = parent;
  (parent ? parent->children_ : scene_->roots_).push_back(std::move(self));

  if (keepWorldPosition) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
    auto safeDiv = [](float a, float b, float fallback) { return b != 0 ? a / b : fallback; };
    localScale_ = {safeDiv(worldScale.x, ps.x, localScale_.x),
                   safeDiv(worldScale.y, ps.y, localScale_.y),
                   safeDiv(worldScale.z, ps.z, localScale_.z)};
  }
  BumpTransform();
  scene_->ActivityChanged(*this);
}

void Object::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  BumpTransform();
}

void Object::SetLocalRotation(float degrees) {
  localRotation_ = degrees;
  BumpTransform();
}

void Object::SetLocalScale(Vec3 s) {
  localScale_ = s;
  BumpTransform();
}

// Applies scale, then rotation, then translation, and hands the result to the parent as a point in
// its space. Depth is scaled and shifted but never rotated.
Vec3 Object::TransformPoint(Vec3 local) const {
  Vec3 scaled = Scale(local, localScale_);
  Vec2 r = Rotate(scaled.xy(), localRotation_);
  Vec3 p{localPosition_.x + r.x, localPosition_.y + r.y, localPosition_.z + scaled.z};
  return parent_ ? parent_->TransformPoint(p) : p;
}

void Object::TransformPoints(Vec3* points, size_t count) const {
  // Up to kRoom points at a time, held coordinate by coordinate, go through each object up the
  // tree together: each object's turn is taken once, and the points' same coordinates are worked
  // on side by side.
  constexpr size_t kRoom = 32;
  float xs[kRoom], ys[kRoom], zs[kRoom];
  for (size_t first = 0; first < count; first += kRoom) {
    const size_t n = std::min(kRoom, count - first);
    for (size_t i = 0; i < n; ++i) {
      xs[i] = points[first + i].x;
      ys[i] = points[first + i].y;
      zs[i] = points[first + i].z;
    }
    for (const Object* o = this; o; o = o->parent_) {
      const Turn turn(o->localRotation_);
      const Vec3 scale = o->localScale_, position = o->localPosition_;
      for (size_t i = 0; i < n; ++i) {
        float x = xs[i] * scale.x, y = ys[i] * scale.y;
        xs[i] = position.x + (x * turn.cos - y * turn.sin);
        ys[i] = position.y + (x * turn.sin + y * turn.cos);
        zs[i] = position.z + zs[i] * scale.z;
      }
    }
    for (size_t i = 0; i < n; ++i) points[first + i] = {xs[i], ys[i], zs[i]};
  }
}

Vec3 Object::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

// Undoes the parent's transform in reverse order: subtract its origin, rotate back, divide by its
// scale. Under a root parent at (10, 0), turned 90 degrees and scaled by 2, world (10, 4) gives
// the offset (0, 4), which rotates back to (4, 0) and becomes local (2, 0).
void Object::SetPosition(Vec3 world) {
  if (!parent_) {
    SetLocalPosition(world);
    return;
  }
  Vec3 origin = parent_->position();
  Vec3 ps = parent_->lossyScale();
  Vec2 d = Rotate((world - origin).xy(), -parent_->rotation());
  float dz = world.z - origin.z;
  // A parent scaled to zero on an axis maps every local value there to its origin: keep ours.
  localPosition_ = {ps.x != 0 ? d.x / ps.x : localPosition_.x,
                    ps.y != 0 ? d.y / ps.y : localPosition_.y,
                    ps.z != 0 ? dz / ps.z : localPosition_.z};
  BumpTransform();
}

float Object::rotation() const {
  return parent_ ? parent_->rotation() + localRotation_ : localRotation_;
}

void Object::SetRotation(float worldDegrees) {
  SetLocalRotation(parent_ ? worldDegrees - parent_->rotation() : worldDegrees);
}

Vec3 Object::lossyScale() const {
  return parent_ ? Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Object::BumpTransform() {
  ++transformVersion_;
  for (const auto& child : children_) child->BumpTransform();
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  scene_->ActivityChanged(*this);
}

// Passes the combined state down the subtree without touching any object's own flag, so a child
// switched off itself stays inactive when its parent is activated again.
void Object::RefreshActive(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  for (const auto& child : children_) child->RefreshActive(activeInHierarchy_);
}

void Object::AttachComponent(std::unique_ptr<Component> component) {
  // The owner must be set before the scene is told, because the component reaches its scene
  // through it.
  component->object_ = this;
  components_.push_back(std::move(component));
  scene_->ComponentAttached(*components_.back());
}

}  // namespace kubrelo
