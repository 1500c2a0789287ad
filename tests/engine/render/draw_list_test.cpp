// The draw list's order: sorting layer, order in layer, depth, then tree order; what is hidden
// is not drawn; screen canvases sort with everything else by their own layer.
#include <string>
#include <vector>

#include "engine/render/sorting_layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "render_fixture.h"

namespace kubrelo {
namespace {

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

}  // namespace
}  // namespace kubrelo
