// ParticleSystem: small sprites that are emitted, fly and fade: sparks, bursts and ball trails.
//
// Emission runs at a rate over time and over distance moved (a moving ball leaves a steady
// trail), plus timed bursts; a system that does not loop stops emitting after its duration and,
// once its last particle is gone, can disable or remove its object (self-removing effects).
// Particles live in world space (they stay where they were emitted) or move with the object.
// Trails are drawn in one constant colour: each particle's own path, or one ribbon through all
// particles in the order they were born.
//
// Systems advance after Update in every frame, on game time, each with its own random stream,
// so effects never disturb the game's random numbers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/picture.h"
#include "engine/render/renderer.h"

namespace kubrelo {

/// A value drawn uniformly between min and max (equal for a constant).
struct FloatRange {
  float min = 0, max = 0;
  FloatRange() = default;
  FloatRange(float value) : min(value), max(value) {}  // NOLINT: a constant converts
  FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

/// A value that runs linearly from start (t = 0) to end (t = 1).
struct LinearCurve {
  float start = 1, end = 1;
  float Evaluate(float t) const { return start + (end - start) * std::clamp(t, 0.0f, 1.0f); }
  bool operator==(const LinearCurve&) const = default;
};

/// Colours along 0..1, blended linearly between keys (sorted by time).
struct Gradient {
  struct Key {
    float time;
    Color color;
  };
  std::vector<Key> keys{{0, Color{}}, {1, Color{}}};
  Color Evaluate(float t) const;
  static Gradient Between(Color from, Color to) { return Gradient{{{0, from}, {1, to}}}; }
};

struct ParticleBurst {
  float time = 0;  // seconds into each cycle of the system
  int count = 10;
  int cycles = 1;
  float interval = 0.01f;
};

enum class ParticleSimulationSpace : uint8_t { Local, World };
enum class ParticleStopAction : uint8_t { None, Disable, Destroy };
enum class ParticleShape : uint8_t {
  Point,   // every direction, from the centre
  Circle,  // every direction, from within the radius
  Cone,    // up the object (turned with it), spread by the angle, from across the radius
};
enum class ParticleTrailMode : uint8_t { PerParticle, Ribbon };

class ParticleSystem : public Renderer {
 public:
  struct MainModule {
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    FloatRange startLifetime{1};
    FloatRange startSpeed{5};     // world units per second
    FloatRange startSize{0.2f};   // world units
    FloatRange startRotation{0};  // degrees
    Color startColor;
    float gravityModifier = 0;  // times 9.81 units/s² downward
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    int maxParticles = 1000;
    ParticleStopAction stopAction = ParticleStopAction::None;
  } main;

  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10;     // per second
    float rateOverDistance = 0;  // per world unit the object moves
    std::vector<ParticleBurst> bursts;
  } emission;

  struct ShapeModule {
    ParticleShape shape = ParticleShape::Cone;
    float angle = 25;  // half the spread of a cone, degrees
    float radius = 0;
    float arc = 360;  // degrees of a circle or point emitter
  } shape;

  struct ColorOverLifetimeModule {
    bool enabled = false;
    Gradient color;
  } colorOverLifetime;

  struct SizeOverLifetimeModule {
    bool enabled = false;
    LinearCurve size;
  } sizeOverLifetime;

  struct TrailModule {
    bool enabled = false;
    ParticleTrailMode mode = ParticleTrailMode::PerParticle;
    /// How long a per-particle trail reaches back, as a fraction of the particle's lifetime.
    float lifetime = 0.5f;
    /// A per-particle trail records a new point once the particle has moved this far.
    float minVertexDistance = 0.1f;
    /// Width as a multiple of the particle's size, from the particle (start) to the tail (end).
    LinearCurve widthOverTrail{1, 0};
    /// The colour of the whole trail.
    Color colorOverTrail;
    /// The trail's opacity from its head (0) to its tail (1): a fade when it ends below 1.
    LinearCurve alphaOverTrail{1, 1};
    /// Multiplies the trail colour by the particle's colour.
    bool inheritParticleColor = false;
  } trails;

  /// The particles' picture; null draws a soft round dot.
  PicturePtr texture;

  /// A per-particle trail's recorded path: points, oldest first, with the particle's age when
  /// each was recorded. Held apart from the particle and made only for a trail of its own, so
  /// that the particles of ribbons and sparks stay one cache line each: thousands of balls'
  /// trail particles are advanced every frame.
  class Trail {
   public:
    bool empty() const { return !path_ || path_->points.empty(); }
    size_t size() const { return path_ ? path_->points.size() : 0; }
    Vec2 operator[](size_t i) const { return path_->points[i]; }
    Vec2 back() const { return path_->points.back(); }
    /// The particle's age when point i was recorded.
    float ageAt(size_t i) const { return path_->ages[i]; }
    void Add(Vec2 point, float age);
    /// Forgets the count oldest points.
    void DropOldest(size_t count);

   private:
    struct Path {
      std::vector<Vec2> points;
      std::vector<float> ages;
    };
    std::unique_ptr<Path> path_;
  };

  struct Particle {
    Vec2 position, velocity;  // in the simulation space
    float age = 0, lifetime = 1, size = 1, rotation = 0;
    Color color;
    uint32_t birth = 0;  // emission order
    Trail trail;         // recorded path (per-particle trails)
  };

  void Play();
  /// Stops emitting; live particles finish their lives unless clear is given.
  void Stop(bool clear = false);
  void Clear();
  /// Emits count particles now, whatever the emission settings.
  void Emit(int count);
  /// Advances the system by dt seconds (the scene calls it every frame).
  void Simulate(float dt);
  /// Hints the processor to fetch what Simulate reads first (the system and its object),
  /// then the particles themselves; they change nothing.
  void PrefetchSystem() const;
  void PrefetchParticles() const;

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Draw(DrawList& list, const DrawContext& context) const override;
  bool DrawsSideBySide() const override { return true; }

 private:
  float Uniform();
  float Pick(FloatRange r) { return r.min + (r.max - r.min) * Uniform(); }
  void EmitAt(Vec2 objectPosition, float advance);
  void EmitAlongPath(int count, Vec2 from, Vec2 to, float dt);
  void Advance(Particle& p, float dt);
  void Finish();
  Vec2 ToWorld(Vec2 p) const;

  std::vector<Particle> particles_;
  bool playing_ = false, emitting_ = false;
  float cycleTime_ = 0;  // seconds into the current cycle
  float rateCarry_ = 0, distanceCarry_ = 0;
  Vec2 lastPosition_;
  bool hasLastPosition_ = false;
  uint32_t births_ = 0;
  uint64_t rng_ = 0x853c49e6748fea9bull;
};

}  // namespace kubrelo
