/*
 * Registers a scene named "RenderDemo" that shows sprites, lines, particles and UI controls
 * together, with its main pictures painted in code. When the scene loads, a DemoPanel is created
 * first; BuildWorld then gives it the ball and the burst, and BuildCanvas gives it the texts and
 * binds the controls to its handlers. After that a control's event goes to the panel, which
 * changes the ball's speed or colour, emits particles and rewrites texts. DemoBall and DemoAim
 * need no input and move the ball and the lines in their Update.
 */
#include "app/render_demo.h"

#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/bind.h"
#include "engine/ui/number_format.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/widget_factory.h"

namespace kubrelo {

namespace {

// ---- Pictures made in code: the demo needs no asset files.

using Shade = float (*)(float x, float y, int w, int h);  // alpha at a pixel centre

PicturePtr Paint(const char* name, int w, int h, Shade shade) {
  std::vector<uint8_t> px(static_cast<size_t>(w * h * 4), 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<size_t>((y * w + x) * 4 + 3)] = static_cast<uint8_t>(
          std::clamp(shade(x + 0.5f, y + 0.5f, w, h), 0.0f, 1.0f) * 255 + 0.5f);
  return Picture::FromPixels(name, w, h, std::move(px));
}

// Alpha is the distance inward from the rim, so it reaches 1 one pixel inside. In a 64 pixel
// picture the radius is 32; a centre at (0.5, 32.5) lies about 31.5 from the middle and gets about
// 0.5. The height is ignored, so the picture must be square.
float Disc(float x, float y, int w, int) {
  float r = w * 0.5f, d = std::hypot(x - r, y - r);
  return r - d;  // one pixel of soft edge
}

// Measures how far the point lies outside an inner box that is kRadius smaller on each side. In a
// 64 pixel picture that box runs from 12 to 52. At (0.5, 32.5) dx is 11.5 and dy 0, so the result
// is 1 and the straight edge is opaque. At (0.5, 0.5) the distance is about 16.3, the result is
// negative and the corner is clear.
float RoundedBox(float x, float y, int w, int h) {
  constexpr float kRadius = 12;
  float dx = std::max({kRadius - x, x - (w - kRadius), 0.0f});
  float dy = std::max({kRadius - y, y - (h - kRadius), 0.0f});
  return kRadius - std::hypot(dx, dy) + 0.5f;
}

// One dash and one gap, to be repeated along a line. At 32 pixels wide the limit is 17.6, so 18
// columns are opaque and the other 14 keep a faint 0.15.
float Dashes(float x, float, int w, int) {
  return x < w * 0.55f ? 1.0f : 0.15f;
}

float Check(float x, float y, int w, int h) {
  // Two strokes of a tick: from the left middle down to the bottom third, then up to the right.
  float u = x / w, v = y / h;
  // Distance from a point to the segment from a to b. t is the foot of the perpendicular along the
  // segment, clamped to its ends so that the strokes get round caps. The ends must differ, or the
  // division is by zero.
  auto stroke = [](float px, float py, float ax, float ay, float bx, float by) {
    float vx = bx - ax, vy = by - ay;
    float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return std::hypot(px - (ax + vx * t), py - (ay + vy * t));
  };
  float d =
      std::min(stroke(u, v, 0.18f, 0.52f, 0.42f, 0.76f), stroke(u, v, 0.42f, 0.76f, 0.84f, 0.24f));
  // The nearer stroke counts, in units of the picture's width. Alpha is full up to a distance of
  // 0.075 and gone at 0.1, a soft edge of about 1.2 pixels at 48 pixels.
  return (0.1f - d) * 40;
}

// The pictures are painted when a DemoArt is constructed, so creating one does all the drawing
// work.
struct DemoArt {
  PicturePtr ball = Paint("DemoBall", 64, 64, Disc);
  PicturePtr box = [] {
    PicturePtr p = Paint("DemoBox", 64, 64, RoundedBox);
    // The border of 16 pixels is wider than the 12 pixel corner radius, so the whole rounded
    // corner lies in the part that slicing does not stretch. A smaller border than the radius
    // would distort the corners.
    p->border = {16, 16, 16, 16};
    p->pixelsPerUnit = 64;
    return p;
  }();
  PicturePtr dashes = Paint("DemoDashes", 32, 8, Dashes);
  PicturePtr check = Paint("DemoCheck", 48, 48, Check);
};

// ---- Behaviour.

// The ball keeps above the control panel, which covers the bottom of the view.
constexpr float kLeft = -2.8f, kRight = 2.8f, kBottom = -1.4f, kTop = 4.9f;

// Moves the ball in a straight line inside the limits above and turns it back at each edge. The
// speed factor scales the step and leaves velocity alone, so the slider can change it at any time
// without losing the direction.
class DemoBall : public Component {
 public:
  Vec2 velocity{2.6f, 3.4f};
  float speed = 1;
  Ref<ParticleSystem> sparks;

