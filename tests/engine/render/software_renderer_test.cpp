// The offscreen renderer, pixel by pixel: sprites where the camera puts them, turned and tinted,
// letterbox bars, text with the game's font and pictures from PNG files.
#include "engine/render/software_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <array>
#include <cmath>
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
  // Load adds its camera with default settings, so a default Camera gives the colour that shows
  // where nothing is drawn.
  const Color kBackground = Camera{}.backgroundColor;
};

TEST_F(SoftwareRendererTest, SpritesLandWhereTheCameraMapsThem) {
  ASSERT_TRUE(r.ok()) << r.error();
  Load([](Scene& s) {
    Object& red = s.CreateObject("red");
    // At 18 pixels per unit the square is centred on pixel (72, 132) and covers x 63 to 81, y 123
    // to 141.
    red.SetPosition({1, 2, 0});
    auto& sprite = red.AddComponent<SpriteRenderer>();
    sprite.size = {1, 1};
    sprite.color = {1, 0, 0, 1};
    // A long thin bar turned upright by 90 degrees.
    Object& bar = s.CreateObject("bar");
    bar.SetPosition({-2, 0, 0});
    bar.SetRotation(90);
    auto& b = bar.AddComponent<SpriteRenderer>();
    // Unturned, the bar would be 36 pixels wide and 3.6 high around (18, 96). The turn makes it
    // cover about x 16 to 20 and y 78 to 114.
    b.size = {2, 0.2f};
    b.color = {0, 1, 0, 1};
  });
  r.Render(&scene());
  // 18 pixels per unit, the origin at (54, 96).
  EXPECT_TRUE(Near(r.PixelAt(54 + 18, 96 + 36), {1, 0, 0, 1}));
  // x = 84 is 3 pixels past the square's right edge.
  EXPECT_TRUE(Near(r.PixelAt(54 + 18 + 12, 96 + 36), kBackground));
  EXPECT_TRUE(Near(r.PixelAt(54 - 36, 96 + 14), {0, 1, 0, 1}));  // up the turned bar
  // x = 32 would lie inside the unturned bar, so this check fails if the rotation is ignored.
  EXPECT_TRUE(Near(r.PixelAt(54 - 36 + 14, 96), kBackground));   // not across it
}

