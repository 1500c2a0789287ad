// The draw list's order: sorting layer, order in layer, depth, then tree order; what is hidden
// is not drawn; screen canvases sort with everything else by their own layer.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/sorting_layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "render_fixture.h"

namespace kubrelo {
namespace {

// Keeps the list's order, so comparing the names compares the drawing order.
std::vector<std::string> Names(const DrawList& list) {
  std::vector<std::string> names;
  for (const DrawItem& item : list.items) names.push_back(item.source->object().name());
  return names;
}

SpriteRenderer& Sprite(Scene& s, const std::string& name, const std::string& layer, int order,
                       float z = 0, Object* parent = nullptr) {
  Object& o = s.CreateObject(name, parent);
  o.SetPosition({0, 0, z});
  auto& r = o.AddComponent<SpriteRenderer>();
  r.sortingLayerName = layer;
  r.sortingOrder = order;
  return r;
}

TEST(SortingLayersTest, NamesKeepTheirOrderAndUnknownOnesAreDefault) {
  SortingLayers layers;
  EXPECT_EQ(layers.IndexOf("Default"), 0);
  EXPECT_EQ(layers.IndexOf("Foreground"), 1);
  EXPECT_EQ(layers.IndexOf("UI"), 2);
  EXPECT_EQ(layers.IndexOf("Nowhere"), 0);
  layers.Set({"Background", "Foreground", "UI"});
  EXPECT_EQ(layers.names(),
            (std::vector<std::string>{"Default", "Background", "Foreground", "UI"}));
  layers.Set({"Background", "Default", "Foreground"});
  EXPECT_EQ(layers.IndexOf("Nowhere"), 1);
}

class DrawListTest : public RenderFixture {};

TEST_F(DrawListTest, ItemsSortByLayerThenOrderThenDepthThenTreeOrder) {
  Load([](Scene& s) {
    Sprite(s, "fg0", "Foreground", 0);
    Sprite(s, "def5", "Default", 5);
    Sprite(s, "unknown", "Nowhere", 0);  // sorts as Default
    Sprite(s, "def0far", "Default", 0, 3);
    Sprite(s, "def0", "Default", 0);
    Sprite(s, "fgMinus", "Foreground", -2);
    Object& parent = Sprite(s, "parent", "Default", 0).object();
    Sprite(s, "child", "Default", 0, 0, &parent);
  });
  EXPECT_EQ(Names(Build()), (std::vector<std::string>{"def0far", "unknown", "def0", "parent",
                                                      "child", "def5", "fgMinus", "fg0"}));
}

TEST_F(DrawListTest, HiddenObjectsDisabledRenderersAndInvisibleTintsDrawNothing) {
  Load([](Scene& s) {
    Object& hidden = Sprite(s, "hidden", "Default", 0).object();
    Sprite(s, "underHidden", "Default", 0, 0, &hidden);
    hidden.SetActive(false);
    Sprite(s, "disabled", "Default", 0).SetEnabled(false);
    // Zero alpha leaves nothing to see, so the sprite is skipped although it is active and
    // enabled.
    Sprite(s, "clear", "Default", 0).color.a = 0;
    Sprite(s, "shown", "Default", 0);
    Sprite(s, "offscreen", "Default", 0).object().SetPosition({50, 0, 0});
  });
  EXPECT_EQ(Names(Build()), (std::vector<std::string>{"shown"}));
}

TEST_F(DrawListTest, CanvasesSortByTheirLayerAndTheirElementsByTreeOrder) {
  SortingLayers::Of(rt).Set({"Default", "Foreground", "UI", "Overlay"});
  Load([](Scene& s) {
    auto canvas = [&](const std::string& name, const std::string& layer) -> Object& {
      Object& c = s.CreateObject(name);
      c.AddComponent<Canvas>().sortingLayerName = layer;
      return c;
    };
    auto image = [&](const std::string& name, Object& parent) -> Object& {
      Object& o = s.CreateObject(name, &parent);
      o.AddComponent<Image>();
      return o;
    };
    Object& top = canvas("Top", "Overlay");
    image("topImage", top);
    Object& hud = canvas("Hud", "UI");
    Object& panel = image("panel", hud);
    image("panelChild", panel);
    image("afterPanel", hud);
    Sprite(s, "effect", "Foreground", 100);
    Object& back = canvas("Back", "Default");
    back.GetComponent<Canvas>()->sortingOrder = -1;
    image("backdrop", back);
  });
  EXPECT_EQ(Names(Build()), (std::vector<std::string>{"backdrop", "effect", "panel", "panelChild",
                                                      "afterPanel", "topImage"}));
}

// Many renderers, so that the list is built in stretches on several threads: groups of hundreds
// of sprites (their children gathered in stretches too) over a few layers, with orders and
// depths mixed (one case with more orders in a layer than the sort deals into runs), and UI
// images among them, drawn on the building thread. On one thread and on four
// the list is the back-to-front order of the tree, ties kept in tree order.
TEST_F(DrawListTest, ManyRenderersSortTheSameOnOneThreadAndOnSeveral) {
  struct Case {
    const char* what;
    int orders;  // orders in layer the sprites take
  };
  for (const Case& c : {Case{"few orders", 3}, Case{"more orders than runs", 150}}) {
    SortingLayers::Of(rt).Set({"Default", "Foreground", "UI"});
    struct Placed {
      std::string name;
      int layer, order;
      float depth;
    };
    std::vector<Placed> placed;  // in tree order
    Load([&](Scene& s) {
      const char* layers[] = {"Default", "Foreground"};
      uint32_t r = 12345;
      auto next = [&] { return r = r * 1664525u + 1013904223u, r >> 8; };
      Object* group = nullptr;
      for (int i = 0; i < 600; ++i) {
        if (i % 200 == 0) {
          group = &s.CreateObject("group" + std::to_string(i));
          Object& canvas = s.CreateObject("canvas" + std::to_string(i), group);
          canvas.AddComponent<Canvas>().sortingLayerName = "UI";
          s.CreateObject("ui" + std::to_string(i), &canvas).AddComponent<Image>();
          placed.push_back({"ui" + std::to_string(i), 2, 0, 0});
        }
        int layer = static_cast<int>(next() % 2), order = static_cast<int>(next() % c.orders);
        float depth = next() % 4 == 0 ? static_cast<float>(next() % 3) : 0;
        std::string name = "s" + std::to_string(i);
        Sprite(s, name, layers[layer], order, depth, group);
        placed.push_back({name, layer, order, depth});
      }
    });
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      return a.depth > b.depth;
    });
    std::vector<std::string> expected;
    for (const Placed& p : placed) expected.push_back(p.name);
    for (int threads : {1, 4}) {
      DrawList list;
      list.buildThreads = threads;
      BuildDrawList(&scene(), 1080, 1920, &list);
      EXPECT_EQ(Names(list), expected) << c.what << ", " << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace kubrelo