  void Update() override {
    Vec3 p = object().position();
    p.x += velocity.x * speed * time().deltaTime;
    p.y += velocity.y * speed * time().deltaTime;
    bool bounced = false;
    // The clamp below belongs to this test. Running out to x = 2.85 flips velocity.x and puts the
    // ball back on 2.8, so the next step inward starts from the edge. Without the clamp a shorter
    // next frame could leave the ball still outside, and the test would flip it outward again.
    if (p.x < kLeft || p.x > kRight) velocity.x = -velocity.x, bounced = true;
    if (p.y < kBottom || p.y > kTop) velocity.y = -velocity.y, bounced = true;
    p.x = std::clamp(p.x, kLeft, kRight);
    p.y = std::clamp(p.y, kBottom, kTop);
    object().SetPosition(p);
    // Hitting a corner flips both directions but gives a single spray. The system is moved before
    // it emits, so the sparks start where the ball bounced.
    if (bounced && sparks) {
      sparks->object().SetPosition(p);
      sparks->Emit(14);
    }
  }
};

// Redraws two lines in every Update: the dashed guide to the ball and a short line that circles by
// itself. The dash offset moves by 0.1 per call, so its pace goes by frames, while the circling
// line goes by game time.
class DemoAim : public Component {
 public:
  Ref<LineRenderer> guide, drag;
  Ref<Object> ball;

  void Update() override {
    // The guide and the ball are required, while the drag line is optional and tested separately
    // below.
    if (!guide || !ball) return;
    // Just under kBottom (-1.4), so the guide points up at the ball from below its range.
    Vec3 from{0, -1.5f, 0};
    guide->SetPositionCount(2);
    guide->SetPosition(0, from);
    guide->SetPosition(1, ball->position());
    // The aim guide's pattern runs toward the aim, as while the player drags.
    guide->material.mainTextureOffset.x += -0.1f;
    if (drag) {
      // The far end is computed from the total time, so no error builds up. It runs round an
      // ellipse 1.8 wide and 1.2 high, once in about 3.14 seconds.
      float t = static_cast<float>(time().time);
      drag->SetPositionCount(2);
      drag->SetPosition(0, {-1.8f, 0.8f, 0});
      drag->SetPosition(1, {-1.8f + 0.9f * std::cos(t * 2), 0.8f + 0.6f * std::sin(t * 2), 0});
    }
  }
};

// Receives the events of the controls and keeps the burst count. The references are filled by
// BuildWorld and BuildCanvas, and each handler tests those it uses, so a handler still works when
// one of them is not set.
class DemoPanel : public Component {
 public:
  Ref<Text> burstText, speedText, nameText, stageText;
  Ref<DemoBall> ball;
  Ref<ParticleSystem> burst;
  Ref<SpriteRenderer> ballSprite;
  int bursts = 0;

