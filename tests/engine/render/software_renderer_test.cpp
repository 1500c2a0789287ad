// The offscreen renderer, pixel by pixel: sprites where the camera puts them, turned and tinted,
// letterbox bars, text with the game's font and pictures from PNG files.
#include "engine/render/software_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/render/font.h"
#include "engine/render/picture_loader.h"
#include "engine/render/raster_painter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "render_fixture.h"

namespace kubrelo {
namespace {

namespace fs = std::filesystem;

bool Near(Color a, Color b, float tolerance = 0.02f) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

class SoftwareRendererTest : public RenderFixture {
 protected:
  // 9 x 16 pixels per 0.5 world units: the 1080 x 1920 view at a tenth.
  SoftwareRenderer r{108, 192};
  const Color kBackground = Camera{}.backgroundColor;
};

TEST_F(SoftwareRendererTest, SpritesLandWhereTheCameraMapsThem) {
  ASSERT_TRUE(r.ok()) << r.error();
  Load([](Scene& s) {
    Object& red = s.CreateObject("red");
    red.SetPosition({1, 2, 0});
    auto& sprite = red.AddComponent<SpriteRenderer>();
    sprite.size = {1, 1};
    sprite.color = {1, 0, 0, 1};
    // A long thin bar turned upright by 90 degrees.
    Object& bar = s.CreateObject("bar");
    bar.SetPosition({-2, 0, 0});
    bar.SetRotation(90);
    auto& b = bar.AddComponent<SpriteRenderer>();
    b.size = {2, 0.2f};
    b.color = {0, 1, 0, 1};
  });
  r.Render(&scene());
  // 18 pixels per unit, the origin at (54, 96).
  EXPECT_TRUE(Near(r.PixelAt(54 + 18, 96 + 36), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(r.PixelAt(54 + 18 + 12, 96 + 36), kBackground));
  EXPECT_TRUE(Near(r.PixelAt(54 - 36, 96 + 14), {0, 1, 0, 1}));  // up the turned bar
  EXPECT_TRUE(Near(r.PixelAt(54 - 36 + 14, 96), kBackground));   // not across it
}

TEST_F(SoftwareRendererTest, TheViewIsLetterboxedWithBlackBars) {
  SoftwareRenderer wide(300, 192);
  Load([](Scene&) {});
  wide.Render(&scene());
  EXPECT_TRUE(Near(wide.PixelAt(10, 96), {0, 0, 0, 1}));
  EXPECT_TRUE(Near(wide.PixelAt(150, 96), kBackground));
  EXPECT_TRUE(Near(wide.PixelAt(290, 96), {0, 0, 0, 1}));
}

TEST_F(SoftwareRendererTest, TextIsDrawnWithTheGamesFont) {
  ASSERT_FALSE(FindFontFile().empty());
  Load([](Scene& s) {
    Object& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    Object& o = s.CreateObject("Label", &canvas);
    UiRect(o).sizeDelta = {1080, 400};
    Text& t = o.AddComponent<Text>();
    t.text = "HHHH";
    t.fontSize = 300;
    t.alignment = TextAnchor::MiddleCenter;
    t.color = {1, 1, 0, 1};
  });
  r.Render(&scene());
  EXPECT_TRUE(r.painter().hasFont());
  int yellow = 0;
  for (int y = 76; y < 116; ++y)
    for (int x = 0; x < 108; ++x) yellow += Near(r.PixelAt(x, y), {1, 1, 0, 1}, 0.1f);
  EXPECT_GT(yellow, 100);
  // The next frame finds the same text in the cache.
  int rendered = r.painter().textsRendered();
  r.Render(&scene());
  EXPECT_EQ(r.painter().textsRendered(), rendered);
}

TEST_F(SoftwareRendererTest, BandsDrawnOnSeveralThreadsGiveTheOneThreadPicture) {
  // Half-clear sprites overlapping across every band boundary, some turned, some adding light:
  // a band drawn twice, missed or cut wrongly changes pixels. Beside them hundreds of alike
  // balls grow a little every frame: a look none of the painter's threads has seen, shared by
  // items that several threads make into their ops at once.
  Load([](Scene& s) {
    Random random(5);
    for (int i = 0; i < 300; ++i) {
      Object& o = s.CreateObject("sprite");
      o.SetPosition({random.Range(-3.0f, 3.0f), random.Range(-5.5f, 5.5f), 0});
      o.SetRotation(i % 3 == 0 ? random.Range(0.0f, 90.0f) : 0);
      auto& sprite = o.AddComponent<SpriteRenderer>();
      sprite.size = {random.Range(0.2f, 2.0f), random.Range(0.2f, 2.0f)};
      sprite.color = {random.Range(0.0f, 1.0f), random.Range(0.0f, 1.0f), random.Range(0.0f, 1.0f),
                      0.5f};
    }
    for (int i = 0; i < 700; ++i) {
      Object& o = s.CreateObject("ball");
      o.SetPosition({random.Range(-3.0f, 3.0f), random.Range(-5.5f, 5.5f), 0});
      auto& sprite = o.AddComponent<SpriteRenderer>();
      sprite.size = {0.3f, 0.3f};
      sprite.color = {0.9f, 0.95f, 1, 0.8f};
    }
  });
  SoftwareRenderer one(540, 960, FindFontFile(), 1), several(540, 960, FindFontFile(), 4);
  auto pixels = [](const SoftwareRenderer& r) {
    const auto* p = static_cast<const uint32_t*>(r.surface()->pixels);
    return std::vector<uint32_t>(
        p, p + static_cast<size_t>(r.width()) * static_cast<size_t>(r.height()));
  };
  // Every frame the sprites move, so a band left out would keep the last frame's pixels.
  for (int frame = 0; frame < 20; ++frame) {
    scene().ForEachObject([&](Object& o) {
      if (o.name() == "sprite")
        o.SetPosition(o.position() + Vec3{0.05f, frame % 2 ? 0.3f : -0.2f, 0});
      if (o.name() == "ball") o.GetComponent<SpriteRenderer>()->size += Vec2{0.01f, 0.01f};
    });
    one.Render(&scene());
    several.Render(&scene());
    ASSERT_EQ(pixels(several), pixels(one)) << "frame " << frame;
  }
}

class PictureFilesTest : public SoftwareRendererTest {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kubrelo_pictures_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Icon");
  }
  void TearDown() override { fs::remove_all(dir); }
  void WritePng(const fs::path& file, int w, int h, SDL_Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
    SDL_FreeSurface(s);
  }
  fs::path dir;
};

TEST_F(PictureFilesTest, EveryPngRegistersByItsPathAndDrawsWhenUsed) {
  WritePng(dir / "Icon" / "C_icon_3.png", 20, 10, {0, 0, 255, 255});
  WritePng(dir / "Panel.png", 8, 8, {255, 255, 255, 255});
  std::ofstream(dir / "Panel.png.json") << R"({"pixelsPerUnit": 8, "border": [2, 2, 2, 2]})";
  std::ofstream(dir / "broken.png") << "not a picture";
  std::ofstream(dir / "notes.txt") << "ignored";

  Resources& res = rt.resources();
  std::string problems;
  EXPECT_EQ(RegisterPictures(res, dir.string(), &problems), 2);
  EXPECT_NE(problems.find("broken.png: not a readable PNG"), std::string::npos) << problems;
  PicturePtr icon = res.Load<Picture>("Icon/C_icon_3");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width(), 20);
  EXPECT_EQ(icon->height(), 10);
  EXPECT_EQ(res.Load<Picture>("Panel")->border.left, 2);
  EXPECT_EQ(res.Load<Picture>("Panel")->pixelsPerUnit, 8);
  EXPECT_EQ(LoadPicture(res, "Icon/C_icon_99"), Picture::White());

  Load([icon](Scene& s) {
    Object& o = s.CreateObject("icon");
    auto& sprite = o.AddComponent<SpriteRenderer>();
    sprite.sprite = icon;
    sprite.size = {2, 1};
  });
  r.Render(&scene());
  EXPECT_TRUE(Near(r.PixelAt(54, 96), {0, 0, 1, 1}));
}

}  // namespace
}  // namespace kubrelo