TEST_F(SoftwareRendererTest, TheViewIsLetterboxedWithBlackBars) {
  // The 9:16 view fills the height of 192 and is 108 wide, which leaves (300 - 108) / 2 = 96
  // pixels of bar on each side. x = 10 and x = 290 fall in the bars, x = 150 in the middle of the
  // view.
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
    // At a tenth of 1080 x 1920 the label covers 108 x 40 pixels around the centre, which are the
    // rows 76 to 115 counted below.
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
  // The bound is low against the 4320 pixels scanned, so it does not depend on the exact letter
  // shapes of the font.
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

TEST_F(SoftwareRendererTest, PicturesOverOneAnotherDrawAsOneAsTheyDoOneByOne) {
  // Balls of three parts at one place each (a solid disc with a soft edge, a half-clear pattern
  // turned a little, a half-clear shade) over half-clear bars: from the second frame on each ball
  // is one stacked picture. Where the ball is solid the pixels are those of the parts drawn one by
  // one; at its soft edge they may differ by the rounding of a blend or two.
  auto picture = [](const char* name, auto rgba) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        std::array<uint8_t, 4> p = rgba(x - 15.5f, y - 15.5f);
        pixels.insert(pixels.end(), p.begin(), p.end());
      }
    return Picture::FromPixels(name, 32, 32, std::move(pixels));
  };
  auto disc = [](float x, float y) -> std::array<uint8_t, 4> {
    float edge = std::clamp(15.5f - std::sqrt(x * x + y * y), 0.0f, 1.0f);
    return {200, 80, 40, static_cast<uint8_t>(edge * 255)};
  };
  auto stripes = [](float x, float) -> std::array<uint8_t, 4> {
    return {255, 255, 255, static_cast<uint8_t>(static_cast<int>(x + 16) % 8 < 3 ? 150 : 0)};
  };
  auto shade = [](float, float y) -> std::array<uint8_t, 4> {
    return {0, 0, 30, static_cast<uint8_t>(std::clamp(y * 6 + 90, 0.0f, 255.0f))};
  };
  PicturePtr parts[3] = {picture("disc", disc), picture("stripes", stripes),
                         picture("shade", shade)};
  Load([&](Scene& s) {
    for (int i = 0; i < 6; ++i) {
      Object& bar = s.CreateObject("bar");
      bar.SetPosition({0, -5.0f + 2 * i, 0});
      auto& sprite = bar.AddComponent<SpriteRenderer>();
      sprite.size = {6, 1};
      sprite.color = {0.2f, 0.6f, 1, 0.5f};
    }
    Random random(3);
    for (int i = 0; i < 40; ++i) {  // apart, at places that round to pixels differently
      Vec3 at{-2.0f + static_cast<float>(i % 5) + random.Range(0.0f, 0.1f),
              -3.5f + static_cast<float>(i / 5) + random.Range(0.0f, 0.1f), -1};
      for (int k = 0; k < 3; ++k) {
        Object& o = s.CreateObject("part");
        o.SetPosition(at);
        if (k == 1) o.SetRotation(5);
        auto& sprite = o.AddComponent<SpriteRenderer>();
        sprite.sprite = parts[k];
        sprite.size = {0.6f, 0.6f};
      }
    }
  });
  SoftwareRenderer painted(540, 960, FindFontFile(), 2);
  auto pixels = [&] {
    const auto* p = static_cast<const uint32_t*>(painted.surface()->pixels);
    return std::vector<uint32_t>(p, p + 540 * 960);
  };
  painted.Render(&scene());
  std::vector<uint32_t> oneByOne = pixels();
  // The balls share their parts' looks: a stack for each way their places round to pixels.
  EXPECT_GE(painted.painter().stacks(), 1u);
  EXPECT_LE(painted.painter().stacks(), 8u);
  painted.Render(&scene());
  std::vector<uint32_t> stacked = pixels();
  for (size_t i = 0; i < stacked.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      int a = static_cast<int>((oneByOne[i] >> shift) & 0xff),
          b = static_cast<int>((stacked[i] >> shift) & 0xff);
      ASSERT_LE(std::abs(a - b), 3) << "pixel " << i;
    }
  }
  // Every ball's middle, where the disc is solid, is exact.
  int solid = 0;
  DrawList list = Build(540, 960);
  for (const DrawItem& item : list.items) {
    if (item.picture != parts[0].get()) continue;
    int x = static_cast<int>(item.center.x), y = 960 - static_cast<int>(item.center.y);
    for (int dy = -8; dy <= 8; ++dy)
      for (int dx = -8; dx <= 8; ++dx) {
        size_t i = static_cast<size_t>((y + dy) * 540 + x + dx);
        ASSERT_EQ(stacked[i], oneByOne[i]) << "pixel " << i;
        ++solid;
      }
  }
  EXPECT_EQ(solid, 40 * 17 * 17);
}

class PictureFilesTest : public SoftwareRendererTest {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's files.
    // Clearing the directory first removes what an interrupted run may have left under the same
    // name.
    dir = fs::temp_directory_path() / ("kubrelo_pictures_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Icon");
  }
  void TearDown() override { fs::remove_all(dir); }
  void WritePng(const fs::path& file, int w, int h, SDL_Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // SDL_FillRect takes a pixel already packed in the surface's format, so the colour has to be
    // mapped first.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    // A failed ASSERT returns from this helper only; the calling test goes on.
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
  // Only the icon and the panel count. The broken file is reported in problems without stopping
  // the others, and the text file is passed over.
  EXPECT_EQ(RegisterPictures(res, dir.string(), &problems), 2);
  EXPECT_NE(problems.find("broken.png: not a readable PNG"), std::string::npos) << problems;
  PicturePtr icon = res.Load<Picture>("Icon/C_icon_3");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width(), 20);
  EXPECT_EQ(icon->height(), 10);
  EXPECT_EQ(res.Load<Picture>("Panel")->border.left, 2);
  EXPECT_EQ(res.Load<Picture>("Panel")->pixelsPerUnit, 8);
  // An unknown name gives the shared white picture instead of null.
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