  void OnBurst() {
    // Counted before the texts are written, so the first press shows 1 burst and stage 1234 + 1000
    // = 2234.
    ++bursts;
    if (burstText) burstText->text = "Bursts " + FormatN0(bursts);
    if (burst) burst->Emit(40);
    if (stageText) stageText->text = "Stage " + FormatN0(1234 + bursts * 1000);
  }
  void OnSpeed(float v) {
    // Maps a slider value of 0 to 1 onto a factor of 0.25 to 2. The middle, 0.5, gives 1.125. The
    // text repeats the formula, so both lines must change together.
    if (ball) ball->speed = 0.25f + v * 1.75f;
    if (speedText) speedText->text = "Speed Factor " + FormatN1(0.25 + v * 1.75);
  }
  /// The ball wears skin 1, 2 or 3 (its toggle went on).
  template <int Skin>
  void OnSkin() {
    // The skin is a template argument so that each toggle gets a handler without parameters. Skin
    // counts from 1 and must stay within 1 to 3, or the index leaves the table.
    static const Color kSkins[] = {{1, 1, 1, 1}, {1, 0.55f, 0.2f, 1}, {0.45f, 0.9f, 0.5f, 1}};
    if (ballSprite) ballSprite->color = kSkins[Skin - 1];
  }
  void OnName(const std::string& name) {
    // Clearing the field brings back the greeting the label starts with.
    if (nameText) nameText->text = name.empty() ? "Hello!" : "Hello, " + name + "!";
  }
};

// ---- Building.

// A place at an offset from an anchor point of the parent, pivot in the middle.
Place At(Vec2 anchor, Vec2 offset, Vec2 size) {
  return {.anchor = anchor, .offset = offset, .size = size};
}

TextDef Label(std::string name, Place place, std::string text, float fontSize,
              TextAnchor alignment = TextAnchor::MiddleCenter) {
  return {.name = std::move(name),
          .place = place,
          .text = std::move(text),
          .fontSize = fontSize,
          .alignment = alignment};
}

// The demo's rounded box, nine-sliced and tinted.
ImageDef Box(std::string name, Place place, const DemoArt& art, Color color) {
  return {.name = std::move(name),
          .place = place,
          .sprite = art.box,
          .color = color,
          .type = ImageType::Sliced};
}

// The position runs from the bottom middle of the parent to the button's own middle. The label
// covers the same 300 by 110 as the button, so its text is centred on it.
Button& DemoButton(Object& parent, const std::string& name, Vec2 position, const std::string& label,
                   const DemoArt& art) {
  return CreateButton(
      parent,
      {.name = name,
       .place = At(anchor::kBottom, position, {300, 110}),
       .style = {.sprite = art.box, .color = {0.25f, 0.55f, 0.95f, 1}, .type = ImageType::Sliced},
       .label = label,
       .fontSize = 44,
       .labelPlace = At(anchor::kCenter, {0, 0}, {300, 110})});
}

// Creates everything in world space and hands the panel the ball, its sprite and the burst.
// Components are wired together by address while more are still being added, so this relies on
// their addresses staying put.
void BuildWorld(Scene& scene, const DemoArt& art, DemoPanel& panel) {
  Object& camera = scene.CreateObject("Main Camera");
  camera.AddComponent<Camera>();
  camera.SetPosition({0, 0, -10});

  // Walls.
  Object& walls = scene.CreateObject("Walls");
  // The walls are only drawn; the ball turns at the constants above, so the two must be kept in
  // step. The right wall's inner face is at 3.05 - 0.05 = 3.0, and the ball's edge at its limit is
  // 2.8 + 0.21 = 3.01, so they appear to touch.
  struct Wall {
    const char* name;
    Vec3 at;
    Vec2 size;
  };
  for (const Wall& w :
       {Wall{"Left", {-3.05f, 0, 0}, {0.1f, 10.4f}}, Wall{"Right", {3.05f, 0, 0}, {0.1f, 10.4f}},
        Wall{"Top", {0, 5.15f, 0}, {6.2f, 0.1f}}, Wall{"Bottom", {0, -5.15f, 0}, {6.2f, 0.1f}}}) {
    Object& o = scene.CreateObject(w.name, &walls);
    o.SetPosition(w.at);
    auto& s = o.AddComponent<SpriteRenderer>();
    s.size = w.size;
    s.color = {0.45f, 0.5f, 0.65f, 1};
  }

  // Blocks with their hit points on world-space labels.
  Object& field = scene.CreateObject("Field");
  // Numbers of one to five digits, to show how the labels cope with different lengths. The loop
  // below runs to 12, the length of this list.
  const int hits[] = {1, 12, 345, 6789, 12345, 2, 99, 1000, 7, 25000, 48, 3};
  for (int i = 0; i < 12; ++i) {
    // Two rows of six. Block 7 has i % 6 = 1 and i / 6 = 1, so it sits at x = -1.5, y = 3.0. The
    // division has to stay in whole numbers, or each block would slip down a little from the one
    // before.
    Object& block = scene.CreateObject("Block", &field);
    block.SetPosition(
        {-2.5f + static_cast<float>(i % 6), 3.75f - 0.75f * static_cast<float>(i / 6), 0});
    auto& s = block.AddComponent<SpriteRenderer>();
    s.sprite = art.box;
    s.size = {0.92f, 0.68f};
    // Runs from 0 at the first block to 1 at the last, which shades the colours from red (0.95,
    // 0.35, 0.35) to blue (0.45, 0.65, 0.95).
    float t = static_cast<float>(i) / 11.0f;
    s.color = {0.95f - 0.5f * t, 0.35f + 0.3f * t, 0.35f + 0.6f * t, 1};
    Object& label = scene.CreateObject("Count", &block);
    // Lets the label be laid out in UI-sized units: 92 by 68 at a scale of 0.01 covers 0.92 by
    // 0.68, exactly the block. Change the block's size and the label's together.
    label.SetLocalScale({0.01f, 0.01f, 1});
    RectTransform& r = UiRect(label);
    r.sizeDelta = {92, 68};
    Text& text = label.AddComponent<Text>();
    text.text = FormatN0(hits[i]);
    text.fontSize = 26;
    text.alignment = TextAnchor::MiddleCenter;
    text.wrap = false;
    text.sortingOrder = 1;
    text.color = {0.08f, 0.08f, 0.12f, 1};
  }

  // The ball with its ribbon trail, the sparks and the big burst.
  Object& sparks = scene.CreateObject("Sparks");
  auto& sp = sparks.AddComponent<ParticleSystem>();
  // Simulated in world space because DemoBall moves this object at each bounce; sparks already in
  // flight must not jump along with it.
  sp.main.simulationSpace = ParticleSimulationSpace::World;
  sp.main.startLifetime = {0.35f, 0.7f};
  sp.main.startSpeed = {2, 5};
  sp.main.startSize = {0.06f, 0.12f};
  sp.main.startColor = {1, 0.9f, 0.4f, 1};
  sp.main.gravityModifier = 0.6f;
  // Nothing is emitted over time, so sparks appear only when DemoBall calls Emit.
  sp.emission.rateOverTime = 0;
  sp.shape.shape = ParticleShape::Point;
  sp.colorOverLifetime.enabled = true;
  sp.colorOverLifetime.color = Gradient::Between({1, 1, 1, 1}, {1, 0.3f, 0.1f, 0});
  sp.trails.enabled = true;
  sp.trails.colorOverTrail = {1, 0.7f, 0.2f, 0.8f};
  sp.trails.lifetime = 0.3f;
  sp.trails.minVertexDistance = 0.05f;
  sp.sortingLayerName = "Foreground";

  Object& ball = scene.CreateObject("Ball");
  ball.SetPosition({0.4f, -3.0f, 0});
  auto& ballSprite = ball.AddComponent<SpriteRenderer>();
  ballSprite.sprite = art.ball;
  ballSprite.size = {0.42f, 0.42f};
  ballSprite.sortingOrder = 2;
  auto& mover = ball.AddComponent<DemoBall>();
  mover.sparks = &sp;
  Object& trail = scene.CreateObject("Trail", &ball);
  auto& tr = trail.AddComponent<ParticleSystem>();
  // The trail is a child of the ball but simulated in world space with no start speed, so its
  // particles stay where they were dropped and mark the path.
  tr.main.simulationSpace = ParticleSimulationSpace::World;
  tr.main.startLifetime = 0.45f;
  tr.main.startSpeed = 0;
  tr.main.startSize = 0.36f;
  tr.emission.rateOverTime = 0;
  // Emission goes by distance, which keeps the ribbon evenly spaced whatever the speed: 12 per
  // unit is one about every 0.083 units.
  tr.emission.rateOverDistance = 12;
  tr.trails.enabled = true;
  tr.trails.mode = ParticleTrailMode::Ribbon;
  tr.trails.colorOverTrail = {0.3f, 0.6f, 1, 0.75f};
  tr.main.startColor = {1, 1, 1, 0};  // only the ribbon shows
  tr.sortingOrder = 1;

  Object& burst = scene.CreateObject("Burst");
  burst.SetPosition({0, 0.5f, 0});
  auto& bp = burst.AddComponent<ParticleSystem>();
  bp.main.simulationSpace = ParticleSimulationSpace::World;
  bp.main.duration = 1.0f;
  bp.main.startLifetime = {0.6f, 1.1f};
  bp.main.startSpeed = {1.5f, 4};
  bp.main.startSize = {0.1f, 0.25f};
  bp.main.startColor = {0.6f, 0.85f, 1, 1};
  bp.emission.rateOverTime = 0;
  // The system has its own two bursts, 30 particles at the start and 20 after half a second.
  // DemoPanel's button adds 40 more on each press.
  bp.emission.bursts = {{0.0f, 30}, {0.5f, 20}};
  bp.shape.shape = ParticleShape::Circle;
  bp.shape.radius = 0.2f;
  bp.colorOverLifetime.enabled = true;
  bp.colorOverLifetime.color = Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0});
  bp.sizeOverLifetime.enabled = true;
  bp.sizeOverLifetime.size = {1, 0.3f};
  bp.sortingLayerName = "Foreground";

