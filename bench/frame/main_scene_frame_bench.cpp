// One whole frame of "MainScene" during a volley at 1080 x 1920 with the software renderer: the
// runtime's frame (physics steps and contacts, the game's components, sequences) and drawing
// (building the draw list and painting it). N balls of "Prefabs/Balls/Ball_1" fly under the
// ball group at the launch speed in random directions; every 10 frames, outside the timing,
// they are started again where they were (trails cleared), so the measured frames always have
// N balls in flight. BM_BareFrame/N does the libraries' own part of the same frames
// (bare_frame.h: Box2D, and SDL's software renderer drawing the same items): the ratio of the
// two is the game's overhead. BM_MainSceneFrameOneThread/N and BM_BareRasterFrame/N are the same
// pair with the game's own raster routines on one thread, the floor of the game's renderer. All
// run two whole windows, so that they draw the same frames of trail growth.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bare_frame.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/font.h"
#include "engine/render/particle_system.h"
#include "engine/render/software_renderer.h"
#include "game/ball_default.h"
#include "game/game_harness.h"
#include "game/touch_contol.h"

namespace kubrelo {
namespace {

constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kWindow = 10;       // frames between restarts of the balls
constexpr float kBallSpeed = 20;  // the launch speed: 500 N on 0.5 kg for one 0.02 s step
constexpr float kBallRadius = 0.15f;

std::vector<bench::BallStart> Starts(int n) {
  Random random(99);
  std::vector<bench::BallStart> starts;
  for (int i = 0; i < n; ++i) {
    float a = random.Range(0.0f, 6.2831853f);
    starts.push_back({{random.Range(-2.7f, 2.7f), random.Range(-4.2f, 2.2f)},
                      {kBallSpeed * std::cos(a), kBallSpeed * std::sin(a)}});
  }
  return starts;
}

struct Volley {
  Volley(int n, int threads, int width = kWidth, int height = kHeight)
      : starts(Starts(n)), renderer(width, height, FindFontFile(), threads) {
    game.Load("MainScene");
    game.Frames(120);  // the first line of blocks has grown in
    controller = game.Find<TouchContol>();
    Object* group = nullptr;
    game.scene().ForEachObject([&](Object& o) {
      if (o.name() == "BallGroup") group = &o;
    });
    const Template* ball = game.rt().resources().LoadTemplate("Prefabs/Balls/Ball_1");
    if (!controller || !group || !ball)
      throw std::runtime_error("MainScene has no ball group or ball");
    for (const auto& s : starts) {
      Object& o = game.scene().Instantiate(*ball, {s.position.x, s.position.y, 0});
      o.SetParent(group, true);
      o.GetComponent<BallDefault>()->touchControlSc = controller;
      balls.push_back(&o);
    }
    Restart();
    game.Frames(1);
    // A second of frames drawn beforehand: the pictures are read and prepared at the sizes and
    // turns the balls' animations take, as they are after the first moments of a real volley.
    for (int i = 0; i < 6 * kWindow; ++i) {
      if (i % kWindow == 0) Restart();
      Frame();
    }
    Restart();
    updateSeconds = drawSeconds = 0;
  }

  void Restart() {
    for (size_t i = 0; i < balls.size(); ++i) {
      Object& o = *balls[i];
      o.SetPosition({starts[i].position.x, starts[i].position.y, 0});
      o.GetComponent<Rigidbody2D>()->SetVelocity(starts[i].velocity);
      BallDefault& rules = *o.GetComponent<BallDefault>();
      rules.isBallCollision = false;
      rules.isCollisionBlock = false;
      // A trail left across the jump back would be a ribbon over the whole field.
      if (Object* trail = o.GetChild(1))
        if (ParticleSystem* ps = trail->GetComponent<ParticleSystem>()) ps->Clear();
    }
  }

