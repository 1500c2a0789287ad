// The raster routines alone on a 1080 x 1920 canvas: what a volley of 500 balls asks of them in
// one frame, the trails (tapering ribbons of 11 quads), the glows (additive round images)
// and the balls' own parts (images blended over).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/raster.h"

namespace kubrelo {
namespace {

constexpr int kWidth = 1080, kHeight = 1920, kBalls = 500;

struct Frame {
  std::vector<uint32_t> pixels =
      std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight, 0xff202020u);
  raster::Canvas canvas{pixels.data(), kWidth, kHeight, kWidth, {0, 0, kWidth, kHeight}};
};

/// A round picture: full in the middle, fading to clear at its edge.
raster::Image Disc(int size, float alpha) {
  raster::Image image;
  image.width = image.height = size;
  image.pixels.resize(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f) * alpha;
      uint32_t v = static_cast<uint32_t>(a * 255 + 0.5f);
      image.pixels[static_cast<size_t>(y) * size + x] = (v << 24) | (v << 16) | (v << 8) | v;
    }
  image.ComputeSpans();
  return image;
}

void BM_RasterTrails(benchmark::State& state) {
  Frame frame;
  Random random(7);
  std::vector<raster::Vertex> corners;
  for (int i = 0; i < kBalls; ++i) {
    float x = random.Range(40.0f, 1040.0f), y = random.Range(40.0f, 1880.0f),
          a = random.Range(0.0f, 6.28f);
    float dx = std::cos(a), dy = std::sin(a);
    constexpr int kSegments = 11;
    for (int s = 0; s < kSegments; ++s) {
      float t0 = static_cast<float>(s) / kSegments, t1 = static_cast<float>(s + 1) / kSegments;
      auto edge = [&](float t, float side) {
        float half = 16 * (1 - t);  // one colour, narrowing to nothing, as the game's trails
        return raster::Vertex{x - dx * 320 * t - dy * half * side,
                              y - dy * 320 * t + dx * half * side,
                              0,
                              13,
                              255,
                              255,
                              0,
                              0};
      };
      raster::Vertex p0 = edge(t0, 1), p1 = edge(t0, -1), q0 = edge(t1, 1), q1 = edge(t1, -1);
      corners.insert(corners.end(), {p0, p1, q1, q0});
    }
  }
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Band by band, as the painter draws a frame.
    for (int y = 0; y < kHeight; y += rows) {
      frame.canvas.clip = {0, y, kWidth, std::min(kHeight, y + rows)};
      for (size_t i = 0; i < corners.size(); i += 4)
        raster::DrawQuad(frame.canvas, corners[i], corners[i + 1], corners[i + 2], corners[i + 3],
                         nullptr, raster::Blend::Over);
    }
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  state.counters["quads"] = static_cast<double>(corners.size() / 4);
}
BENCHMARK(BM_RasterTrails)->Arg(kHeight)->Arg(96)->Arg(48)->Unit(benchmark::kMillisecond);

void BM_RasterImages(benchmark::State& state) {
  Frame frame;
  Random random(7);
  raster::Image glow = Disc(122, 0.55f), part = Disc(52, 1.0f);
  std::vector<std::pair<int, int>> at;
  for (int i = 0; i < kBalls; ++i)
    at.push_back({random.Range(0, kWidth - 122), random.Range(0, kHeight - 122)});
  for (auto _ : state) {
    for (auto [x, y] : at) {
      raster::Draw(frame.canvas, glow, x, y, raster::Blend::Add);
      for (int k = 0; k < 3; ++k)
        raster::Draw(frame.canvas, part, x + 35, y + 35, raster::Blend::Over);
    }
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
BENCHMARK(BM_RasterImages)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kubrelo
