// A runtime with input and a 1080 x 1920 screen, a scene built by the test, and helpers to press
// widgets the way a player does: input events at the widget's place on screen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace kubrelo {

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    rt.log().SetEchoToStderr(false);
    input = &rt.Install(std::make_unique<Input>());
    rt.AddRuntimeSystem(input);
    screen = &rt.Install(std::make_unique<Screen>(Screen{1080, 1920}));
  }

  /// Loads a scene with a camera and a screen canvas; build adds to the canvas.
  void Load(std::function<void(Scene&, Object& canvas)> build) {
    rt.RegisterScene("Test", [build](Scene& s) {
      s.CreateObject("Main Camera").AddComponent<Camera>();
      Object& canvas = s.CreateObject("Canvas");
      canvas.AddComponent<Canvas>();
      build(s, canvas);
    });
    rt.LoadScene("Test");
  }
  Scene& scene() { return *rt.activeScene(); }
  void Frame() { rt.RunFrame(1.0f / 60, 1.0f / 60); }

  /// A UI object with an image (so that it catches the pointer) at a place of the canvas.
  static Object& Box(Scene& s, const std::string& name, Object& parent, Vec2 position, Vec2 size) {
    Object& o = s.CreateObject(name, &parent);
    RectTransform& r = UiRect(o);
    r.sizeDelta = size;
    r.SetAnchoredPosition(position);
    o.AddComponent<Image>();
    return o;
  }

  /// The screen position of an object's rectangle centre.
  Vec2 CenterOf(const Object& o) {
    DrawContext c = MakeDrawContext(&scene(), screen->width, screen->height);
    PixelRect r = ScreenRect(ComputeUiFrame(o, c), c);
    return {r.x + r.width / 2, r.y + r.height / 2};
  }

  /// A tap with the mouse: down in one frame, up in the next.
  void Tap(Vec2 at) {
    input->QueueMouseButton(true, at);
    Frame();
    input->QueueMouseButton(false, at);
    Frame();
  }

  Runtime rt{1};
  Input* input = nullptr;
  Screen* screen = nullptr;
};

}  // namespace kubrelo
