#include "engine/render/particle_system.h"

#include <array>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/prefetch.h"
#include "engine/core/scene.h"
#include "engine/render/strip.h"

namespace kubrelo {

namespace {

constexpr float kGravity = 9.81f;
constexpr size_t kMaxTrailPoints = 64;
// How far (pixels) a trail may pass from the points it leaves out: a quarter pixel, below what
// the eye sees of an edge, lets a straight stretch of a ball's trail be one piece.
constexpr float kTrailTolerance = 0.25f;
static_assert(sizeof(ParticleSystem::Particle) <= 64, "a particle fits one cache line");

// The scene's particle systems, advanced after Update each frame in the order they were enabled.
// A system may disable another (its object's end) while the frame's systems are advanced: a
// disabled one leaves a hole, swept out before the next pass, and one enabled during the pass
// waits for the next frame. (Looking each one up again in the list made the pass quadratic:
// 4 ms a frame with 2,000 balls' trails.)
struct ParticleWorld final : SceneSystem {
  explicit ParticleWorld(Scene&) {}
  void LateFrame(float dt) override {
    std::erase(systems, nullptr);
    const size_t count = systems.size();
    for (size_t i = 0; i < count; ++i) {
      // Thousands of trails, each in memory of its own, are touched once a frame: while one is
      // advanced, ask for a system four places ahead and for the particles of the one two
      // places ahead (found through the system fetched before), instead of waiting for each.
      if (i + 4 < count && systems[i + 4]) systems[i + 4]->PrefetchSystem();
      if (i + 2 < count && systems[i + 2]) systems[i + 2]->PrefetchParticles();
      if (ParticleSystem* s = systems[i]) s->Simulate(dt);
    }
  }
  void Add(ParticleSystem* s) { systems.push_back(s); }
  void Remove(ParticleSystem* s) {
    auto it = std::find(systems.begin(), systems.end(), s);
    if (it != systems.end()) *it = nullptr;
  }
  std::vector<ParticleSystem*> systems;
  uint64_t nextSeed = 0x9e3779b97f4a7c15ull;
};

// A ribbon's width and opacity factors at each of its points. Where a point falls along the
// ribbon depends only on how many points it has, and a ball's trails share their settings: the
// factors are worked out once for each count of points and kept while the curves stay the same.
class RibbonCurves {
 public:
  struct Factors {
    const float* width;
    const float* alpha;
  };

  Factors For(size_t n, LinearCurve width, LinearCurve alpha) {
    Entry& entry = n < kCounts ? byCount_[n] : longer_;
    if (n >= kCounts || !entry.made || entry.width != width || entry.alpha != alpha) {
      entry.made = true;
      entry.width = width;
      entry.alpha = alpha;
      entry.widthAt.resize(n);
      entry.alphaAt.resize(n);
      for (size_t i = 0; i < n; ++i) {
        float along = n > 1 ? 1 - static_cast<float>(i) / static_cast<float>(n - 1) : 0;
        entry.widthAt[i] = width.Evaluate(along);
        entry.alphaAt[i] = alpha.Evaluate(along);
      }
    }
    return {entry.widthAt.data(), entry.alphaAt.data()};
  }

 private:
  struct Entry {
    bool made = false;
    LinearCurve width, alpha;
    std::vector<float> widthAt, alphaAt;
  };
  static constexpr size_t kCounts = 65;  // ribbons of up to 64 points are kept
  std::array<Entry, kCounts> byCount_;
  Entry longer_;
};

Vec2 Rotate(Vec2 v, float degrees) {
  float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return {};
  t = std::clamp(t, 0.0f, 1.0f);
  if (t <= keys.front().time) return keys.front().color;
  // With keys at 0, 0.5 and 1, t = 0.75 falls in the last span and blends its two colours half and
  // half. Two keys at the same time make a hard step.
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      float span = keys[i].time - keys[i - 1].time;
      return Lerp(keys[i - 1].color, keys[i].color, span > 0 ? (t - keys[i - 1].time) / span : 1);
    }
  }
  return keys.back().color;
}

