// The headless screenshot: the active scene as a PNG file of the asked size, and a failure with
// its reason for a folder that does not exist or a size of nothing.
#include "app/screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/picture_loader.h"
#include "engine/render/sprite_renderer.h"

namespace kubrelo {
namespace {

namespace fs = std::filesystem;

TEST(ScreenshotTest, TheScreenshotIsAPngOfTheAskedSize) {
  fs::path dir = fs::temp_directory_path() / ("kubrelo_screenshot_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  Runtime rt;
  rt.log().SetEchoToStderr(false);
  rt.RegisterScene("Test", [](Scene& s) {
    s.CreateObject("Main Camera").AddComponent<Camera>();
    s.CreateObject("white").AddComponent<SpriteRenderer>().size = {20, 20};
  });
  rt.LoadScene("Test");

  fs::path file = dir / "shot.png";
  Result<void> saved = SaveScreenshot(rt, file.string(), 90, 160);
  ASSERT_TRUE(saved) << saved.error();
  int w = 0, h = 0;
  ASSERT_TRUE(ReadPngSize(file.string(), &w, &h));
  EXPECT_EQ(w, 90);
  EXPECT_EQ(h, 160);
  Result<void> nowhere = SaveScreenshot(rt, (dir / "no" / "such" / "dir.png").string(), 90, 160);
  EXPECT_FALSE(nowhere);
  EXPECT_FALSE(nowhere.error().empty());
  EXPECT_FALSE(SaveScreenshot(rt, file.string(), 0, 160));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kubrelo
