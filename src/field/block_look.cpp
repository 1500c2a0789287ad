#include "field/block_look.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "field/block_default.h"

namespace kubrelo {

namespace {

float Luminance(Color c) {
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

}  // namespace

Color BlockColor(int hitPoints) {
  // Stops along the hit points, spaced on a log scale so that early stages change visibly
  // from line to line and late ones still have somewhere to go. Neighbouring stops differ in
  // lightness as well as hue, so they stay apart without full colour vision.
  struct Stop {
    float hp;
    Color c;
  };
  static constexpr Stop kStops[] = {
      {1, {0.36f, 0.86f, 0.78f, 1}},    // teal
      {5, {0.30f, 0.62f, 0.98f, 1}},    // sky blue
      {15, {0.42f, 0.36f, 0.95f, 1}},   // indigo
      {40, {0.72f, 0.30f, 0.88f, 1}},   // violet
      {100, {0.95f, 0.34f, 0.58f, 1}},  // pink
      {250, {0.98f, 0.55f, 0.22f, 1}},  // orange
      {600, {0.86f, 0.16f, 0.14f, 1}},  // red
  };
  float hp = static_cast<float>(std::max(hitPoints, 1));
  if (hp <= kStops[0].hp) return kStops[0].c;
  for (size_t i = 1; i < std::size(kStops); ++i) {
    if (hp <= kStops[i].hp) {
      float t = std::log(hp / kStops[i - 1].hp) / std::log(kStops[i].hp / kStops[i - 1].hp);
      return Lerp(kStops[i - 1].c, kStops[i].c, t);
    }
  }
  return std::end(kStops)[-1].c;
}

Color InkOn(Color background) {
  // The WCAG contrast ratio against near-black and white; take the larger.
  float l = Luminance(background);
  float dark = (l + 0.05f) / (0.012f + 0.05f);
  float light = 1.05f / (l + 0.05f);
  return dark >= light ? Color{0.05f, 0.06f, 0.12f, 1} : Color{1, 1, 1, 1};
}

void BlockLook::LateUpdateLook() {
  Object* root = object().parent();
  BlockDefault* block = root ? root->GetComponent<BlockDefault>() : nullptr;
  if (!block || block->leftCount == shown_) return;
  shown_ = block->leftCount;
  auto* sprite = object().GetComponent<SpriteRenderer>();
  Color c = tint ? BlockColor(shown_) : (sprite ? sprite->color : Color{1, 1, 1, 1});
  if (sprite && tint) sprite->color = c;
  Object* label = object().GetChild(0);
  Text* text = label ? label->GetComponent<Text>() : nullptr;
  if (!text) return;
  text->color = InkOn(c);
  if (fullFontSize_ == 0) fullFontSize_ = text->fontSize;
  float chars = static_cast<float>(text->text.size());
  text->fontSize = fullFontSize_ * std::min(1.0f, fullSizeChars / std::max(chars, 1.0f));
}

void PickupSpin::Update() {
  // It breathes but does not turn: turned, its "+" badge would read as a cross.
  float t = static_cast<float>(time().time);
  float pulse = 1.0f + 0.06f * std::sin(t * 6.0f);
  object().SetLocalScale({pulse, pulse, 1});
}

}  // namespace kubrelo
