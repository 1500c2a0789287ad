/*
 * Keeps the layer names and a collision matrix with one 32-bit row per layer, where bit b of row a
 * says whether the two collide. Edits keep the matrix symmetric and raise a version that physics
 * worlds compare with their own copy to know when to refilter.
 */
#include "engine/physics/physics_layers.h"

#include <memory>

#include "engine/core/runtime.h"

namespace kubrelo {

namespace {
bool InRange(int layer) {
  return layer >= 0 && layer < kMaxPhysicsLayers;
}
// Lets LayerToName return a reference that stays valid even for an index out of range.
const std::string kNoName;
}  // namespace

PhysicsLayers::PhysicsLayers() {
  matrix_.fill(kAllLayers);
  names_[0] = "Default";
}

PhysicsLayers& PhysicsLayers::Of(Runtime& runtime) {
  if (PhysicsLayers* layers = runtime.Find<PhysicsLayers>()) return *layers;
  return runtime.Install(std::make_unique<PhysicsLayers>());
}

bool PhysicsLayers::SetName(int layer, std::string name) {
  if (!InRange(layer) || name.empty()) return false;
  int other = NameToLayer(name);
  // Giving a layer the name it already has succeeds.
  if (other >= 0 && other != layer) return false;
  names_[static_cast<size_t>(layer)] = std::move(name);
  return true;
}

int PhysicsLayers::NameToLayer(std::string_view name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < kMaxPhysicsLayers; ++i)
    if (names_[static_cast<size_t>(i)] == name) return i;
  return -1;
}

const std::string& PhysicsLayers::LayerToName(int layer) const {
  return InRange(layer) ? names_[static_cast<size_t>(layer)] : kNoName;
}

uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> names) const {
  uint32_t mask = 0;
  for (std::string_view name : names) {
    int layer = NameToLayer(name);
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

void PhysicsLayers::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!InRange(a) || !InRange(b)) return;
  uint32_t before = matrix_[static_cast<size_t>(a)];
  if (ignore) {
    // With a = 1 and b = 3, row 1 loses bit 3 and row 3 loses bit 1.
    matrix_[static_cast<size_t>(a)] &= ~(1u << b);
    matrix_[static_cast<size_t>(b)] &= ~(1u << a);
  } else {
    matrix_[static_cast<size_t>(a)] |= 1u << b;
    matrix_[static_cast<size_t>(b)] |= 1u << a;
  }
  // Symmetry makes checking one row enough; a call that changes nothing triggers no refiltering.
  if (matrix_[static_cast<size_t>(a)] != before) ++version_;
}

bool PhysicsLayers::GetIgnoreLayerCollision(int a, int b) const {
  // False for an index out of range, although Collides is false there too.
  return InRange(a) && InRange(b) && !Collides(a, b);
}

uint32_t PhysicsLayers::GetLayerCollisionMask(int layer) const {
  return InRange(layer) ? matrix_[static_cast<size_t>(layer)] : 0;
}

}  // namespace kubrelo
