// The menu scene's layout and bindings. Everything sits on one screen canvas of 1080 x 1920
// reference pixels; later siblings draw on top, so the order of building is the order of
// layers: the menu, the shop, the settings panel, the terms panel, the popups, the intro fade.
//
// MenuManager relies on child positions, kept here on purpose:
//  - item entry: child 0 icon (with name and price), child 1 count holder (child 0 the count
//    label), child 2 the buy button; the entries are ItemPanel/ItemScroll/ItemViewport/ItemContent;
//  - skin entry: the toggle on the entry itself, children selection frame, icon and name; the
//    start-up adds the lock overlay as child 3; the entries are
//    SkinPanel/SkinScroll(child 1)/SkinViewport/SkinContent;
//  - the preview's parent: child 2 is the price label;
//  - the equip button: child 0 is its label;
//  - the terms panel: child 0 the confirm button, child 2 the terms toggle, child 4 the push toggle.
#include "engine/ui/focus_navigator.h"
#include "scenes/app_scene.h"

#include "scenes/services_parts.h"
#include "scenes/ui_helpers.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/state_dump.h"
#include "engine/platform/browser.h"
#include "engine/platform/desktop_notifications.h"
#include "engine/render/camera.h"
#include "engine/render/picture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/number_format.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "fx/counter_pulse.h"
#include "fx/dev_overlay.h"
#include "fx/key_shortcut.h"
#include "fx/skin_preview.h"
#include "fx/toast.h"
#include "menu/menu_manager.h"
#include "replay/recorder.h"
#include "services/ad_banner.h"

namespace kubrelo {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kSoftText{0.78f, 0.8f, 0.96f, 1};
constexpr Color kGold{1, 0.84f, 0.35f, 1};
constexpr Color kBackground{0.075f, 0.063f, 0.17f, 1};
constexpr Color kDim{0.02f, 0.02f, 0.06f, 0.72f};
constexpr Vec2 kCenter{0.5f, 0.5f};
constexpr Vec2 kTop{0.5f, 1};
constexpr Vec2 kBottom{0.5f, 0};

// The top bar of balances: its middle below the top of the screen, and its height.
constexpr float kTopBarMiddle = 110, kTopBarHeight = 130;

const char* const kItemHints[5] = {"Lift the field one row", "Balls go through blocks",
                                   "No advance this turn", "Bigger, heavier balls",
                                   "Move the launch point"};

// The look that follows the menu's state: the equip button stays out of reach while the
// selected skin is for sale (so a skin is never equipped before it is bought), the terms
// panel's dim shows with it, the shop's tabs show which one is open, and the big ball on the
// menu shows the equipped skin.
class AppSceneLook : public Component {
 public:
  Ref<Object> buyButton, equipButton;
  Ref<Object> termsPanel, termsDim;
  Ref<Object> itemPanel, skinPanel;
  Ref<Image> itemTab, skinTab;
  PicturePtr tabOn, tabOff;
  Ref<Image> menuBall;
  /// Marks the equipped skin's entry in the grid (a sibling after the 25 entries).
  Ref<Object> equippedBadge;
  std::vector<Ref<Object>> skinEntries;

  void Start() override { Update(); }
  void Update() override {
    if (buyButton && equipButton) Show(*equipButton, !buyButton->activeSelf());
    if (termsPanel && termsDim) Show(*termsDim, termsPanel->activeSelf());
    if (itemPanel && itemTab) itemTab->sprite = itemPanel->activeSelf() ? tabOn : tabOff;
    if (skinPanel && skinTab) skinTab->sprite = skinPanel->activeSelf() ? tabOn : tabOff;
    if (shownSkin_ != MenuManager::skinNum && MenuManager::skinNum > 0 &&
        MenuManager::skinNum <= static_cast<int>(skinEntries.size())) {
      shownSkin_ = MenuManager::skinNum;
      if (menuBall) menuBall->sprite = LoadPicture(runtime().resources(), SkinIconPath(shownSkin_));
      if (equippedBadge && skinEntries[shownSkin_ - 1])
        equippedBadge->SetLocalPosition(skinEntries[shownSkin_ - 1]->localPosition() + Vec3{70, 62, 0});
    }
  }

 private:
  static void Show(Object& o, bool shown) {
    if (o.activeSelf() != shown) o.SetActive(shown);
  }
  int shownSkin_ = 0;
};

class Builder {
 public:
  explicit Builder(Scene& scene) : scene_(scene), resources_(scene.runtime().resources()) {}

  Scene& scene() const { return scene_; }

  PicturePtr Art(const std::string& path) const { return LoadPicture(resources_, path); }

  Object& Ui(const std::string& name, Object& parent, Vec2 anchor, Vec2 position, Vec2 size) {
    Object& o = scene_.CreateObject(name, &parent);
    RectTransform& r = UiRect(o);
    r.SetAnchor(anchor);
    r.sizeDelta = size;
    r.SetAnchoredPosition(position);
    return o;
  }

