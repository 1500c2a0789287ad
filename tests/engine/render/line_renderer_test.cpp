// Lines: points, texture coordinates and the scroll of the texture offset, the band's geometry
// with the texture repeating at whole u, and the pattern moving on screen as the offset scrolls.
#include <algorithm>
#include <cmath>

#include "engine/render/line_renderer.h"
#include "engine/render/software_renderer.h"
#include "engine/render/strip.h"
#include "render_fixture.h"

namespace kubrelo {
namespace {

class LineRendererTest : public RenderFixture {
 protected:
  void SetUp() override {
    Load([this](Scene& s) { line = &s.CreateObject("Line").AddComponent<LineRenderer>(); });
  }
  LineRenderer* line = nullptr;
};

TEST_F(LineRendererTest, PointsGrowAndShrinkAndOutOfRangeIsIgnored) {
  line->SetPositionCount(2);
  line->SetPosition(0, {1, 2, 0});
  line->SetPosition(1, {3, 4, 0});
  line->SetPosition(5, {9, 9, 9});
  EXPECT_EQ(line->GetPosition(5), Vec3{});
  line->SetPositionCount(3);
  EXPECT_EQ(line->GetPosition(1), (Vec3{3, 4, 0}));
  EXPECT_EQ(line->GetPosition(2), Vec3{});
  line->SetPositionCount(0);
  EXPECT_EQ(line->positionCount(), 0);
  EXPECT_TRUE(Build().items.empty());  // no points, nothing drawn
}

TEST_F(LineRendererTest, TheOffsetScrollsTheTextureAlongTheLine) {
  line->SetPositions({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}});
  line->textureMode = LineTextureMode::Tile;
  line->material.mainTextureScale = {2, 1};
  EXPECT_EQ(line->TextureCoordinates(), (std::vector<float>{0, 4, 6}));
  // The guide's scroll: -0.1 per drag, never reset, the vertical offset untouched.
  for (int i = 0; i < 5; ++i) line->material.mainTextureOffset.x += -0.1f;
  std::vector<float> u = line->TextureCoordinates();
  EXPECT_NEAR(u[0], -0.5f, 1e-5f);
  EXPECT_NEAR(u[2], 5.5f, 1e-5f);
  EXPECT_EQ(line->material.mainTextureOffset.y, 0);

