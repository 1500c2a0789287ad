// The cost of one frame of the runtime itself: 10,000 components with a per-frame callback and
// 1,000 running sequences that wait a frame each time.
#include <benchmark/benchmark.h>

#include "engine/core/runtime.h"

namespace kubrelo {
namespace {

class Ticker : public Component {
 public:
  int ticks = 0;
  void Update() override { ++ticks; }
};

class Looper : public Component {
 public:
  int loops = 0;
  void Start() override { StartSequence("Loop", Loop()); }
  Seq Loop() {
    for (;;) {
      ++loops;
      co_await WaitFrame{};
    }
  }
};

void BM_RuntimeFrame(benchmark::State& state) {
  const int components = static_cast<int>(state.range(0));
  const int sequences = static_cast<int>(state.range(1));
  Runtime rt;
  rt.log().SetEchoToStderr(false);
  rt.RegisterScene("Bench", [&](Scene& s) {
    Object& root = s.CreateObject("root");
    for (int i = 0; i < components; ++i) s.CreateObject("t", &root).AddComponent<Ticker>();
    for (int i = 0; i < sequences; ++i) s.CreateObject("s", &root).AddComponent<Looper>();
  });
  rt.LoadScene("Bench");
  rt.RunFrame(1 / 60.f, 1 / 60.f);  // start-ups out of the way
  for (auto _ : state) rt.RunFrame(1 / 60.f, 1 / 60.f);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RuntimeFrame)->Args({10000, 1000})->Args({1000, 100})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kubrelo
