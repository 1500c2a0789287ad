// Pointer enter and exit on colliders, from the pointer's world position each frame.
#include "engine/ui/pointer_hover.h"

#include <gtest/gtest.h>

#include <memory>

#include "../physics/physics_fixture.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace kubrelo::testing {
namespace {

class PointerTest : public PhysicsTest {
 protected:
  // The base SetUp runs first, then Input is both installed and added as a runtime system. At 540
  // x 800 the 9:16 view is 800 * 9 / 16 = 450 pixels wide, with a bar of 45 on each side, so a
  // mapping that ignored the bars would miss its target.
  void SetUp() override {
    PhysicsTest::SetUp();
    input = &rt.Install(std::make_unique<Input>());
    rt.AddRuntimeSystem(input);
    screen = &rt.Install(std::make_unique<Screen>());
    screen->width = 540;  // a wider window than 9:16: the view is letterboxed
    screen->height = 800;
  }
  // The builder is copied into the scene's own builder and runs after the camera is made. The
  // result of GetSystem is dropped: the call is there for its effect on the scene.
  void LoadWithCamera(std::function<void(Scene&)> builder) {
    Load([builder](Scene& s) {
      s.CreateObject("Main Camera").AddComponent<Camera>();
      builder(s);
      s.GetSystem<PointerHover>();
    });
  }
  /// The screen pixel of a world point.
  Vec2 At(Vec2 world) {
    // Needs a loaded scene with a main camera, so tests call it only after LoadWithCamera.
    return Camera::Main(scene())->WorldToScreen(world, screen->width, screen->height);
  }

  Input* input = nullptr;
  Screen* screen = nullptr;
};

TEST_F(PointerTest, EnterOnceWhenThePointerComesOverAColliderAndExitOnceWhenItLeaves) {
  Recorder* button = nullptr;
  Recorder* other = nullptr;
  LoadWithCamera([&](Scene& s) {
    // Sizes are full widths: this wall covers x from -0.5 to 0.5 and y from -2.5 to -1.5, so both
    // of the first two pointer positions lie inside it.
    button = &MakeWall(s, "Button", {0, -2}, {1, 1}).AddComponent<Recorder>();
    other = &MakeWall(s, "Other", {2, 2}, {1, 1}).AddComponent<Recorder>();
  });
  input->QueueMouseMove(At({0.2f, -2.1f}));
  Frames(1);
  EXPECT_EQ(button->mouseEnters, 1);
  input->QueueMouseMove(At({-0.3f, -1.8f}));  // still over it
  // One move and three frames: a pointer that rests on a collider must not enter it again.
  Frames(3);
  EXPECT_EQ(button->mouseEnters, 1);
  EXPECT_EQ(button->mouseExits, 0);
  input->QueueMouseMove(At({2, 2}));  // straight onto the other one
  Frames(1);
  EXPECT_EQ(button->mouseExits, 1);
  EXPECT_EQ(other->mouseEnters, 1);
  input->QueueMouseMove(At({0, 4}));
  Frames(1);
  EXPECT_EQ(other->mouseExits, 1);
  EXPECT_EQ(button->mouseEnters, 1);
}

TEST_F(PointerTest, ATouchDrivesThePointerToo) {
  Recorder* button = nullptr;
  LoadWithCamera([&](Scene& s) {
    button = &MakeWall(s, "Button", {0, -2}, {1, 1}).AddComponent<Recorder>();
  });
  input->QueueTouch(0, TouchPhase::Began, At({0, -2}));
  Frames(1);
  EXPECT_EQ(button->mouseEnters, 1);
  // The finger is still down here; leaving the collider is enough for the exit.
  input->QueueTouch(0, TouchPhase::Moved, At({0, 3}));
  Frames(1);
  EXPECT_EQ(button->mouseExits, 1);
}

TEST_F(PointerTest, TheColliderNearestTheCameraTakesThePointer) {
  Recorder* back = nullptr;
  Recorder* front = nullptr;
  LoadWithCamera([&](Scene& s) {
    back = &MakeWall(s, "Back", {0, 0}, {2, 2}).AddComponent<Recorder>();
    Object& f = MakeWall(s, "Front", {0, 0}, {1, 1});
    // The smaller z is nearer the camera. The front wall is made second here, while in the next
    // test the nearer one is made first, so creation order cannot be what decides.
    f.SetPosition({0, 0, -1});
    front = &f.AddComponent<Recorder>();
  });
  input->QueueMouseMove(At({0, 0}));
  Frames(1);
  EXPECT_EQ(front->mouseEnters, 1);
  EXPECT_EQ(back->mouseEnters, 0);
  input->QueueMouseMove(At({0.8f, 0}));  // off the front one, still on the back one
  Frames(1);
  EXPECT_EQ(front->mouseExits, 1);
  EXPECT_EQ(back->mouseEnters, 1);
}

// The second wall lies behind the first at z 1, with both under the pointer, so it takes over once
// the first stops counting.
TEST_F(PointerTest, RemovedOrDisabledColliderUnderThePointer) {
  Object* button = nullptr;
  Object* other = nullptr;
  LoadWithCamera([&](Scene& s) {
    button = &MakeWall(s, "Button", {0, 0}, {1, 1});
    button->AddComponent<Recorder>();
    other = &MakeWall(s, "Other", {0, 0}, {0.5f, 0.5f});
    other->SetPosition({0, 0, 1});
    other->AddComponent<Recorder>();
  });
  input->QueueMouseMove(At({0, 0}));
  Frames(1);
  ASSERT_EQ(button->GetComponent<Recorder>()->mouseEnters, 1);
  // No input is queued after this: the change must be noticed from the resting pointer alone.
  button->GetComponent<Collider2D>()->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(button->GetComponent<Recorder>()->mouseExits, 1);
  EXPECT_EQ(other->GetComponent<Recorder>()->mouseEnters, 1);
  // The object is destroyed while the pointer is over it. From here on it is looked up by name,
  // because the pointer to it no longer holds.
  scene().Destroy(other);
  Frames(2);  // gone: nothing to tell, nothing crashes
  EXPECT_EQ(scene().Find("Other"), nullptr);
}

TEST_F(PointerTest, NoCameraNoHover) {
  Recorder* button = nullptr;
  Load([&](Scene& s) {
    button = &MakeWall(s, "Button", {0, 0}, {20, 20}).AddComponent<Recorder>();
    s.GetSystem<PointerHover>();
  });
  // The middle of the 540 x 800 window, given in pixels because At needs a camera.
  input->QueueMouseMove({270, 400});
  Frames(2);
  EXPECT_EQ(button->mouseEnters, 0);
}

}  // namespace
}  // namespace kubrelo::testing