  void Frame() {
    auto t0 = std::chrono::steady_clock::now();
    game.Frames(1);
    auto t1 = std::chrono::steady_clock::now();
    renderer.Render(&game.scene());
    auto t2 = std::chrono::steady_clock::now();
    updateSeconds += std::chrono::duration<double>(t1 - t0).count();
    drawSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  double updateSeconds = 0, drawSeconds = 0;

  std::vector<bench::BoxShape> Boxes() {
    std::vector<bench::BoxShape> boxes;
    game.scene().ForEachObject([&](Object& o) {
      if (!o.activeInHierarchy()) return;
      if (const BoxCollider2D* box = o.GetComponent<BoxCollider2D>()) {
        Vec3 scale = o.lossyScale();
        boxes.push_back(
            {o.position().xy(), {box->size().x * scale.x, box->size().y * scale.y}, o.rotation()});
      }
    });
    return boxes;
  }

  testing::GameHarness game{1};
  std::vector<bench::BallStart> starts;
  TouchContol* controller = nullptr;
  std::vector<Object*> balls;
  SoftwareRenderer renderer;
};

/// What the frame draws: items by kind and the triangles of the meshes (trails, sheared parts).
void CountItems(benchmark::State& state, const DrawList& list) {
  double quads = 0, texts = 0, meshes = 0, triangles = 0;
  for (const DrawItem& item : list.items) {
    if (item.kind == DrawItem::Kind::Quad) ++quads;
    if (item.kind == DrawItem::Kind::Text) ++texts;
    if (item.kind == DrawItem::Kind::Mesh) {
      ++meshes;
      triangles += item.indexCount / 3.0;
    }
  }
  state.counters["quads"] = quads;
  state.counters["texts"] = texts;
  state.counters["meshes"] = meshes;
  state.counters["triangles"] = triangles;
}

/// The game's frame, drawn on that many threads (0: the renderer's own choice).
void MainSceneFrame(benchmark::State& state, int threads) {
  Volley volley(static_cast<int>(state.range(0)), threads);
  int frame = 0;
  for (auto _ : state) {
    if (++frame % kWindow == 0) {
      state.PauseTiming();
      volley.Restart();
      state.ResumeTiming();
    }
    volley.Frame();
  }
  CountItems(state, volley.renderer.drawList());
  // The frame's two halves: the runtime's frame and drawing, in ms a frame.
  state.counters["update_ms"] = benchmark::Counter(volley.updateSeconds * 1e3 / frame);
  state.counters["draw_ms"] = benchmark::Counter(volley.drawSeconds * 1e3 / frame);
}

/// The libraries' part of the same frames: Box2D stepping and the painter drawing the game's own
/// draw lists of one whole window of frames after a restart, in turn.
template <class Painter>
void BareFrame(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  Volley volley(n, 1);
  for (int i = 1; i < kWindow; ++i) volley.Frame();
  std::vector<DrawList> lists;
  volley.Restart();
  for (int i = 0; i < kWindow; ++i) {
    volley.Frame();
    lists.push_back(volley.renderer.drawList());
  }
  bench::BareWorld world(volley.Boxes(), kBallRadius, 1.0f, 0.0f);
  world.Place(volley.starts);
  Painter painter(lists, kWidth, kHeight);
  int frame = 0;
  double stepSeconds = 0, drawSeconds = 0;
  for (auto _ : state) {
    if (++frame % kWindow == 0) {
      state.PauseTiming();
      world.Place(volley.starts);
      state.ResumeTiming();
    }
    auto t0 = std::chrono::steady_clock::now();
    world.Frame();
    auto t1 = std::chrono::steady_clock::now();
    painter.Paint(static_cast<size_t>(frame % kWindow));
    auto t2 = std::chrono::steady_clock::now();
    stepSeconds += std::chrono::duration<double>(t1 - t0).count();
    drawSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  CountItems(state, lists.back());
  state.counters["update_ms"] = benchmark::Counter(stepSeconds * 1e3 / frame);
  state.counters["draw_ms"] = benchmark::Counter(drawSeconds * 1e3 / frame);
}

// A presented frame at 4x fast-forward: four game frames, then one draw, with N balls in flight,
// at 540 x 960 or 1080 x 1920 (the second argument is the width). The painter takes as many
// threads as the process may use (run it under `taskset -c 0,1` for two cores).
void BM_FastForwardFrame(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  int width = static_cast<int>(state.range(1)), height = width * 16 / 9;
  Volley volley(n, 0, width, height);
  DrawList list;
  int frame = 0;
  double updateSeconds = 0, listSeconds = 0, drawSeconds = 0;
  for (auto _ : state) {
    if (frame++ % 2 == 0) {  // every eight game frames the balls start again
      state.PauseTiming();
      volley.Restart();
      state.ResumeTiming();
    }
    auto t0 = std::chrono::steady_clock::now();
    volley.game.Frames(4);
    auto t1 = std::chrono::steady_clock::now();
    // The draw as SoftwareRenderer::Render(scene) does it, with the draw list's part timed.
    BuildDrawList(&volley.game.scene(), width, height, &list);
    auto t2 = std::chrono::steady_clock::now();
    volley.renderer.Render(list);
    auto t3 = std::chrono::steady_clock::now();
    updateSeconds += std::chrono::duration<double>(t1 - t0).count();
    listSeconds += std::chrono::duration<double>(t2 - t1).count();
    drawSeconds += std::chrono::duration<double>(t3 - t1).count();
  }
  state.counters["update_ms"] = benchmark::Counter(updateSeconds * 1e3 / frame);
  // draw_ms is the whole draw; list_ms its first part, building the draw list.
  state.counters["draw_ms"] = benchmark::Counter(drawSeconds * 1e3 / frame);
  state.counters["list_ms"] = benchmark::Counter(listSeconds * 1e3 / frame);
}

// Building the draw list alone, again and again over one frame of N balls in flight at
// 540 x 960 (the list does not depend on the surface's size beyond its scale): the renderers'
// Draw, the splicing of the threads' lists and the sort. It takes as many threads as the
// process may use, like BM_FastForwardFrame's list_ms.
void BM_BuildDrawList(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  Volley volley(n, 0, 540, 960);
  volley.game.Frames(4);
  DrawList list;
  for (auto _ : state) {
    BuildDrawList(&volley.game.scene(), 540, 960, &list);
    benchmark::DoNotOptimize(list.items.data());
  }
  CountItems(state, list);
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
}

// The painting alone of BM_FastForwardFrame's draws: the draw lists of the four and eight game
// frames after a restart, made once, then painted in turn. Without the game frames and the list
// building around it, a change to the painter shows above the noise of a shared machine.
void BM_FastForwardPaint(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  int width = static_cast<int>(state.range(1)), height = width * 16 / 9;
  Volley volley(n, 0, width, height);
  std::vector<DrawList> lists(2);
  volley.Restart();
  for (DrawList& list : lists) {
    volley.game.Frames(4);
    BuildDrawList(&volley.game.scene(), width, height, &list);
  }
  size_t frame = 0;
  for (auto _ : state) volley.renderer.Render(lists[frame++ % lists.size()]);
}

// The frame as the game draws it (on up to 8 threads), and SDL's software renderer drawing the
// same items.
void BM_MainSceneFrame(benchmark::State& state) {
  MainSceneFrame(state, 0);
}
void BM_BareFrame(benchmark::State& state) {
  BareFrame<bench::BarePainter>(state);
}
// Both on one thread with the game's raster routines: the game's own overhead over them.
void BM_MainSceneFrameOneThread(benchmark::State& state) {
  MainSceneFrame(state, 1);
}
void BM_BareRasterFrame(benchmark::State& state) {
  BareFrame<bench::BareRasterPainter>(state);
}

BENCHMARK(BM_MainSceneFrame)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(2 * kWindow)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFrame)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(2 * kWindow)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainSceneFrameOneThread)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(2 * kWindow)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRasterFrame)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(2 * kWindow)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildDrawList)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastForwardFrame)
    ->ArgsProduct({{100, 500, 1000, 2000, 5000}, {540, 1080}})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastForwardPaint)
    ->ArgsProduct({{2000, 5000}, {540, 1080}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kubrelo
