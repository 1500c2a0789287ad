// The cost of one frame's mix (735 frames at 60 frames a second): seven looping music layers plus
// a number of overlapping one-shots, as a volley full of hits makes, summed and limited; and the
// limiter alone.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace kubrelo {
namespace {

std::shared_ptr<AudioClip> Tone(int frames, int channels, float hz) {
  std::vector<float> data(static_cast<size_t>(frames * channels));
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = 0.3f * std::sin(static_cast<float>(i / static_cast<size_t>(channels)) * hz *
                              6.2831853f / kMixRate);
  return AudioClip::Create("tone", channels, kMixRate, std::move(data));
}

void BM_MixFrame(benchmark::State& state) {
  const int oneShots = static_cast<int>(state.range(0));
  Runtime rt;
  rt.log().SetEchoToStderr(false);
  InstallSilentAudio(rt);
  auto layer = Tone(kMixRate * 8, 2, 110);
  auto hit = Tone(kMixRate / 5, 1, 880);  // 0.2 s
  rt.RegisterScene("Bench", [&](Scene& s) {
    for (int i = 0; i < 7; ++i) {
      auto& src = s.CreateObject("Layer").AddComponent<AudioSource>();
      src.clip = layer;
      src.loop = true;
      src.playOnAwake = true;
      src.volume = 0.5f;
    }
    s.CreateObject("Fx").AddComponent<AudioSource>();
  });
  rt.LoadScene("Bench");
  AudioSource& fx = *rt.activeScene()->roots().back()->GetComponent<AudioSource>();
  for (auto _ : state) {
    // Keep the number of sounding one-shots steady.
    state.PauseTiming();
    while (fx.voiceCount() < oneShots) fx.PlayOneShot(hit);
    state.ResumeTiming();
    rt.RunFrame(1 / 60.f, 1 / 60.f);
  }
  state.counters["voices"] = 7 + oneShots;
}
BENCHMARK(BM_MixFrame)->Arg(0)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_LimiterFrame(benchmark::State& state) {
  Limiter limiter;
  std::vector<float> block(735 * 2);
  float phase = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < block.size(); i += 2)
      block[i] = block[i + 1] = 3.0f * std::sin(phase += 0.05f);
    limiter.Process(block);
    benchmark::DoNotOptimize(block.data());
  }
}
BENCHMARK(BM_LimiterFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kubrelo