  line->textureMode = LineTextureMode::Stretch;
  line->material.mainTextureOffset = {};
  line->material.mainTextureScale = {1, 1};
  u = line->TextureCoordinates();
  EXPECT_NEAR(u[1], 2.0f / 3, 1e-5f);
  EXPECT_NEAR(u[2], 1.0f, 1e-5f);
}

TEST(StripTest, TheTextureRepeatsAtWholeNumbersOfU) {
  DrawList list;
  DrawItem& mesh = list.Add(DrawItem::Kind::Mesh, {});
  // 100 pixels long, u from -0.25 to 2.25: tiles cut at u = 0, 1 and 2.
  AppendStrip(list, mesh, {{{0, 0}, 10, {}, -0.25f}, {{100, 0}, 10, {}, 2.25f}}, true);
  ASSERT_EQ(mesh.vertexCount, 4u * 4);
  std::vector<float> xs;
  for (size_t q = 0; q < 4; ++q) {
    const DrawVertex& start = list.vertices[mesh.firstVertex + q * 4];
    const DrawVertex& end = list.vertices[mesh.firstVertex + q * 4 + 1];
    xs.push_back(start.position.x);
    EXPECT_GE(start.uv.x, 0.0f);
    EXPECT_LE(end.uv.x, 1.0f);
    EXPECT_LT(start.uv.x, end.uv.x);
  }
  EXPECT_EQ(xs, (std::vector<float>{0, 10, 50, 90}));
  // Both edges of the band are half the width from the line.
  EXPECT_FLOAT_EQ(list.vertices[mesh.firstVertex].position.y, 5);
  EXPECT_FLOAT_EQ(list.vertices[mesh.firstVertex + 3].position.y, -5);
}

TEST_F(LineRendererTest, ScrollingByHalfATileSwapsThePatternOnScreen) {
  // A texture half red, half blue, one tile per world unit along a horizontal line.
  std::vector<uint8_t> px;
  for (int x = 0; x < 8; ++x) {
    bool red = x < 4;
    px.insert(px.end(),
              {static_cast<uint8_t>(red ? 255 : 0), 0, static_cast<uint8_t>(red ? 0 : 255), 255});
  }
  line->material.mainTexture = Picture::FromPixels("halves", 8, 1, px);
  line->textureMode = LineTextureMode::Tile;
  line->startWidth = line->endWidth = 0.5f;
  line->SetPositions({{-2, 0, 0}, {2, 0, 0}});

  SoftwareRenderer r(108, 192);
  ASSERT_TRUE(r.ok()) << r.error();
  // 18 pixels per unit: the first tile covers x 18..36 of the surface; a quarter tile in is red.
  int x = 18 + 18 / 4, y = 96;
  r.Render(&scene());
  Color before = r.PixelAt(x, y);
  line->material.mainTextureOffset.x += 0.5f;
  r.Render(&scene());
  Color after = r.PixelAt(x, y);
  EXPECT_GT(before.r, 0.8f);
  EXPECT_LT(before.b, 0.2f);
  EXPECT_GT(after.b, 0.8f);
  EXPECT_LT(after.r, 0.2f);
}

TEST(StripTest, LeavesOutOnlyThePointsTheBandPassesAnyway) {
  // Five points 10 pixels apart along x, tapering and fading evenly; one case bends each.
  auto along = [](auto change) {
    std::vector<StripPoint> points;
    for (int i = 0; i < 5; ++i)
      points.push_back({{10.0f * i, 0}, 2.0f + i, {1, 0.5f, 0, 0.2f * i}, 0});
    change(points);
    return points;
  };
  struct Case {
    const char* what;
    std::vector<StripPoint> points;
    std::vector<float> keptX;
  };
  const Case cases[] = {
      {"a straight, even band keeps its ends", along([](auto&) {}), {0, 40}},
      // A band that skipped a neighbour of the bend would miss it by half a pixel.
      {"a bend a pixel aside stays, and so do its neighbours",
       along([](auto& p) { p[2].position.y = 1; }),
       {0, 10, 20, 30, 40}},
      {"a fifth of a pixel aside is within a quarter",
       along([](auto& p) { p[2].position.y = 0.2f; }),
       {0, 40}},
      {"a width out of the taper stays", along([](auto& p) { p[3].width = 8; }), {0, 20, 30, 40}},
      {"a colour a step off stays",
       along([](auto& p) { p[1].color.g += 1.0f / 255; }),
       {0, 10, 30, 40}},
      {"a point back along the way stays",
       along([](auto& p) { p[1].position.x = -5; }),
       {0, -5, 20, 40}},
  };
  for (const Case& c : cases) {
    std::vector<StripPoint> points = c.points;
    KeepBends(points, 0.25f);
    std::vector<float> xs;
    for (const StripPoint& p : points) xs.push_back(p.position.x);
    EXPECT_EQ(xs, c.keptX) << c.what;
  }
  // A long straight band is cut every few points, so that trying a piece stays cheap.
  std::vector<StripPoint> longBand;
  for (int i = 0; i < 10; ++i) longBand.push_back({{10.0f * i, 0}, 4, {1, 1, 1, 1}, 0});
  KeepBends(longBand, 0.25f);
  ASSERT_EQ(longBand.size(), 3u);
  EXPECT_EQ(longBand[1].position.x, 60);
  // Without a tolerance every point stays, and a straight trail is one quad with one.
  DrawList list;
  DrawItem& every = list.Add(DrawItem::Kind::Mesh, {});
  AppendStrip(list, every, along([](auto&) {}), false);
  EXPECT_EQ(every.vertexCount, 4u * 4);
  DrawItem& merged = list.Add(DrawItem::Kind::Mesh, {});
  AppendStrip(list, merged, along([](auto&) {}), false, 0.25f);
  EXPECT_EQ(merged.vertexCount, 4u);
}

TEST(StripTest, APointWithinAThousandthOfAPixelOfTheOneBeforeIsMergedIntoIt) {
  // Offsets at the edge of the distance: a few steps of a float short of it along x, and a
  // little aside, so that the square of the distance runs across its edge in the finest steps.
  // Merged exactly when the distance, as a length, is below a thousandth.
  std::vector<Vec2> offsets;
  float x = 1e-3f;
  for (int i = 0; i < 3; ++i) {
    x = std::nextafter(x, 0.0f);
    for (int j = 0; j < 60; ++j) offsets.push_back({x, 2e-8f * static_cast<float>(j)});
  }
  int merged = 0;
  for (Vec2 offset : offsets) {
    // From the origin, where the offset is the points' difference to the last bit.
    std::vector<StripPoint> points{{{0, 0}, 2, {}, 0}, {offset, 2, {}, 0}, {{10, 0}, 2, {}, 0}};
    DrawList list;
    DrawItem& mesh = list.Add(DrawItem::Kind::Mesh, {});
    AppendStrip(list, mesh, points, false);
    bool below = (points[1].position - points[0].position).Length() < 1e-3f;
    EXPECT_EQ(mesh.vertexCount, below ? 4u : 8u) << offset.x << ", " << offset.y;
    merged += below ? 1 : 0;
  }
  EXPECT_GT(merged, 0);
  EXPECT_LT(merged, static_cast<int>(offsets.size()));
}

// The points a band keeps, found by trying each piece's points one by one as the band's
// contract says: the yardstick for KeepBends, which tries them several at a time.
std::vector<StripPoint> KeptOneByOne(const std::vector<StripPoint>& points, float tolerance) {
  auto passes = [&](const StripPoint& a, const StripPoint& b, const StripPoint& p) {
    Vec2 d = b.position - a.position;
    float t = Dot(p.position - a.position, d) * (1 / Dot(d, d));
    Vec2 off = p.position - a.position - d * t;
    auto near = [&](float value, float start, float end, float within) {
      return std::abs(value - (start + (end - start) * t)) <= within;
    };
    constexpr float kHalfStep = 0.5f / 255;
    return t > 0 && t < 1 && Dot(off, off) <= tolerance * tolerance &&
           near(p.width, a.width, b.width, tolerance) &&
           near(p.color.r, a.color.r, b.color.r, kHalfStep) &&
           near(p.color.g, a.color.g, b.color.g, kHalfStep) &&
           near(p.color.b, a.color.b, b.color.b, kHalfStep) &&
           near(p.color.a, a.color.a, b.color.a, kHalfStep);
  };
  auto reaches = [&](size_t from, size_t end) {
    if (end - from > 6) return false;
    Vec2 d = points[end].position - points[from].position;
    if (!(Dot(d, d) > 0)) return false;
    for (size_t k = from + 1; k < end; ++k)
      if (!passes(points[from], points[end], points[k])) return false;
    return true;
  };
  std::vector<StripPoint> kept{points.front()};
  size_t from = 0;
  for (size_t end = 2; end < points.size(); ++end) {
    if (reaches(from, end)) continue;
    from = end - 1;
    kept.push_back(points[from]);
  }
  kept.push_back(points.back());
  return kept;
}

TEST(StripTest, KeepsThePointsThatTryingEachPointOfAPieceAloneKeeps) {
  // Trails as balls leave them: straight runs of evenly spaced points that bounce now and then,
  // even, linear or not quite linear tapers, a fade, and now and then one point a little aside.
  uint32_t seed = 12345;
  auto uniform = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int trail = 0; trail < 300; ++trail) {
    std::vector<StripPoint> points;
    const int n = 3 + trail % 22;
    Vec2 at{uniform() * 500, uniform() * 900}, step{uniform() * 40 - 20, uniform() * 40 - 20};
    const float bend = 0.6f * static_cast<float>(trail % 3) / 2;
    for (int i = 0; i < n; ++i) {
      if (uniform() < 0.1f) step = {step.y, -step.x};  // a bounce
      at += step;
      float along = static_cast<float>(i) / static_cast<float>(n - 1);
      float aside = uniform() < 0.15f ? uniform() * 0.6f : 0.0f;
      points.push_back({{at.x + aside, at.y},
                        trail % 4 == 0 ? 6 : 19 * along * (1 - bend * (1 - along)),
                        {0.9f, 0.4f, 0.2f, trail % 5 == 0 ? 0.7f : 0.7f * along},
                        0});
    }
    std::vector<StripPoint> kept = points;
    KeepBends(kept, 0.25f);
    std::vector<StripPoint> expected = KeptOneByOne(points, 0.25f);
    ASSERT_EQ(kept.size(), expected.size()) << "trail " << trail;
    for (size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(kept[i].position, expected[i].position) << "trail " << trail << ", point " << i;
      EXPECT_EQ(kept[i].width, expected[i].width) << "trail " << trail << ", point " << i;
    }
  }
}

}  // namespace
}  // namespace kubrelo
