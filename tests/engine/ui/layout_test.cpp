// Layout: where a rectangle lands for its anchors, pivot, size, position and scale, on a screen
// canvas at several window sizes and on a world-space label; camera mapping at the same sizes.
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace kubrelo {
namespace {

struct Rect {
  float x, y, w, h;
};

void ExpectRect(const PixelRect& r, Rect e) {
  EXPECT_NEAR(r.x, e.x, 1e-3f);
  EXPECT_NEAR(r.y, e.y, 1e-3f);
  EXPECT_NEAR(r.width, e.w, 1e-3f);
  EXPECT_NEAR(r.height, e.h, 1e-3f);
}

class LayoutTest : public UiFixture {
 protected:
  PixelRect RectOf(const std::string& name) {
    DrawContext c = MakeDrawContext(&scene(), screen->width, screen->height);
    return ScreenRect(ComputeUiFrame(*scene().Find(name), c), c);
  }
};

TEST_F(LayoutTest, AnchorsPivotSizeAndScaleOnTheReferenceScreen) {
  Load([](Scene& s, Object& canvas) {
    // Centred, 200 x 100, moved right 50.
    Object& a = s.CreateObject("A", &canvas);
    UiRect(a).sizeDelta = {200, 100};
    UiRect(a).SetAnchoredPosition({50, 0});
    // Anchored at the top right corner by its own top right corner.
    Object& b = s.CreateObject("B", &canvas);
    RectTransform& rb = UiRect(b);
    rb.SetAnchor({1, 1});
    rb.pivot = {1, 1};
    rb.sizeDelta = {100, 40};
    rb.SetAnchoredPosition({-10, -20});
    // Stretched over its parent with margins.
    Object& c = s.CreateObject("C", &a);
    UiRect(c).Stretch(10, 20, 30, 40);
    // Half size by scale, about a pivot at its bottom left; the child scales along.
    Object& d = s.CreateObject("D", &canvas);
    RectTransform& rd = UiRect(d);
    rd.pivot = {0, 0};
    rd.sizeDelta = {100, 100};
    d.SetLocalScale({0.5f, 0.5f, 1});
    Object& e = s.CreateObject("E", &d);
    UiRect(e).sizeDelta = {40, 40};
    UiRect(e).SetAnchoredPosition({100, 0});
  });
  ExpectRect(RectOf("Canvas"), {0, 0, 1080, 1920});
  ExpectRect(RectOf("A"), {440 + 50, 910, 200, 100});
  ExpectRect(RectOf("B"), {1080 - 10 - 100, 1920 - 20 - 40, 100, 40});
  ExpectRect(RectOf("C"), {490 + 10, 910 + 20, 200 - 40, 100 - 60});
  ExpectRect(RectOf("D"), {540, 960, 50, 50});
  // E sits 100 of D's units right of D's centre: 50 screen pixels at half scale.
  ExpectRect(RectOf("E"), {540 + 25 + 50 - 10, 960 + 25 - 10, 20, 20});
}

TEST_F(LayoutTest, TheCanvasFollowsTheLetterboxedViewAtEveryWindowSize) {
  Load([](Scene& s, Object& canvas) {
    Object& corner = s.CreateObject("Corner", &canvas);
    RectTransform& r = UiRect(corner);
    r.SetAnchor({0, 0});
    r.pivot = {0, 0};
    r.sizeDelta = {108, 192};
  });
  struct Case {
    int w, h;
    Rect canvas, corner;
  };
  const Case cases[] = {
      {1080, 1920, {0, 0, 1080, 1920}, {0, 0, 108, 192}},
      {540, 960, {0, 0, 540, 960}, {0, 0, 54, 96}},
      {1000, 960, {230, 0, 540, 960}, {230, 0, 54, 96}},   // wide: bars left and right
      {540, 1200, {0, 120, 540, 960}, {0, 120, 54, 96}},   // tall: bars above and below
      {2160, 3840, {0, 0, 2160, 3840}, {0, 0, 216, 384}},  // a high-DPI drawable
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    *screen = {c.w, c.h};
    ExpectRect(RectOf("Canvas"), c.canvas);
    ExpectRect(RectOf("Corner"), c.corner);
    // The camera letterboxes the same way and maps world points into the same view.
    const Camera& cam = *Camera::Main(scene());
    PixelRect vp = cam.Viewport(c.w, c.h);
    ExpectRect(vp, c.canvas);
    Vec2 topRight = cam.WorldToScreen({3, cam.orthographicSize, 0}, c.w, c.h);
    EXPECT_NEAR(topRight.x, c.canvas.x + c.canvas.w, 1e-3f);
    EXPECT_NEAR(topRight.y, c.canvas.y + c.canvas.h, 1e-3f);
    Vec3 back = cam.ScreenToWorld(topRight, c.w, c.h);
    EXPECT_NEAR(back.x, 3, 1e-4f);
    EXPECT_NEAR(back.y, cam.orthographicSize, 1e-4f);
  }
}

TEST_F(LayoutTest, ALabelOutsideAnyCanvasSitsInTheWorld) {
  Load([](Scene& s, Object&) {
    Object& block = s.CreateObject("Block");
    block.SetPosition({1.5f, 2.0f, 0});
    Object& label = s.CreateObject("Label", &block);
    label.SetLocalScale({0.01f, 0.01f, 1});
    UiRect(label).sizeDelta = {100, 50};
    label.AddComponent<Text>().fontSize = 40;
  });
  // 180 pixels per unit on the reference screen; the camera looks at the origin.
  float ppu = 1920 / (2 * Camera{}.orthographicSize);
  ExpectRect(RectOf("Label"),
             {540 + (1.5f - 0.5f) * ppu, 960 + (2.0f - 0.25f) * ppu, ppu, 0.5f * ppu});
  DrawContext c = MakeDrawContext(&scene(), 1080, 1920);
  EXPECT_NEAR(PixelScale(ComputeUiFrame(*scene().Find("Label"), c), c) * 40, 0.4f * ppu, 1e-3f);
}

}  // namespace
}  // namespace kubrelo
