// Skeleton parts on screen: placed by the pose, in part order, glows added, turned parts as
// turned pictures; a SkeletonRenderer sets the layer, a bare animation still shows.
#include "engine/render/skeleton_renderer.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/render/software_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "render_fixture.h"

namespace kubrelo {
namespace {

bool Near(Color a, Color b, float tolerance = 0.03f) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

PicturePtr Plain(const char* name, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px;
  for (int i = 0; i < 16; ++i) px.insert(px.end(), {r, g, b, 255});
  return Picture::FromPixels(name, 4, 4, px);
}

class SkeletonRendererTest : public RenderFixture {
 protected:
  void SetUp() override {
    rt.resources().Add<Picture>("Test/red", Plain("red", 255, 0, 0));
    rt.resources().Add<Picture>("Test/blue", Plain("blue", 0, 0, 255));
    auto data = std::make_shared<SkeletonData>();
    // A red body 2 x 0.5 units; a blue glow of 1 x 1, added at half strength, on top of it.
    data->parts.push_back(SkeletonPart{.name = "body", .picture = "Test/red", .size = {2, 0.5f}});
    data->parts.push_back(SkeletonPart{.name = "glow",
                                       .picture = "Test/blue",
                                       .size = {1, 1},
                                       .additive = true,
                                       .tint = {1, 1, 1, 0.5f}});
    data->parts.push_back(SkeletonPart{.name = "bone"});
    skeleton = data;
  }
  std::shared_ptr<SkeletonData> skeleton;
  SoftwareRenderer r{108, 192};  // 18 pixels per unit, the origin at (54, 96)
  const Color kBackground = Camera{}.backgroundColor;
};

TEST_F(SkeletonRendererTest, PartsDrawWhereThePosePutsThemAndGlowsAdd) {
  Load([this](Scene& s) {
    Object& ball = s.CreateObject("Ball");
    ball.SetPosition({1, 2, 0});
    ball.AddComponent<SkeletonAnimation>(skeleton);
  });
  r.Render(&scene());
  int cx = 54 + 18, cy = 96 + 36;
  EXPECT_TRUE(Near(r.PixelAt(cx, cy), {1, 0, 0.5f, 1}));    // body and glow
  EXPECT_TRUE(Near(r.PixelAt(cx + 14, cy), {1, 0, 0, 1}));  // body only
  EXPECT_TRUE(Near(r.PixelAt(cx, cy + 7),
                   {kBackground.r, kBackground.g, kBackground.b + 0.5f, 1}));  // glow only
  EXPECT_TRUE(Near(r.PixelAt(cx, cy + 12), kBackground));
  EXPECT_EQ(r.drawList().items.size(), 2u);  // the bone draws nothing
}

TEST_F(SkeletonRendererTest, TurnedAndMirroredObjectsTurnTheirParts) {
  Load([this](Scene& s) {
    Object& ball = s.CreateObject("Ball");
    ball.SetRotation(90);
    ball.SetLocalScale({-1, 1, 1});
    ball.AddComponent<SkeletonAnimation>(skeleton);
  });
  r.Render(&scene());
  EXPECT_TRUE(Near(r.PixelAt(54, 96 + 14), {1, 0, 0, 1}));  // the body now runs up
  EXPECT_TRUE(Near(r.PixelAt(54 + 14, 96), kBackground));
  ASSERT_EQ(r.drawList().items[0].kind, DrawItem::Kind::Quad);
  EXPECT_TRUE(r.drawList().items[0].flipX);
}

TEST_F(SkeletonRendererTest, ASkeletonRendererSetsTheLayerAndTint) {
  Load([this](Scene& s) {
    Object& cover = s.CreateObject("Cover");
    auto& sprite = cover.AddComponent<SpriteRenderer>();
    sprite.size = {4, 4};
    sprite.color = {0, 1, 0, 1};
    sprite.sortingOrder = 5;
    Object& ball = s.CreateObject("Ball");
    ball.AddComponent<SkeletonAnimation>(skeleton);
  });
  r.Render(&scene());
  EXPECT_TRUE(Near(r.PixelAt(54 + 14, 96), {0, 1, 0, 1}));  // the cover hides the ball
  auto& renderer = scene().Find("Ball")->AddComponent<SkeletonRenderer>();
  renderer.sortingLayerName = "Foreground";
  renderer.color = {1, 1, 1, 0.5f};
  r.Render(&scene());
  EXPECT_TRUE(Near(r.PixelAt(54 + 14, 96), {0.5f, 0.5f, 0, 1}));  // half red over green
}

}  // namespace
}  // namespace kubrelo
