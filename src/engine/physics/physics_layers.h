// Physics layers: up to 32 named layers and the matrix of which layers collide. The names are
// project settings that the scenes register (both scenes see the same table, so it lives on the
// runtime); an object's layer is its index here (Object::layer()). Layer 0 is "Default". Every
// pair of layers collides until told otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kubrelo {

class Runtime;

inline constexpr int kMaxPhysicsLayers = 32;
/// A layer mask with every layer in it.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

class PhysicsLayers {
 public:
  PhysicsLayers();

  /// The runtime's table, installed on first use.
  static PhysicsLayers& Of(Runtime& runtime);

  /// Names a layer. False, changing nothing, for an index outside 0..31, an empty name or a
  /// name that another layer already has.
  bool SetName(int layer, std::string name);
  /// The index of the layer with that name, or -1.
  int NameToLayer(std::string_view name) const;
  /// The layer's name; empty for an unnamed layer or an index out of range.
  const std::string& LayerToName(int layer) const;
  /// The mask of the named layers; names that no layer has add nothing.
  uint32_t GetMask(std::initializer_list<std::string_view> names) const;

  /// Makes the two layers pass through each other (or collide again). Symmetric.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  /// The layers that layer collides with, as a mask (0 for an index out of range).
  uint32_t GetLayerCollisionMask(int layer) const;
  bool Collides(int a, int b) const {
    return a >= 0 && a < kMaxPhysicsLayers && b >= 0 && b < kMaxPhysicsLayers &&
           ((matrix_[static_cast<size_t>(a)] >> b) & 1u);
  }

  /// Bodies that can touch only static and kinematic shapes (a dynamic circle on a layer that
  /// meets no moving body's layer, itself included: the game's balls) are moved by the runtime's
  /// own swept stepper instead of Box2D's world (true unless set); false keeps every body in
  /// Box2D. The two give the same contacts, triggers and events.
  bool sweptBodies = true;

  /// Raised by every change of the matrix (the worlds refilter their colliders).
  uint32_t version() const { return version_; }

 private:
  std::array<std::string, kMaxPhysicsLayers> names_;
  std::array<uint32_t, kMaxPhysicsLayers> matrix_;
  uint32_t version_ = 0;
};

}  // namespace kubrelo
