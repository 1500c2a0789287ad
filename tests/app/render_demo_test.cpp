// The runtime's own demo scene answers to the widget names its header lists, through the same
// script calls as the headless runner's input.
#include "app/render_demo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/widget_scripting.h"

namespace kubrelo {
namespace {

TEST(RenderDemoTest, TheDemoSceneAnswersToItsNames) {
  Runtime rt;
  rt.log().SetEchoToStderr(false);
  Input& input = rt.Install(std::make_unique<Input>());
  rt.AddRuntimeSystem(&input);
  rt.Install(std::make_unique<Screen>(Screen{1080, 1920}));
  RegisterRenderDemo(rt);
  rt.LoadScene("RenderDemo");
  auto frame = [&rt] { rt.RunFrame(1.0f / 60, 1.0f / 60); };
  frame();
  Scene& scene = *rt.activeScene();
  if (Result<void> pressed = PressWidget(scene, "BurstButton"); !pressed) FAIL() << pressed.error();
  if (Result<void> pressed = PressWidget(scene, "LockedButton"); !pressed)
    FAIL() << pressed.error();
  if (Result<void> pressed = PressWidget(scene, "SkinToggle3"); !pressed) FAIL() << pressed.error();
  if (Result<void> set = SetWidget(scene, "NameField", "Ada"); !set) FAIL() << set.error();
  if (Result<void> set = SetWidget(scene, "SpeedSlider", "1"); !set) FAIL() << set.error();
  frame();
  nlohmann::json d = DumpWidgets(scene);
  EXPECT_EQ(d["BurstText"]["text"], "Bursts 1");  // the locked button added nothing
  EXPECT_EQ(d["SkinToggle1"]["isOn"], false);
  EXPECT_EQ(d["SkinToggle3"]["isOn"], true);
  EXPECT_EQ(d["NameText"]["text"], "Hello, Ada!");
  EXPECT_EQ(d["SpeedText"]["text"], "Speed Factor 2.0");
}

}  // namespace
}  // namespace kubrelo