  // The aim guide (textured, scrolling) and the drag line.
  Object& aim = scene.CreateObject("Aim");
  Object& guideObject = scene.CreateObject("BallLine", &aim);
  auto& guide = guideObject.AddComponent<LineRenderer>();
  guide.material.mainTexture = art.dashes;
  guide.material.mainTextureScale = {3, 1};
  // Repeats the dashes along the line instead of stretching one copy over it, which matters
  // because the guide's length changes as the ball moves.
  guide.textureMode = LineTextureMode::Tile;
  guide.startWidth = guide.endWidth = 0.12f;
  guide.startColor = {1, 1, 1, 0.9f};
  guide.endColor = {1, 1, 1, 0.35f};
  Object& dragObject = scene.CreateObject("TouchLine", &aim);
  auto& drag = dragObject.AddComponent<LineRenderer>();
  drag.startWidth = 0.05f;
  drag.endWidth = 0.02f;
  drag.startColor = drag.endColor = {1, 0.85f, 0.3f, 0.8f};
  auto& aimer = aim.AddComponent<DemoAim>();
  aimer.guide = &guide;
  aimer.drag = &drag;
  aimer.ball = &ball;

  // The speed slider, the burst button and the skin toggles act through these three. Left unset,
  // the handlers would change only their texts.
  panel.ball = &mover;
  panel.burst = &bp;
  panel.ballSprite = &ballSprite;
}

