// A runtime with a scene built by the test, for drawing tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"

namespace kubrelo {

class RenderFixture : public ::testing::Test {
 protected:
  RenderFixture() { rt.log().SetEchoToStderr(false); }

  /// Loads a scene with a main camera at the origin; build adds the rest.
  void Load(std::function<void(Scene&)> build) {
    rt.RegisterScene("Test", [build](Scene& s) {
      s.CreateObject("Main Camera").AddComponent<Camera>();
      build(s);
    });
    rt.LoadScene("Test");
  }
  Scene& scene() { return *rt.activeScene(); }
  void Frame() { rt.RunFrame(1.0f / 60, 1.0f / 60); }
  DrawList Build(int w = 1080, int h = 1920) {
    DrawList list;
    BuildDrawList(&scene(), w, h, &list);
    return list;
  }

  Runtime rt{1};
};

}  // namespace kubrelo