  Object& Stretched(const std::string& name, Object& parent) {
    Object& o = scene_.CreateObject(name, &parent);
    UiRect(o).Stretch();
    return o;
  }

  Image& Img(const std::string& name, Object& parent, Vec2 anchor, Vec2 position, Vec2 size,
             const std::string& art, Color color = kWhite) {
    Image& image = Ui(name, parent, anchor, position, size).AddComponent<Image>();
    if (!art.empty()) image.sprite = Art(art);
    if (image.sprite && !image.sprite->border.empty()) image.type = ImageType::Sliced;
    image.color = color;
    return image;
  }

  Image& Icon(const std::string& name, Object& parent, Vec2 position, Vec2 size, const std::string& art,
              Color color = kWhite) {
    Image& image = Img(name, parent, kCenter, position, size, art, color);
    image.type = ImageType::Simple;
    image.preserveAspect = true;
    image.raycastTarget = false;
    return image;
  }

  Text& Label(const std::string& name, Object& parent, Vec2 anchor, Vec2 position, Vec2 size,
              const std::string& text, float fontSize, TextAnchor alignment = TextAnchor::MiddleCenter,
              Color color = kWhite, bool bold = false) {
    Text& t = Ui(name, parent, anchor, position, size).AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = alignment;
    t.color = color;
    t.fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    return t;
  }

  /// A button with its label as child 0.
  Button& MakeButton(const std::string& name, Object& parent, Vec2 anchor, Vec2 position, Vec2 size,
                     const std::string& art, const std::string& labelName, const std::string& label,
                     float fontSize) {
    Image& image = Img(name, parent, anchor, position, size, art);
    Button& button = image.object().AddComponent<Button>();
    Label(labelName, image.object(), kCenter, {0, 6}, size, label, fontSize, TextAnchor::MiddleCenter,
          ui::ButtonLabelColor(art), true)
        .wrap = false;
    return button;
  }

  /// A round button showing an icon.
  Button& IconButton(const std::string& name, Object& parent, Vec2 anchor, Vec2 position, float size,
                     const std::string& icon) {
    Image& image = Img(name, parent, anchor, position, {size, size}, "UI/Button_Round");
    Button& button = image.object().AddComponent<Button>();
    Icon(name + "Icon", image.object(), {0, 4}, {size * 0.55f, size * 0.55f}, icon);
    return button;
  }

  /// A text link: the label itself catches the press.
  Button& Link(const std::string& name, Object& parent, Vec2 position, Vec2 size, const std::string& text) {
    Text& label = Label(name, parent, kCenter, position, size, text, 38, TextAnchor::MiddleLeft,
                        {0.55f, 0.78f, 1, 1});
    label.raycastTarget = true;
    return label.object().AddComponent<Button>();
  }

  /// A check box whose tick is the toggle's graphic.
  Toggle& CheckBox(const std::string& name, Object& parent, Vec2 position) {
    Image& box = Img(name, parent, kCenter, position, {96, 96}, "UI/CheckBox");
    box.type = ImageType::Simple;
    Toggle& toggle = box.object().AddComponent<Toggle>();
    Image& tick = Icon(name + "Check", box.object(), {0, 0}, {72, 72}, "UI/Icon_check", {0.45f, 1, 0.55f, 1});
    toggle.graphic = &tick;
    return toggle;
  }

  Slider& MakeSlider(const std::string& name, Object& parent, Vec2 position, Vec2 size) {
    Image& track = Img(name, parent, kCenter, position, size, "UI/Slider_Track");
    Slider& slider = track.object().AddComponent<Slider>();
    Object& fillArea = Stretched(name + "FillArea", track.object());
    Image& fill = Img(name + "Fill", fillArea, {0, 0}, {0, 0}, {0, 0}, "UI/Slider_Fill");
    UiRect(fill.object()).Stretch();
    fill.raycastTarget = false;
    Object& handleArea = Stretched(name + "HandleArea", track.object());
    Image& handle = Img(name + "Handle", handleArea, {0, 0.5f}, {0, 0}, {size.y * 1.9f, size.y * 1.9f}, "UI/Slider_Knob");
    handle.type = ImageType::Simple;
    slider.fillRect = &UiRect(fill.object());
    slider.handleRect = &UiRect(handle.object());
    slider.minValue = 0;
    slider.maxValue = 1;
    return slider;
  }

  /// A full-screen dark layer that keeps presses from the menu under a panel.
  Image& Dim(const std::string& name, Object& parent) {
    Image& dim = Stretched(name, parent).AddComponent<Image>();
    dim.color = kDim;
    return dim;
  }

  /// A popup: a full-screen object with its dim and a window; returns the window.
  Object& Popup(const std::string& name, Object& canvas, Vec2 windowSize, Object** popup) {
    Object& root = Stretched(name, canvas);
    Dim(name + "Dim", root);
    Object& window = Img(name + "Window", root, kCenter, {0, 0}, windowSize, "UI/Panel").object();
    root.SetActive(false);
    *popup = &root;
    return window;
  }

