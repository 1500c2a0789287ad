// One frame through the software renderer at 1080 x 1920: 2,000 sprites and 200 labels, the
// load of a busy late game: a full field of 72 blocks and 1,928 balls in four skin colours, and
// 200 number labels. Variants split the cost into building the draw list and painting it, and
// show the first frame (nothing prepared yet), labels whose text changes every frame and balls
// that are all turned.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/sdl_painter.h"
#include "engine/render/software_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/number_format.h"
#include "engine/ui/text.h"

namespace kubrelo {
namespace {

// The sprites count covers blocks and balls together: the first of them become blocks and the rest
// balls, so the defaults give 2000 - 72 = 1928 balls.
struct Load {
  int sprites = 2000, blocks = 72, labels = 200;
};

PicturePtr Disc() {
  constexpr int n = 64;
  // Starts as opaque white; the loop below writes only each pixel's fourth byte, its alpha.
  std::vector<uint8_t> px(n * n * 4, 255);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Measured from pixel centres, so alpha falls from full to clear within one pixel of the
      // rim: at x = 0, y = 32, d is about 31.5 and alpha about 126, while a corner's d of 44.5
      // clamps to 0.
      float d = std::hypot(x + 0.5f - n / 2.0f, y + 0.5f - n / 2.0f);
      px[static_cast<size_t>((y * n + x) * 4 + 3)] =
          static_cast<uint8_t>(std::clamp(n / 2.0f - d, 0.0f, 1.0f) * 255);
    }
  return Picture::FromPixels("disc", n, n, std::move(px));
}

struct Stage {
  explicit Stage(bool turned, Load load = {}) {
    rt.log().SetEchoToStderr(false);
    // The scene builder captures this and fills labels, so a Stage must stay at its address while
    // the builder can still run.
    rt.RegisterScene("Bench", [this, turned, load](Scene& s) {
      s.CreateObject("Main Camera").AddComponent<Camera>();
      PicturePtr disc = Disc();
      Random& random = rt.random();
      const Color skins[] = {
          {1, 1, 1, 1}, {1, 0.6f, 0.2f, 1}, {0.4f, 0.9f, 0.5f, 1}, {0.5f, 0.7f, 1, 1}};
      for (int i = 0; i < load.sprites; ++i) {
        Object& o = s.CreateObject("Sprite");
        auto& sprite = o.AddComponent<SpriteRenderer>();
        if (i < load.blocks) {
          // Six columns, filled row by row from the top: block 0 sits at (-2.5, 3.75), block 71 at
          // (2.5, -4.5).
          o.SetPosition(
              {-2.5f + static_cast<float>(i % 6), 3.75f - 0.75f * static_cast<float>(i / 6), 0});
          sprite.size = {0.9f, 0.65f};
          float t = static_cast<float>(i) / static_cast<float>(load.blocks);
          sprite.color = {1 - 0.6f * t, 0.3f + 0.4f * t, 0.4f + 0.5f * t, 1};
        } else {
          o.SetPosition({random.Range(-2.9f, 2.9f), random.Range(-5.2f, 5.2f), 0});
          // This extra draw comes from the generator that also places the balls, so from the
          // second ball on, a turned stage has other positions than an unturned one.
          if (turned) o.SetRotation(random.Range(0.0f, 360.0f));
          sprite.sprite = disc;
          sprite.size = {0.21f, 0.21f};
          sprite.color = skins[i % 4];
          sprite.sortingOrder = 2;
        }
      }
      for (int i = 0; i < load.labels; ++i) {
        Object& o = s.CreateObject("Label");
        // The same grid as the blocks, but the row wraps after 12: label 72 lands on label 0
        // again. The default 200 labels thus stack two or three deep instead of running off below
        // the field.
        o.SetPosition(
            {-2.5f + static_cast<float>(i % 6), 3.75f - 0.75f * static_cast<float>(i / 6 % 12), 0});
        o.SetLocalScale({0.01f, 0.01f, 1});
        // At scale 0.01 this is 0.9 x 0.6 units, about the size of a block.
        UiRect(o).sizeDelta = {90, 60};
        Text& t = o.AddComponent<Text>();
        t.text = FormatN0(1000 + i * 37);
        t.fontSize = 30;
        t.alignment = TextAnchor::MiddleCenter;
        t.wrap = false;
        t.sortingOrder = 1;
        labels.push_back(&t);
      }
    });
    rt.LoadScene("Bench");
  }
  // Both members are constructed before the constructor's body runs, so the builder can already
  // use them.
  Runtime rt{7};
  std::vector<Text*> labels;
};

// Frames of an unchanging stage, after one that fills the renderer's caches.
void WarmFrames(benchmark::State& state, const Stage& stage) {
  SoftwareRenderer r(1080, 1920);
  r.Render(stage.rt.activeScene());
  for (auto _ : state) r.Render(stage.rt.activeScene());
  state.counters["items"] = static_cast<double>(r.drawList().items.size());
}

void BM_FrameSpritesAndLabels(benchmark::State& state) {
  WarmFrames(state, Stage(false));
}
BENCHMARK(BM_FrameSpritesAndLabels)->Unit(benchmark::kMillisecond);

// A typical late-game frame for comparison: 63 blocks with their labels and 500 balls.
void BM_TypicalFrame(benchmark::State& state) {
  // 563 - 63 leaves 500 balls, and 63 labels give one to each block with no wrap.
  WarmFrames(state, Stage(false, {563, 63, 63}));
}
BENCHMARK(BM_TypicalFrame)->Unit(benchmark::kMillisecond);

void BM_FirstFrame(benchmark::State& state) {
  Stage stage(false);
  for (auto _ : state) {
    state.PauseTiming();
    // A new renderer for each iteration keeps its caches empty; the stage is shared, so scene
    // building is not timed.
    auto r = std::make_unique<SoftwareRenderer>(1080, 1920);
    state.ResumeTiming();
    r->Render(stage.rt.activeScene());
    state.PauseTiming();
    // Destroyed here while the clock is stopped; left to the end of the scope, its destructor
    // would be timed.
    r.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond);

void BM_FrameAllBallsTurned(benchmark::State& state) {
  WarmFrames(state, Stage(true));
}
BENCHMARK(BM_FrameAllBallsTurned)->Unit(benchmark::kMillisecond);

void BM_FrameLabelsChangeEveryFrame(benchmark::State& state) {
  Stage stage(false);
  SoftwareRenderer r(1080, 1920);
  int n = 0;
  for (auto _ : state) {
    ++n;
    // With 200 labels the numbers never repeat between frames: frame 1 shows 1000 to 1199, frame 2
    // shows 2000 to 2199. Formatting them is part of the measured time.
    for (size_t i = 0; i < stage.labels.size(); ++i)
      stage.labels[i]->text = FormatN0(n * 1000 + static_cast<int>(i));
    r.Render(stage.rt.activeScene());
  }
}
BENCHMARK(BM_FrameLabelsChangeEveryFrame)->Unit(benchmark::kMillisecond);

void BM_BuildDrawListOnly(benchmark::State& state) {
  Stage stage(false);
  DrawList list;
  for (auto _ : state) BuildDrawList(stage.rt.activeScene(), 1080, 1920, &list);
}
BENCHMARK(BM_BuildDrawListOnly)->Unit(benchmark::kMillisecond);

void BM_PaintOnly(benchmark::State& state) {
  Stage stage(false);
  SoftwareRenderer r(1080, 1920);
  DrawList list;
  BuildDrawList(stage.rt.activeScene(), 1080, 1920, &list);
  // Fills the renderer's caches before timing; the loop then repaints the same finished list.
  r.Render(list);
  for (auto _ : state) r.Render(list);
}
BENCHMARK(BM_PaintOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kubrelo