void ParticleSystem::Awake() {
  ParticleWorld& world = scene().GetSystem<ParticleWorld>();
  // Each system takes the scene's current seed and steps it on, so its stream depends on the order
  // in which systems awake.
  rng_ = world.nextSeed;
  world.nextSeed = world.nextSeed * 6364136223846793005ull + 1442695040888963407ull;
  if (main.playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
  scene().GetSystem<ParticleWorld>().Add(this);
}

void ParticleSystem::OnDisable() {
  scene().GetSystem<ParticleWorld>().Remove(this);
}

float ParticleSystem::Uniform() {
  // xorshift64*: small, fast and the same on every machine.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  // The shift keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and
  // stays below 1.
  return static_cast<float>((rng_ * 2685821657736338717ull) >> 40) / static_cast<float>(1 << 24);
}

void ParticleSystem::Play() {
  // Calling Play on a system that is still emitting keeps its clock, so bursts already fired in
  // this cycle do not repeat.
  if (!playing_ || !emitting_) cycleTime_ = 0;
  playing_ = emitting_ = true;
  // The next Simulate then measures no distance, so a jump of the object before Play leaves no
  // particles along the way.
  hasLastPosition_ = false;
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) Clear();
  // With no particle alive, playing ends here without Finish, so the stop action does not run.
  if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Clear() {
  particles_.clear();
}

void ParticleSystem::Emit(int count) {
  Vec2 here = object().position().xy();
  for (int i = 0; i < count; ++i) EmitAt(here, 0);
}

Vec2 ParticleSystem::ToWorld(Vec2 p) const {
  // Local particles follow the object's position only; turning the object does not turn those
  // already flying.
  return main.simulationSpace == ParticleSimulationSpace::World ? p : object().position().xy() + p;
}

void ParticleSystem::EmitAt(Vec2 objectPosition, float advance) {
  if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
  // Made in its place at the end of the list (and taken back if it dies within its first
  // moments): building it aside and moving it in cost a stall on every trail point.
  Particle& p = particles_.emplace_back();
  float up = object().rotation() + 90;
  Vec2 offset;
  float angle;
  switch (shape.shape) {
    case ParticleShape::Point:
      angle = Uniform() * shape.arc;
      break;
    case ParticleShape::Circle:
      angle = Uniform() * shape.arc;
      offset = Rotate({1, 0}, angle) * (shape.radius * Uniform());
      break;
    case ParticleShape::Cone:
    default:
      angle = up + (Uniform() * 2 - 1) * shape.angle;
      offset = Rotate({0, 1}, up) * (shape.radius * (Uniform() * 2 - 1));
      break;
  }
  p.velocity = Rotate({1, 0}, angle) * Pick(main.startSpeed);
  p.position = offset;
  if (main.simulationSpace == ParticleSimulationSpace::World) p.position += objectPosition;
  p.lifetime = std::max(Pick(main.startLifetime), 1e-3f);
  p.size = Pick(main.startSize);
  p.rotation = Pick(main.startRotation);
  p.color = main.startColor;
  p.birth = births_++;
  if (trails.enabled && trails.mode == ParticleTrailMode::PerParticle) p.trail.Add(p.position, 0);
  Advance(p, advance);
  if (!(p.age < p.lifetime)) particles_.pop_back();
}

void ParticleSystem::EmitAlongPath(int count, Vec2 from, Vec2 to, float dt) {
  // Spread over the frame: the k-th of count was emitted (k + 1) / count of the way along, and
  // has flown for the rest of the frame.
  for (int k = 0; k < count; ++k) {
    float f = static_cast<float>(k + 1) / static_cast<float>(count);
    // Of 4 particles in a frame of 0.02 s, the first starts a quarter of the way along and flies
    // 0.015 s; the last starts at the end and does not move yet.
    EmitAt(from + (to - from) * f, dt * (1 - f));
  }
}

void ParticleSystem::Advance(Particle& p, float dt) {
  if (dt <= 0) return;
  p.age += dt;
  p.velocity.y -= main.gravityModifier * kGravity * dt;
  p.position += p.velocity * dt;
  if (!trails.enabled || trails.mode != ParticleTrailMode::PerParticle) return;
  if (p.trail.empty() || (p.position - p.trail.back()).Length() >= trails.minVertexDistance)
    p.trail.Add(p.position, p.age);
  float reach = trails.lifetime * p.lifetime;
  size_t drop = 0;
  while (drop + 1 < p.trail.size() &&
         (p.age - p.trail.ageAt(drop) > reach || p.trail.size() - drop > kMaxTrailPoints))
    ++drop;
  if (drop) p.trail.DropOldest(drop);
}

void ParticleSystem::Trail::Add(Vec2 point, float age) {
  if (!path_) path_ = std::make_unique<Path>();
  path_->points.push_back(point);
  path_->ages.push_back(age);
}

void ParticleSystem::Trail::DropOldest(size_t count) {
  auto n = static_cast<long>(count);
  path_->points.erase(path_->points.begin(), path_->points.begin() + n);
  path_->ages.erase(path_->ages.begin(), path_->ages.begin() + n);
}

void ParticleSystem::PrefetchSystem() const {
  PrefetchObject(this);
  __builtin_prefetch(&object());
}

void ParticleSystem::PrefetchParticles() const {
  PrefetchRange(particles_.data(), particles_.size() * sizeof(Particle));
}

void ParticleSystem::Simulate(float dt) {
  Vec2 here = object().position().xy();
  Vec2 from = hasLastPosition_ ? lastPosition_ : here;
  hasLastPosition_ = true;
  lastPosition_ = here;

  // Older particles move before emission, because EmitAt already advances new ones by their share
  // of the frame; the other order would move those twice.
  for (Particle& p : particles_) Advance(p, dt);
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (playing_ && emitting_ && dt > 0) {
    if (emission.enabled) {
      // Fractions carry over between frames: 10 per second with 0.25 s frames adds 2.5, which
      // emits 2 now and, with the 0.5 left, 3 in the next frame.
      rateCarry_ += emission.rateOverTime * dt;
      distanceCarry_ += emission.rateOverDistance * (here - from).Length();
      int byTime = static_cast<int>(rateCarry_), byDistance = static_cast<int>(distanceCarry_);
      rateCarry_ -= static_cast<float>(byTime);
      distanceCarry_ -= static_cast<float>(byDistance);
      EmitAlongPath(byTime + byDistance, from, here, dt);
    }
    // Bursts due within [cycleTime, cycleTime + dt), cycle after cycle for a looping system.
    float start = cycleTime_, end = cycleTime_ + dt;
    float duration = std::max(main.duration, 1e-3f);
    // With duration 5, a clock at 4.9 and dt 0.2, the first pass covers 4.9 to 5 and the second 0
    // to 0.1, where the clock stays. The limit bounds the work when dt is many times the duration.
    for (int wrap = 0; wrap < 100; ++wrap) {
      float stop = std::min(end, duration);
      if (emission.enabled) {
        for (const ParticleBurst& b : emission.bursts) {
          for (int c = 0; c < std::max(b.cycles, 1); ++c) {
            float t = b.time + static_cast<float>(c) * b.interval;
            // The end is left out so that a burst on the border between two frames fires once. A
            // burst timed at or after the duration does not fire at all.
            if (t >= start && t < stop)
              for (int i = 0; i < b.count; ++i) EmitAt(here, end - t);
          }
        }
      }
      if (end < duration) break;
      if (!main.looping) {
        emitting_ = false;
        break;
      }
      start = 0;
      end -= duration;
    }
    cycleTime_ = emitting_ ? end : 0;
  }
  // Kept last, since Finish may deactivate or destroy the object.
  if (playing_ && !emitting_ && particles_.empty()) Finish();
}

void ParticleSystem::Finish() {
  playing_ = false;
  switch (main.stopAction) {
    case ParticleStopAction::Disable:
      object().SetActive(false);
      break;
    case ParticleStopAction::Destroy:
      scene().Destroy(&object());
      break;
    case ParticleStopAction::None:
      break;
  }
}

void ParticleSystem::Draw(DrawList& list, const DrawContext& context) const {
  if (context.raycastOnly || particles_.empty()) return;
  DrawKey key = WorldKey(context);
  auto colorOf = [&](const Particle& p) {
    Color c = p.color;
    if (colorOverLifetime.enabled)
      c = Multiply(c, colorOverLifetime.color.Evaluate(p.age / p.lifetime));
    return c;
  };
  const bool sizeChanges = sizeOverLifetime.enabled;
  const LinearCurve sizeCurve = sizeOverLifetime.size;
  auto sizeOf = [&](const Particle& p) {
    return sizeChanges ? p.size * sizeCurve.Evaluate(p.age / p.lifetime) : p.size;
  };

  if (trails.enabled) {
    DrawItem& mesh = list.Add(DrawItem::Kind::Mesh, key);
    mesh.source = this;
    auto trailColor = [&](const Particle& p) {
      return trails.inheritParticleColor ? Multiply(trails.colorOverTrail, colorOf(p))
                                         : trails.colorOverTrail;
    };
    thread_local std::vector<StripPoint> strip;  // scratch: one ribbon a ball, every frame
    // What every point needs, read once: the stores into the strip could otherwise be taken for
    // changes to the settings, and read again at every point.
    const bool inWorld = main.simulationSpace == ParticleSimulationSpace::World;
    const Vec2 origin = inWorld ? Vec2{} : object().position().xy();
    const float pixelsPerUnit = context.pixelsPerUnit;
    const float centerX = context.viewport.x + context.viewport.width * 0.5f;
    const float centerY = context.viewport.y + context.viewport.height * 0.5f;
    const Vec2 camera = context.cameraPosition.xy();
    // As context.WorldToScreen(ToWorld(at)).
    auto onScreen = [&](Vec2 at) {
      Vec2 world = inWorld ? at : origin + at;
      return Vec2{centerX + (world.x - camera.x) * pixelsPerUnit,
                  centerY + (world.y - camera.y) * pixelsPerUnit};
    };
    const LinearCurve widthOverTrail = trails.widthOverTrail;
    if (trails.mode == ParticleTrailMode::Ribbon) {
      // Particles are kept in birth order: the ribbon runs from the oldest to the newest.
      const size_t n = particles_.size();
      thread_local RibbonCurves curves;
      const RibbonCurves::Factors at = curves.For(n, widthOverTrail, trails.alphaOverTrail);
      strip.resize(n);
      for (size_t i = 0; i < n; ++i) {
        const Particle& p = particles_[i];
        Color color = trailColor(p);
        color.a *= at.alpha[i];
        strip[i] = {onScreen(p.position), sizeOf(p) * at.width[i] * pixelsPerUnit, color, 0};
      }
      AppendStripInPlace(list, mesh, strip, false, kTrailTolerance);
    } else {
      for (const Particle& p : particles_) {
        if (p.trail.empty()) continue;
        size_t n = p.trail.size() + 1;
        strip.resize(n);
        for (size_t i = 0; i < n; ++i) {
          Vec2 at = i < p.trail.size() ? p.trail[i] : p.position;
          float along = 1 - static_cast<float>(i) / static_cast<float>(n - 1);
          float width = sizeOf(p) * widthOverTrail.Evaluate(along) * pixelsPerUnit;
          strip[i] = {onScreen(at), width, trailColor(p), 0};
        }
        AppendStripInPlace(list, mesh, strip, false, kTrailTolerance);
      }
    }
    // A ribbon too short to draw adds nothing to sort and paint.
    if (mesh.indexCount == 0) list.items.pop_back();
  }

  // The particles themselves, in one mesh made when the first visible one comes (the trails'
  // carriers are clear: they make none).
  DrawItem* mesh = nullptr;
  for (const Particle& p : particles_) {
    Color c = colorOf(p);
    float half = 0.5f * sizeOf(p) * context.pixelsPerUnit;
    if (c.a <= 0 || half <= 0) continue;
    Vec2 center = context.WorldToScreen(ToWorld(p.position));
    if (!context.MayShow(center, half * 1.5f)) continue;
    if (!mesh) {
      mesh = &list.Add(DrawItem::Kind::Mesh, key);
      mesh->source = this;
      mesh->picture = texture ? texture.get() : Picture::SoftDot().get();
    }
    Vec2 ax = Rotate({half, 0}, p.rotation), ay = Rotate({0, half}, p.rotation);
    // Corners counter-clockwise from the top left; v runs down the picture.
    list.AddMeshQuad(*mesh, {center - ax + ay, c, {0, 0}}, {center - ax - ay, c, {0, 1}},
                     {center + ax - ay, c, {1, 1}}, {center + ax + ay, c, {1, 0}});
  }
}

}  // namespace kubrelo