 private:
  Scene& scene_;
  Resources& resources_;
};

// The currency pill of the top bar: an icon and the balance.
Text& CurrencyPill(Builder& b, const std::string& name, Object& bar, float x, const std::string& icon) {
  Image& pill = b.Img(name, bar, kCenter, {x, 0}, {400, 116}, "UI/Panel", {0.55f, 0.55f, 0.8f, 1});
  b.Icon(name + "Icon", pill.object(), {-140, 2}, {96, 96}, icon);
  Text& text = b.Label(name + "Text", pill.object(), kCenter, {40, 4}, {250, 100}, "0", 60,
                       TextAnchor::MiddleRight, kWhite, true);
  text.wrap = false;
  return text;
}

void BuildMenu(Builder& b, Object& canvas, MenuManager& mm, AppSceneLook& look) {
  Image& background = b.Stretched("Background", canvas).AddComponent<Image>();
  background.color = kBackground;
  background.raycastTarget = false;
  // A few skins drifting in the background give the menu depth.
  struct Deco {
    int skin;
    Vec2 at;
    float size;
  };
  for (const Deco& d : {Deco{6, {-390, 520}, 190}, Deco{14, {400, 330}, 240}, Deco{22, {-330, -420}, 210},
                        Deco{18, {380, -620}, 170}, Deco{10, {-40, -700}, 130}}) {
    b.Icon("Decor" + std::to_string(d.skin), canvas, d.at, {d.size, d.size}, SkinIconPath(d.skin),
           {1, 1, 1, 0.13f});
  }

  b.Label("TitleText", canvas, kTop, {0, -430}, {1000, 190}, "KUBRELO", 170, TextAnchor::MiddleCenter, kGold, true)
      .wrap = false;
  b.Label("TaglineText", canvas, kTop, {0, -560}, {1000, 70}, "Aim. Fire. Break every block.", 46,
          TextAnchor::MiddleCenter, kSoftText);

  look.menuBall = &b.Icon("MenuBall", canvas, {0, 110}, {420, 420}, SkinIconPath(1));

  Button& start = b.MakeButton("StartButton", canvas, kBottom, {0, 640}, {660, 210}, "UI/Button_Green",
                               "StartLabel", "PLAY", 96);
  start.onClick.AddListener([&mm] { mm.NewGame(); });
  // A game the program lost (killed, closed, crashed) is offered above the start button.
  if (GameRecorder* recorder = GameRecorder::Find(b.scene().runtime())) {
    if (std::optional<int> stage = recorder->ResumableStage(b.scene().runtime())) {
      Button& resume = b.MakeButton("ResumeButton", canvas, kBottom, {0, 840}, {660, 150}, "UI/Button_Orange",
                                    "ResumeLabel", "CONTINUE STAGE " + FormatN0(*stage), 60);
      Runtime& rt = b.scene().runtime();
      resume.onClick.AddListener([rtp = &rt, recorder] { recorder->Resume(*rtp); });
      UiRect(look.menuBall->object()).SetAnchoredPosition({0, 165});
    }
  }
  Button& shop = b.MakeButton("ShopButton", canvas, kBottom, {0, 400}, {500, 150}, "UI/Button_Orange",
                              "ShopLabel", "SHOP", 66);
  shop.onClick.AddListener([&mm] { mm.ShopOpen(); });
  // Above the banner's strip.
  b.Label("VersionText", canvas, kBottom, {0, 172}, {1000, 36}, "Kubrelo 0.1", 26, TextAnchor::MiddleCenter,
          {0.5f, 0.52f, 0.7f, 1});
}

// The balances and the settings button. Built after the shop, so that they stay in view over
// its dim: a purchase shows on them at once.
void BuildTopBar(Builder& b, Object& canvas, MenuManager& mm) {
  Object& bar = b.Ui("TopBar", canvas, kTop, {0, -kTopBarMiddle}, {1040, kTopBarHeight});
  mm.currency0Text = &CurrencyPill(b, "Currency0", bar, -310, "UI/Coin");
  mm.currency1Text = &CurrencyPill(b, "Currency1", bar, 110, "UI/Gem");
  for (Text* balance : {mm.currency0Text.get(), mm.currency1Text.get()}) balance->object().AddComponent<CounterPulse>();
  Button& settings = b.IconButton("SettingsButton", bar, kCenter, {440, 0}, 124, "UI/Icon_settings");
  settings.onClick.AddListener([&mm] { mm.CreditsOpen(); });
}

void BuildItemTab(Builder& b, Object& window, MenuManager& mm) {
  Object& panel = b.Ui("ItemPanel", window, kCenter, {0, -130}, {1000, 1480});
  Object& scroll = b.Stretched("ItemScroll", panel);
  Object& viewport = b.Stretched("ItemViewport", scroll);
  Object& content = b.Stretched("ItemContent", viewport);
  for (int k = 1; k <= 5; ++k) {
    std::string n = std::to_string(k);
    float y = 740 - 125 - (k - 1) * 250.0f;
    Image& entry = b.Img("ItemEntry" + n, content, kCenter, {0, y}, {960, 230}, "UI/Slot");
    entry.object().AddComponent<ShopItem>().ItemCount = k;
    // Child 0: the icon, with the name and the price.
    Image& icon = b.Icon("ItemIcon" + n, entry.object(), {-375, 0}, {170, 170}, "UI/Item_" + n);
    b.Label("ItemName" + n, icon.object(), kCenter, {315, 42}, {440, 70}, MenuManager::kItemNames[k - 1], 52,
            TextAnchor::MiddleLeft, kWhite, true);
    b.Label("ItemHint" + n, icon.object(), kCenter, {315, -8}, {440, 44}, kItemHints[k - 1], 30,
            TextAnchor::MiddleLeft, kSoftText);
    b.Icon("ItemPriceIcon" + n, icon.object(), {122, -60}, {54, 54}, "UI/Gem");
    b.Label("ItemPrice" + n, icon.object(), kCenter, {320, -60}, {320, 56}, FormatN0(MenuManager::kItemPrices[k - 1]),
            42, TextAnchor::MiddleLeft, kGold, true);
    // Child 1: the count holder, its child 0 the count label.
    Image& holder = b.Img("ItemCount" + n, entry.object(), kCenter, {165, 0}, {150, 110}, "UI/Panel",
                          {0.35f, 0.35f, 0.55f, 1});
    b.Label("ItemCountText" + n, holder.object(), kCenter, {0, -8}, {140, 70}, "0", 54, TextAnchor::MiddleCenter,
            kWhite, true);
    b.Label("ItemOwned" + n, holder.object(), kCenter, {0, 38}, {140, 30}, "OWNED", 24, TextAnchor::MiddleCenter,
            kSoftText);
    // Child 2: the buy button.
    Button& buy = b.MakeButton("BuyItem" + n + "Button", entry.object(), kCenter, {355, 0}, {210, 124},
                               "UI/Button_Green", "BuyItem" + n + "Label", "BUY", 50);
    switch (k) {
      case 1: buy.onClick.AddListener([&mm] { mm.BuyItem1(); }); break;
      case 2: buy.onClick.AddListener([&mm] { mm.BuyItem2(); }); break;
      case 3: buy.onClick.AddListener([&mm] { mm.BuyItem3(); }); break;
      case 4: buy.onClick.AddListener([&mm] { mm.BuyItem4(); }); break;
      default: buy.onClick.AddListener([&mm] { mm.BuyItem5(); }); break;
    }
  }
  b.Label("ItemFootnote", panel, kCenter, {0, -640}, {960, 60}, "Use items in a game from the item bar.", 34,
          TextAnchor::MiddleCenter, kSoftText);
  mm.shop_ItemPanelPrefab = &panel;
}

void BuildSkinTab(Builder& b, Object& window, MenuManager& mm, AppSceneLook& look) {
  Object& panel = b.Ui("SkinPanel", window, kCenter, {0, -130}, {1000, 1480});

  // Child 0: the preview of the selected skin, with its price and the buy and equip buttons.
  Object& inspector = b.Ui("SkinInspector", panel, kCenter, {0, 510}, {1000, 440});
  // Far enough from the window's edge for the animated preview's glow.
  b.Img("SkinPreviewFrame", inspector, kCenter, {-240, 0}, {380, 380}, "UI/Slot_Selected");
  Image& preview = b.Icon("SkinPreview", inspector, {-240, 0}, {300, 300}, SkinIconPath(1));
  Text& price = b.Label("SkinPriceText", inspector, kCenter, {250, 95}, {380, 100}, "300", 72,
                        TextAnchor::MiddleCenter, kGold, true);
  price.wrap = false;
  b.Icon("SkinPriceIcon", price.object(), {-215, 0}, {76, 76}, "UI/Coin");
  Button& buy = b.MakeButton("SkinBuyButton", inspector, kCenter, {220, -80}, {440, 150}, "UI/Button_Orange",
                             "SkinBuyLabel", "BUY", 64);
  buy.onClick.AddListener([&mm] { mm.BuySkin(); });
  Button& equip = b.MakeButton("SkinEquipButton", inspector, kCenter, {220, -80}, {440, 150}, "UI/Button_Green",
                               "SkinEquipLabel", "EQUIP", 64);
  equip.onClick.AddListener([&mm] { mm.EquipSkin(); });
  b.Label("SkinCaption", inspector, kCenter, {220, 185}, {440, 50}, "BALL SKIN", 36, TextAnchor::MiddleCenter,
          kSoftText, true);

  // Child 1: the 25 skins in a 5 x 5 grid, one toggle group.
  Object& scroll = b.Ui("SkinScroll", panel, kCenter, {0, -173}, {1000, 906});
  Object& viewport = b.Stretched("SkinViewport", scroll);
  Object& content = b.Stretched("SkinContent", viewport);
  ToggleGroup& group = content.AddComponent<ToggleGroup>();
  for (int n = 1; n <= MenuManager::kSkinCount; ++n) {
    int col = (n - 1) % 5, row = (n - 1) / 5;
    std::string s = std::to_string(n);
    Vec2 at{-401.5f + 201.0f * static_cast<float>(col), 368.0f - 184.0f * static_cast<float>(row)};
    Image& slot = b.Img("SkinToggle" + s, content, kCenter, at, {189, 170}, "UI/Slot");
    Toggle& toggle = slot.object().AddComponent<Toggle>();
    // The selection frame first, so that the icon and the name draw over it.
    Image& frame = b.Img("SkinFrame" + s, slot.object(), kCenter, {0, 0}, {0, 0}, "UI/Slot_Selected");
    UiRect(frame.object()).Stretch();
    frame.raycastTarget = false;
    b.Icon("SkinIcon" + s, slot.object(), {0, 14}, {118, 118}, SkinIconPath(n));
    b.Label("SkinName" + s, slot.object(), kCenter, {0, -62}, {180, 40}, "No." + s, 28, TextAnchor::MiddleCenter,
            kSoftText, true);
    toggle.graphic = &frame;
    toggle.SetIsOnWithoutNotify(n == 1);
    toggle.SetGroup(&group);
    toggle.onValueChanged.AddListener([&mm](bool on) {
      if (on) mm.SelectSkin();
    });
    look.skinEntries.emplace_back(&slot.object());
  }
  Image& badge = b.Img("EquippedBadge", content, kCenter, {0, 0}, {64, 64}, "UI/Button_Round", {0.4f, 0.9f, 0.5f, 1});
  badge.type = ImageType::Simple;
  badge.raycastTarget = false;
  b.Icon("EquippedBadgeCheck", badge.object(), {0, 2}, {40, 40}, "UI/Icon_check");
  look.equippedBadge = &badge.object();
  panel.SetActive(false);

  mm.shop_SkinPanelPrefab = &panel;
  mm.shop_SkinInspectorPreview = &preview;
  mm.shop_SkinBuyBtnPrefab = &buy.object();
  mm.shop_SkinEquipBtnPrefab = &equip.object();
  look.buyButton = &buy.object();
  look.equipButton = &equip.object();
}

void BuildShop(Builder& b, Object& canvas, MenuManager& mm, AppSceneLook& look) {
  Object& shop = b.Stretched("ShopPanel", canvas);
  b.Dim("ShopDim", shop);
  // The window fits between the top bar (the balances stay in view) and the banner.
  constexpr float windowTop = 1920 - kTopBarMiddle - kTopBarHeight / 2 - 20, windowBottom = 165;
  Object& window = b.Img("ShopWindow", shop, kCenter, {0, (windowTop + windowBottom) / 2 - 960}, {1040, windowTop - windowBottom},
                         "UI/Panel")
                       .object();
  float titleY = (windowTop - windowBottom) / 2 - 80;
  b.Label("ShopTitle", window, kCenter, {0, titleY}, {600, 110}, "SHOP", 84, TextAnchor::MiddleCenter, kGold, true);
  Button& close = b.IconButton("ShopCloseButton", window, kCenter, {440, titleY}, 112, "UI/Icon_close");
  close.onClick.AddListener([&mm] { mm.ShopClose(); });

  float tabY = titleY - 125;
  Button& itemTab = b.MakeButton("ItemTabButton", window, kCenter, {-250, tabY}, {470, 116}, "UI/Tab", "ItemTabLabel",
                                 "ITEMS", 52);
  itemTab.onClick.AddListener([&mm] { mm.ToggleItem(); });
  Button& skinTab = b.MakeButton("SkinTabButton", window, kCenter, {250, tabY}, {470, 116}, "UI/Tab_Off",
                                 "SkinTabLabel", "SKINS", 52);
  skinTab.onClick.AddListener([&mm] { mm.ToggleSkin(); });
  look.itemTab = itemTab.object().GetComponent<Image>();
  look.skinTab = skinTab.object().GetComponent<Image>();
  look.tabOn = b.Art("UI/Tab");
  look.tabOff = b.Art("UI/Tab_Off");

  BuildItemTab(b, window, mm);
  BuildSkinTab(b, window, mm, look);
  // The tabs' contents are laid out on 1000 x 1480: scaled to the room under the tabs.
  float room = tabY - 58 - 12 + (windowTop - windowBottom) / 2 - 14;
  float scale = room / 1480;
  for (Object* panel : {mm.shop_ItemPanelPrefab.get(), mm.shop_SkinPanelPrefab.get()}) {
    panel->SetLocalScale({scale, scale, 1});
    UiRect(*panel).SetAnchoredPosition({0, tabY - 58 - 12 - room / 2});
  }
  look.itemPanel = mm.shop_ItemPanelPrefab;
  look.skinPanel = mm.shop_SkinPanelPrefab;

  shop.SetActive(false);
  mm.shopPrefab = &shop;
}

void BuildSettings(Builder& b, Object& canvas, MenuManager& mm) {
  Object& panel = b.Stretched("SettingsPanel", canvas);
  b.Dim("SettingsDim", panel);
  Object& window = b.Img("SettingsWindow", panel, kCenter, {0, 0}, {920, 1160}, "UI/Panel").object();
  b.Label("SettingsTitle", window, kCenter, {0, 480}, {600, 110}, "SETTINGS", 80, TextAnchor::MiddleCenter, kGold,
          true);
  // Closing the settings goes through ShopClose, which hides both panels and saves the volumes.
  Button& close = b.IconButton("SettingsCloseButton", window, kCenter, {380, 480}, 108, "UI/Icon_close");
  close.onClick.AddListener([&mm] { mm.ShopClose(); });

  b.Icon("FxIcon", window, {-340, 300}, {84, 84}, "UI/Icon_sound");
  b.Label("FxLabel", window, kCenter, {-20, 300}, {520, 70}, "EFFECTS", 48, TextAnchor::MiddleLeft, kWhite, true);
  Slider& fx = b.MakeSlider("FxSlider", window, {0, 200}, {720, 44});
  fx.onValueChanged.AddListener([&mm](float) { mm.OnFXValueChange(); });

  b.Icon("BgmIcon", window, {-340, 60}, {84, 84}, "UI/Icon_music");
  b.Label("BgmLabel", window, kCenter, {-20, 60}, {520, 70}, "MUSIC", 48, TextAnchor::MiddleLeft, kWhite, true);
  Slider& bgm = b.MakeSlider("BgmSlider", window, {0, -40}, {720, 44});
  bgm.onValueChanged.AddListener([&mm](float) { mm.OnBGMValueChange(); });

  b.Label("PushLabel", window, kCenter, {-80, -190}, {560, 70}, "HOT-TIME REMINDER", 44, TextAnchor::MiddleLeft,
          kWhite, true);
  b.Label("PushNote", window, kCenter, {-80, -245}, {560, 44}, "Chosen on the terms panel", 30,
          TextAnchor::MiddleLeft, kSoftText);
  // It shows the saved choice; nothing reads it back, so it is not a control the player can
  // change here.
  Toggle& push = b.CheckBox("SettingsPushToggle", window, {320, -210});
  push.interactable = false;

  Button& reset = b.MakeButton("ResetButton", window, kCenter, {0, -420}, {520, 130}, "UI/Button_Grey",
                               "ResetLabel", "RESET DATA", 50);
  reset.onClick.AddListener([&mm] { mm.OpenResetAsk(); });

  panel.SetActive(false);
  mm.settingPrefab = &panel;
  mm.pushTogglePrefab = &push.object();
  mm.fxSliderObj = &fx;
  mm.bgmSliderObj = &bgm;
}

void BuildTerms(Builder& b, Object& canvas, MenuManager& mm, AppSceneLook& look) {
  // The dim is a sibling that shows with the panel: the panel's own children are in the order
  // that MenuManager reads (confirm 0, terms toggle 2, push toggle 4).
  Image& dim = b.Dim("TermsDim", canvas);
  Image& panel = b.Img("TermsPanel", canvas, kCenter, {0, 0}, {960, 1320}, "UI/Panel");
  Object& p = panel.object();

  Button& confirm = b.MakeButton("TermsConfirmButton", p, kCenter, {0, -500}, {560, 150}, "UI/Button_Green",
                                 "TermsConfirmLabel", "START", 64);  // 0
  confirm.interactable = false;
  confirm.onClick.AddListener([&mm] { mm.ConfirmTerms(); });
  b.Label("TermsAgreeText", p, kCenter, {70, 120}, {640, 80}, "I accept the Terms of Service", 40,
          TextAnchor::MiddleLeft, kWhite, true);  // 1
  Toggle& terms = b.CheckBox("TermsToggle", p, {-340, 120});  // 2
  terms.onValueChanged.AddListener([&mm](bool) { mm.ToggleAllowTerms(); });
  Button& termsLink = b.Link("TermsLink", p, {70, 55}, {640, 56}, "Read the Terms of Service");  // 3
  termsLink.onClick.AddListener([&mm] { mm.OpenTermsOfService(); });
  Toggle& push = b.CheckBox("TermsPushToggle", p, {-340, -130});  // 4
  push.onValueChanged.AddListener([&mm](bool) { mm.TogglePush(); });
  b.Label("TermsPushText", p, kCenter, {70, -130}, {640, 80}, "Remind me of the hot time", 40,
          TextAnchor::MiddleLeft, kWhite, true);
  Button& pushLink = b.Link("PushTermsLink", p, {70, -195}, {640, 56}, "Read the notification terms");
  pushLink.onClick.AddListener([&mm] { mm.OpenToermsOfPush(); });
  b.Label("TermsTitle", p, kCenter, {0, 540}, {800, 110}, "WELCOME!", 84, TextAnchor::MiddleCenter, kGold, true);
  b.Label("TermsIntro", p, kCenter, {0, 360}, {800, 200},
          "Before you play, please read and accept our Terms of Service. The reminder is optional.", 40,
          TextAnchor::MiddleCenter, kSoftText);
  b.Label("TermsHint", p, kCenter, {0, -360}, {800, 60}, "Accept the terms to start playing", 32,
          TextAnchor::MiddleCenter, kSoftText);

  dim.object().SetActive(false);
  p.SetActive(false);
  mm.termsOfServicePrefab = &p;
  look.termsPanel = &p;
  look.termsDim = &dim.object();
}

void BuildRewardPopup(Builder& b, Object& canvas, const std::string& name, const std::string& title,
                      const std::string& message, bool coin, int gems, Ref<Object>* field,
                      const std::function<void()>& close) {
  Object* root = nullptr;
  Object& window = b.Popup(name, canvas, {820, 860}, &root);
  b.Label(name + "Title", window, kCenter, {0, 330}, {760, 110}, title, 76, TextAnchor::MiddleCenter, kGold, true);
  float x = coin ? -150.0f : 0.0f;
  if (coin) {
    b.Icon(name + "CoinIcon", window, {x, 110}, {200, 200}, "UI/Coin");
    b.Label(name + "CoinText", window, kCenter, {x, -40}, {300, 90}, "+10", 70, TextAnchor::MiddleCenter, kWhite,
            true);
    x = 150;
  }
  b.Icon(name + "GemIcon", window, {x, 110}, {200, 200}, "UI/Gem");
  b.Label(name + "GemText", window, kCenter, {x, -40}, {300, 90}, "+" + std::to_string(gems), 70,
          TextAnchor::MiddleCenter, kWhite, true);
  b.Label(name + "Message", window, kCenter, {0, -150}, {740, 80}, message, 38, TextAnchor::MiddleCenter, kSoftText);
  Button& ok = b.MakeButton(name.substr(0, name.size() - 5) + "Close", window, kCenter, {0, -300}, {420, 140},
                            "UI/Button_Green", name + "CloseLabel", "OK", 64);
  ok.onClick.AddListener(close);
  *field = root;
}

void BuildPopups(Builder& b, Object& canvas, MenuManager& mm) {
  BuildRewardPopup(b, canvas, "DailyRewardPopup", "DAILY REWARD", "Come back tomorrow for more!", false,
                   MenuManager::kDailyReward, &mm.popup_DailyReward, [&mm] { mm.CloseDailyReward(); });
  BuildRewardPopup(b, canvas, "HottimeRewardPopup", "HOT TIME!", "Paid between 09:00 and 13:00 UTC", true,
                   MenuManager::kHottimeReward, &mm.popup_HottimeReward, [&mm] { mm.CloseHottimeReward(); });
  BuildRewardPopup(b, canvas, "AdViewRewardPopup", "THANK YOU!", "Your reward for watching", false,
                   MenuManager::kAdViewReward, &mm.popup_AdViewReward, [&mm] { mm.CloseAdViewReward(); });

  Object* root = nullptr;
  Object& window = b.Popup("ResetAskPopup", canvas, {860, 700}, &root);
  b.Label("ResetAskTitle", window, kCenter, {0, 230}, {780, 110}, "RESET ALL DATA?", 70, TextAnchor::MiddleCenter,
          kGold, true);
  b.Label("ResetAskMessage", window, kCenter, {0, 50}, {740, 180},
          "Your coins, gems, items and skins will be lost. This cannot be undone.", 40, TextAnchor::MiddleCenter,
          kSoftText);
  Button& cancel = b.MakeButton("ResetCancelButton", window, kCenter, {-190, -210}, {340, 140}, "UI/Button_Grey",
                                "ResetCancelLabel", "CANCEL", 54);
  cancel.onClick.AddListener([&mm] { mm.CloseResetAsk(); });
  Button& confirm = b.MakeButton("ResetConfirmButton", window, kCenter, {190, -210}, {340, 140}, "UI/Button_Orange",
                                 "ResetConfirmLabel", "RESET", 54);
  confirm.onClick.AddListener([&mm] { mm.ResetSaveGame(); });
  mm.popup_ResetAsk = root;
}

void BuildFade(Builder& b, Object& canvas, MenuManager& mm) {
  Image& layer = b.Stretched("BlackLayer", canvas).AddComponent<Image>();
  layer.color = {0, 0, 0, 1};
  Image& logo = b.Icon("BlackLayerLogo", layer.object(), {0, 60}, {460, 460}, "UI/AppIcon", {1, 1, 1, 0});
  (void)logo;
  mm.blackLayer = &layer;
}

// --- Presentation: the developer overlay and Escape --------------------------------------------
// Escape does what the close button of the topmost open panel does: the reset question, a reward
// pop-up, then the settings or the shop. The terms panel needs an answer and stays.
void AddMenuPresentation(Scene& scene, MenuManager& mm) {
  AddDeveloperOverlay(scene);
  // The shop's skin inspector shows the selected skin's rig playing its animations once.
  if (Image* picture = mm.shop_SkinInspectorPreview.get()) {
    SkinPreview& preview = scene.CreateObject("SkinPreviewHolder").AddComponent<SkinPreview>();
    preview.anchor = picture;
    preview.fill = 0.75f;
    Ref<MenuManager> owner = &mm;
    preview.skin = [owner] {
      MenuManager* m = owner.get();
      int i = m ? m->SelectedSkinIndex() : -1;
      return i >= 0 ? i + 1 : 0;
    };
  }
  Ref<MenuManager> menu = &mm;
  Object& menuKeys = scene.CreateObject("MenuKeys");
  menuKeys.AddComponent<KeyShortcut>(Key::Escape, [menu] {
    MenuManager* m = menu.get();
    if (!m) return;
    auto open = [](const Ref<Object>& panel) { return panel && panel->activeInHierarchy(); };
    if (open(m->popup_ResetAsk)) {
      m->CloseResetAsk();
    } else if (open(m->popup_AdViewReward)) {
      m->CloseAdViewReward();
    } else if (open(m->popup_HottimeReward)) {
      m->CloseHottimeReward();
    } else if (open(m->popup_DailyReward)) {
      m->CloseDailyReward();
    } else if (open(m->settingPrefab) || open(m->shopPrefab)) {
      m->ShopClose();
    }
  }, std::vector<std::string>{"b"});
  // Arrows or the d-pad move a focus between the controls of the menu or of the open panel.
  menuKeys.AddComponent<FocusNavigator>();
}

void BuildAppScene(Scene& scene) {
  Builder b(scene);
  Object& camera = scene.CreateObject("Main Camera");
  camera.AddComponent<Camera>();
  camera.SetPosition({0, 0, -10});

  Object& managerObject = scene.CreateObject("MenuManager");
  MenuManager& mm = managerObject.AddComponent<MenuManager>();
  mm.tempSprite = b.Art("UI/Black_Layer");
  mm.tempSprite2 = b.Art("UI/Icon_lock");

  Object& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  UiRect(canvas);
  AppSceneLook& look = canvas.AddComponent<AppSceneLook>();

  BuildMenu(b, canvas, mm, look);
  // The banner and the rewarded video ("ViewAdButton"), under the panels that open over the menu.
  AddMenuAds(scene, canvas, mm);
  BuildShop(b, canvas, mm, look);
  BuildTopBar(b, canvas, mm);
  BuildSettings(b, canvas, mm);
  BuildTerms(b, canvas, mm, look);
  BuildPopups(b, canvas, mm);
  AddToast(scene, canvas, 300);
  BuildFade(b, canvas, mm);
  // The banner waits for the start splash to fade: nothing draws over the logo.
  if (Object* banner = scene.Find("AdBanner"))
    if (AdBanner* ad = banner->GetComponent<AdBanner>()) {
      Ref<Image> splash = mm.blackLayer;
      ad->holdWhile = [splash] { return static_cast<bool>(splash); };
    }

  // The menu music: a quiet loop, its volume set by the start-up from the Profile.
  Object& track = scene.CreateObject("BgmTrack");
  AudioSource& music = track.AddComponent<AudioSource>();
  music.clip = scene.runtime().resources().Load<AudioClip>("Sounds/BGM/Menu");
  music.loop = true;
  music.playOnAwake = true;
  mm.bgmTrackObj = &music;

  AddMenuPresentation(scene, mm);
}

MenuManager* FindMenuManager(Runtime& rt) {
  Scene* scene = rt.activeScene();
  if (!scene) return nullptr;
  MenuManager* found = nullptr;
  scene->ForEachObject([&found](Object& o) {
    if (!found) found = o.GetComponent<MenuManager>();
  });
  return found;
}

}  // namespace

void RegisterAppScene(Runtime& runtime) {
  runtime.RegisterScene("App_Scene", BuildAppScene);
  StateDump* dump = runtime.Find<StateDump>();
  if (!dump) return;
  dump->Add("MenuManager", [](Runtime& rt) -> nlohmann::json {
    nlohmann::json out = MenuManager::DumpProfile();
    if (MenuManager* mm = FindMenuManager(rt)) {
      out["shopItemList"] = mm->shopItemList.size();
      out["shopSkinList"] = mm->shopSkinList.size();
      out["skinToggleList"] = mm->skinToggleList.size();
    }
    return out;
  });
  dump->Add("notifications", [](Runtime& rt) -> nlohmann::json {
    auto* service = dynamic_cast<ScheduledNotifications*>(rt.Find<NotificationService>());
    if (!service) return nullptr;
    return nlohmann::json::parse(service->ToJson().dump());
  });
  dump->Add("opened", [](Runtime& rt) -> nlohmann::json {
    auto* browser = dynamic_cast<RecordingBrowser*>(rt.Find<Browser>());
    if (!browser) return nullptr;
    return browser->opened();
  });
}

}  // namespace kubrelo