// Builds the controls and binds their events to the panel, which must outlive neither a call nor a
// frame only but stay in the scene with them. The texts' first contents are typed to match what
// the handlers write, so "Stage 1,234" fits the 1234 in OnBurst.
void BuildCanvas(Scene& scene, const DemoArt& art, DemoPanel& panel) {
  Object& canvasObject = CreateCanvas(scene, {.name = "Canvas"});
  Ref<DemoPanel> handler(&panel);

  TextDef title =
      Label("TitleText", At(anchor::kTop, {0, -70}, {1000, 100}), "Kubrelo render demo", 64);
  title.bold = true;
  CreateText(canvasObject, title);
  panel.stageText =
      &CreateText(canvasObject, Label("StageText", At(anchor::kTopLeft, {270, -160}, {500, 70}),
                                      "Stage 1,234", 44, TextAnchor::MiddleLeft));
  panel.speedText =
      &CreateText(canvasObject, Label("SpeedText", At(anchor::kTopRight, {-270, -160}, {500, 70}),
                                      "Speed Factor 1.1", 44, TextAnchor::MiddleRight));

  // Bottom panel of controls.
  Image& bar = CreateImage(
      canvasObject,
      Box("ControlBar", At(anchor::kBottom, {0, 330}, {1040, 620}), art, {0, 0, 0, 0.55f}));
  // Controls are children of the bar, so their offsets count from its bottom edge. The bar is 620
  // high with its middle at 330, so it spans 20 to 640 on the canvas, and a button at 470 has its
  // middle at 490 there.
  Object& barObject = bar.object();

  Button& burst = DemoButton(barObject, "BurstButton", {-340, 470}, "Burst", art);
  Bind(burst.onClick, handler, &DemoPanel::OnBurst);
  Button& locked = DemoButton(barObject, "LockedButton", {0, 470}, "Locked", art);
  locked.interactable = false;
  Bind(locked.onClick, handler, &DemoPanel::OnBurst);  // never runs: not interactable
  panel.burstText = &CreateText(
      barObject, Label("BurstText", At(anchor::kBottom, {340, 470}, {300, 110}), "Bursts 0", 44));

  // Skins: a toggle group with one on.
  Object& group = CreateElement(
      barObject, {.name = "SkinGroup", .place = At(anchor::kBottom, {0, 320}, {1000, 110})});
  auto& toggleGroup = group.AddComponent<ToggleGroup>();
  // One handler for each skin, in the order of the toggles: toggle i uses entry i - 1. A fourth
  // toggle needs a new entry here and a new colour in OnSkin.
  constexpr void (DemoPanel::*kSkins[])() = {&DemoPanel::OnSkin<1>, &DemoPanel::OnSkin<2>,
                                             &DemoPanel::OnSkin<3>};
  for (int i = 1; i <= 3; ++i) {
    std::string name = "SkinToggle" + std::to_string(i);
    // The toggles are centred at -340, 0 and 340, which leaves gaps of 40 between boxes 300 wide.
    ImageDef box = Box(
        name, At(anchor::kCenter, {-340.0f + 340.0f * static_cast<float>(i - 1), 0}, {300, 100}),
        art, {0.2f, 0.22f, 0.3f, 1});
    Toggle& toggle = CreateToggle(group, {.name = name,
                                          .place = box.place,
                                          .sprite = box.sprite,
                                          .color = box.color,
                                          .type = box.type,
                                          .check = {.name = name + "Check",
                                                    .place = At(anchor::kLeft, {50, 0}, {70, 70}),
                                                    .sprite = art.check,
                                                    .color = {0.4f, 1, 0.5f, 1}},
                                          .isOn = i == 1,
                                          .group = &toggleGroup});
    CreateText(toggle.object(), Label(name + "Label", At(anchor::kCenter, {35, 0}, {200, 100}),
                                      "Skin " + std::to_string(i), 40));
    // Bound to going on only. The toggle that goes off when another is chosen must not set its own
    // colour on the ball.
    BindOn(toggle.onValueChanged, handler, kSkins[i - 1]);
  }

  // Speed slider.
  Slider& slider = CreateSlider(barObject, {.name = "SpeedSlider",
                                            .place = At(anchor::kBottom, {-150, 190}, {660, 40}),
                                            .sprite = art.box,
                                            .color = {0.2f, 0.22f, 0.3f, 1},
                                            .type = ImageType::Sliced,
                                            .fill = Box("Fill", {}, art, {0.3f, 0.75f, 1, 1}),
                                            .handle = {.name = "Handle",
                                                       .place = At(anchor::kLeft, {0, 0}, {64, 64}),
                                                       .sprite = art.ball,
                                                       .type = ImageType::Simple},
                                            .fillAreaName = "Fill Area",
                                            .handleAreaName = "Handle Slide Area",
                                            .value = 0.5f});
  // OnSpeed expects values from 0 to 1; a different slider range would need its formula changed.
  Bind(slider.onValueChanged, handler, &DemoPanel::OnSpeed);
  CreateText(barObject,
             Label("SpeedCaption", At(anchor::kBottom, {340, 190}, {300, 60}), "Speed", 40));

  // Name field.
  TextDef typed = Label("NameFieldText", At(anchor::kCenter, {0, 0}, {620, 90}), "", 42,
                        TextAnchor::MiddleLeft);
  typed.color = {0.1f, 0.1f, 0.15f, 1};
  // The hint has the same place, size and alignment as the typed text, so the words do not shift
  // when typing replaces it.
  TextDef hint = Label("NameFieldPlaceholder", At(anchor::kCenter, {0, 0}, {620, 90}),
                       "Type a name...", 42, TextAnchor::MiddleLeft);
  hint.color = {0.45f, 0.45f, 0.5f, 1};
  InputField& field =
      CreateInputField(barObject, {.name = "NameField",
                                   .place = At(anchor::kBottom, {-150, 75}, {660, 90}),
                                   .sprite = art.box,
                                   .color = {1, 1, 1, 0.95f},
                                   .type = ImageType::Sliced,
                                   .text = typed,
                                   .placeholder = hint,
                                   .characterLimit = 16});
  // Bound to the end of editing, so the greeting changes once the name is finished and not at each
  // letter.
  Bind(field.onEndEdit, handler, &DemoPanel::OnName);
  panel.nameText = &CreateText(
      barObject, Label("NameText", At(anchor::kBottom, {340, 75}, {320, 90}), "Hello!", 40));

  // An icon by resource path: the white square until the game's pictures are there.
  CreateImage(canvasObject, {.name = "Icon",
                             .place = At(anchor::kTopLeft, {110, -640}, {120, 120}),
                             .picture = "Icon/C_icon_1",
                             .type = ImageType::Simple,
                             .preserveAspect = true});
}

}  // namespace

// Only stores the builder under the scene's name; the objects are made when the scene is loaded.
void RegisterRenderDemo(Runtime& runtime) {
  runtime.RegisterScene("RenderDemo", [](Scene& scene) {
    // Static, so the pictures are painted at the first load and shared by later ones.
    static const DemoArt art;
    Object& controller = scene.CreateObject("DemoController");
    // The panel comes first because both builders write into it and BuildCanvas binds events to
    // it.
    DemoPanel& panel = controller.AddComponent<DemoPanel>();
    BuildWorld(scene, art, panel);
    BuildCanvas(scene, art, panel);
  });
}

}  // namespace kubrelo
