// The cost of one frame of skeletal animation: N balls, each a five-part rig playing a looping
// animation that keys every property of every part, advanced and posed by the scene's system.
#include <benchmark/benchmark.h>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace kubrelo {
namespace {

std::shared_ptr<SkeletonData> Rig() {
  auto data = std::make_shared<SkeletonData>();
  for (int i = 0; i < 5; ++i)
    data->parts.push_back({.name = "p" + std::to_string(i), .parent = i - 1, .picture = "x"});
  Animation a{"Idle", 1.0f, {}};
  for (int i = 0; i < 5; ++i) {
    PartTimeline t;
    t.part = i;
    for (float k : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
      t.position.push_back({k, {k, -k}, Curve::Smooth});
      t.rotation.push_back({k, k * 90});
      t.scale.push_back({k, {1 + k, 1 + k}});
      t.tint.push_back({k, {1, 1 - k, 1, 1}});
    }
    a.timelines.push_back(t);
  }
  data->animations.push_back(a);
  return data;
}

void BM_AnimateBalls(benchmark::State& state) {
  const int balls = static_cast<int>(state.range(0));
  Runtime rt;
  rt.log().SetEchoToStderr(false);
  auto data = Rig();
  rt.RegisterScene("Bench", [&](Scene& s) {
    for (int i = 0; i < balls; ++i) {
      Object& ball = s.CreateObject("Ball");
      s.CreateObject("Visual", &ball)
          .AddComponent<SkeletonAnimation>(data)
          .state()
          .SetAnimation(0, "Idle", true);
    }
  });
  rt.LoadScene("Bench");
  for (auto _ : state) rt.RunFrame(1 / 60.f, 1 / 60.f);
}
BENCHMARK(BM_AnimateBalls)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kubrelo
