// The main camera: letterboxing for any window size, and screen <-> world conversion, as the
// pointer and the headless input script use them.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace kubrelo {
namespace {

TEST(CameraTest, TheViewIsLetterboxedForAnyWindow) {
  struct Case {
    int w, h;
    PixelRect expected;
  };
  const Case cases[] = {
      {1080, 1920, {0, 0, 1080, 1920}},  // exactly 9:16
      {540, 960, {0, 0, 540, 960}},
      {1920, 1080, {656.25f, 0, 607.5f, 1080}},        // landscape: bars left and right
      {900, 1000, {168.75f, 0, 562.5f, 1000}},         // a little wider than 9:16
      {1000, 3000, {0, 611.1111f, 1000, 1777.7778f}},  // taller: bars above and below
      {0, 1920, {0, 0, 0, 0}},
      {-5, 100, {0, 0, 0, 0}},
  };
  Camera camera;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    PixelRect vp = camera.Viewport(c.w, c.h);
    EXPECT_NEAR(vp.x, c.expected.x, 1e-2f);
    EXPECT_NEAR(vp.y, c.expected.y, 1e-2f);
    EXPECT_NEAR(vp.width, c.expected.width, 1e-2f);
    EXPECT_NEAR(vp.height, c.expected.height, 1e-2f);
    if (vp.width > 0) {
      EXPECT_NEAR(vp.width / vp.height, 9.0f / 16.0f, 1e-5f);
    }
  }
}

TEST(CameraTest, ScreenAndWorldConvertBothWaysAroundTheCameraPosition) {
  Runtime rt;
  rt.log().SetEchoToStderr(false);
  Camera* camera = nullptr;
  rt.RegisterScene("S", [&](Scene& s) {
    Object& o = s.CreateObject("Main Camera");
    o.SetPosition({1, -2, -10});
    camera = &o.AddComponent<Camera>();
  });
  rt.LoadScene("S");
  for (auto [w, h] : {std::pair{1080, 1920}, {540, 800}, {1920, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    PixelRect vp = camera->Viewport(w, h);
    // The view is 6 x 10.667 world units around the camera: its corners are the viewport's.
    Vec3 bottomLeft = camera->ScreenToWorld({vp.x, vp.y}, w, h);
    EXPECT_NEAR(bottomLeft.x, 1 - 3, 1e-4f);
    EXPECT_NEAR(bottomLeft.y, -2 - 16.0f / 3, 1e-4f);
    EXPECT_EQ(bottomLeft.z, 0);
    Vec3 topRight = camera->ScreenToWorld({vp.x + vp.width, vp.y + vp.height}, w, h);
    EXPECT_NEAR(topRight.x, 1 + 3, 1e-4f);
    EXPECT_NEAR(topRight.y, -2 + 16.0f / 3, 1e-4f);
    EXPECT_NEAR(camera->PixelsPerUnit(w, h), vp.height / (32.0f / 3), 1e-4f);
    for (Vec2 world : {Vec2{0, -4.65f}, Vec2{2.5f, 3.75f}, Vec2{-3, 4}}) {
      Vec2 screen = camera->WorldToScreen(world, w, h);
      Vec3 back = camera->ScreenToWorld(screen, w, h);
      EXPECT_NEAR(back.x, world.x, 1e-4f);
      EXPECT_NEAR(back.y, world.y, 1e-4f);
    }
  }
  // A screen of no size maps everything to the origin rather than dividing by zero.
  EXPECT_EQ(camera->ScreenToWorld({10, 10}, 0, 0), Vec3{});
}

TEST(CameraTest, TheMainCameraIsTheFirstMadeThatStillExists) {
  Runtime rt;
  rt.log().SetEchoToStderr(false);
  rt.RegisterScene("S", [](Scene& s) {
    s.CreateObject("First").AddComponent<Camera>();
    s.CreateObject("Second").AddComponent<Camera>();
  });
  rt.LoadScene("S");
  Scene& scene = *rt.activeScene();
  EXPECT_EQ(&Camera::Main(scene)->object(), scene.Find("First"));
  scene.Destroy(scene.Find("First"));
  rt.RunFrame(1 / 60.f, 1 / 60.f);
  EXPECT_EQ(&Camera::Main(scene)->object(), scene.Find("Second"));
  scene.Destroy(scene.Find("Second"));
  rt.RunFrame(1 / 60.f, 1 / 60.f);
  EXPECT_EQ(Camera::Main(scene), nullptr);
}

}  // namespace
}  // namespace kubrelo
