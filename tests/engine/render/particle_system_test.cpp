// Particles: bursts and rates emit the counts they promise at their times, a finished effect
// removes itself, trails keep one colour, and effects never touch the game's random numbers.
#include "engine/render/particle_system.h"

#include "engine/core/ref.h"

#include "render_fixture.h"

namespace kubrelo {
namespace {

class ParticleSystemTest : public RenderFixture {
 protected:
  ParticleSystem& Make(std::function<void(ParticleSystem&)> setup) {
    Load([this, setup](Scene& s) {
      ps = &s.CreateObject("Effect").AddComponent<ParticleSystem>();
      ps->main.startLifetime = 10;
      ps->emission.rateOverTime = 0;
      setup(*ps);
    });
    return *ps;
  }
  ParticleSystem* ps = nullptr;
};

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimesInEveryCycle) {
  Make([](ParticleSystem& p) {
    p.main.duration = 1;
    p.emission.bursts = {{0.01f, 5}, {0.51f, 3, 2, 0.1f}};  // 3 at 0.51 s and 3 more at 0.61 s
  });
  std::vector<int> counts;
  for (int f = 1; f <= 90; ++f) {
    Frame();
    if (f == 1 || f == 30 || f == 31 || f == 36 || f == 37 || f == 60 || f == 61)
      counts.push_back(ps->particleCount());
  }
  // Frame f covers game time [(f-1)/60, f/60): 0.51 s falls in frame 31, 0.61 s in 37, the next
  // cycle's 0.01 s in frame 61.
  EXPECT_EQ(counts, (std::vector<int>{5, 5, 8, 8, 11, 11, 16}));
}

TEST_F(ParticleSystemTest, RatesEmitOverTimeAndOverDistance) {
  Make([](ParticleSystem& p) { p.emission.rateOverTime = 30; });
  for (int f = 0; f < 60; ++f) Frame();
  EXPECT_EQ(ps->particleCount(), 30);

  ps->Clear();
  ps->emission.rateOverTime = 0;
  ps->emission.rateOverDistance = 10;
  ps->main.simulationSpace = ParticleSimulationSpace::World;
  ps->main.startSpeed = 0;
  for (int f = 0; f < 20; ++f) {
    ps->object().SetPosition({0.125f * static_cast<float>(f + 1), 0, 0});
    Frame();
  }
  EXPECT_EQ(ps->particleCount(), 25);  // 2.5 units moved, 10 per unit
  // Spread along the path, not bunched where the object is now.
  EXPECT_FLOAT_EQ(ps->particles().front().position.x, 0.125f);
  EXPECT_FLOAT_EQ(ps->particles()[1].position.x, 0.25f);
  EXPECT_FLOAT_EQ(ps->particles().back().position.x, 2.5f);
}

TEST_F(ParticleSystemTest, AFinishedEffectRemovesItsObject) {
  Make([](ParticleSystem& p) {
    p.main.looping = false;
    p.main.duration = 0.2f;
    p.main.startLifetime = 0.29f;
    p.main.stopAction = ParticleStopAction::Destroy;
    p.emission.bursts = {{0, 4}};
  });
  Ref<Object> effect = &ps->object();
  int frames = 0;
  while (effect && frames < 120) {
    Frame();
    ++frames;
  }
  EXPECT_FALSE(effect);
  // Emission ends at 0.2 s, the last particle at 0.29 s: gone at the end of the frame that
  // reaches it, the 18th.
  EXPECT_EQ(frames, 18);
}

TEST_F(ParticleSystemTest, ParticlesAgeMoveAndStopAtTheirCap) {
  Make([](ParticleSystem& p) {
    p.main.startLifetime = 1;
    p.main.startSpeed = 3;
    p.main.maxParticles = 4;
    p.shape.shape = ParticleShape::Cone;
    p.shape.angle = 0;  // straight up the object
  });
  ps->Emit(10);
  ASSERT_EQ(ps->particleCount(), 4);
  for (int f = 0; f < 30; ++f) Frame();
  EXPECT_NEAR(ps->particles()[0].position.y, 1.5f, 1e-3f);
  EXPECT_NEAR(ps->particles()[0].position.x, 0.0f, 1e-3f);
  for (int f = 0; f < 31; ++f) Frame();
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, TrailsDrawInTheirOneColour) {
  Make([](ParticleSystem& p) {
    p.main.startColor = {1, 0.5f, 0.25f, 1};  // the trail does not take it
    p.main.startSpeed = 2;
    p.trails.enabled = true;
    p.trails.colorOverTrail = {0.2f, 0.4f, 1, 0.5f};
  });
  ps->Emit(3);
  for (int f = 0; f < 20; ++f) Frame();
  for (ParticleTrailMode mode : {ParticleTrailMode::PerParticle, ParticleTrailMode::Ribbon}) {
    ps->trails.mode = mode;
    DrawList list = Build();
    ASSERT_EQ(list.items.size(), 2u);  // the trails, then the particles over them
    const DrawItem& trail = list.items[0];
    ASSERT_GT(trail.vertexCount, 0u);
    for (uint32_t i = 0; i < trail.vertexCount; ++i)
      EXPECT_EQ(list.vertices[trail.firstVertex + i].color, ps->trails.colorOverTrail);
  }
}

TEST_F(ParticleSystemTest, EffectsDoNotDrawFromTheGamesRandomNumbers) {
  Make([](ParticleSystem& p) {
    p.main.startSpeed = {1, 5};
    p.emission.rateOverTime = 100;
  });
  Runtime other(1);
  for (int f = 0; f < 30; ++f) Frame();
  EXPECT_EQ(rt.random().Range(0.0f, 1.0f), other.random().Range(0.0f, 1.0f));
}

}  // namespace
}  // namespace kubrelo
