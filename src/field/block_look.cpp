#include "field/block_look.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/color_contrast.h"
#include "engine/core/object.h"
#include "engine/core/regular_file.h"
#include "engine/core/runtime.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "field/block_default.h"

namespace kubrelo {

std::shared_ptr<BlockPalette> BlockPalette::Load(const std::string& file) {
  if (!IsRegularFile(file)) return nullptr;
  std::ifstream in(file);
  nlohmann::json j = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object() || !j.contains("colors") || !j.contains("labels")) return nullptr;
  auto hex = [](const nlohmann::json& v, Color* out) {
    if (!v.is_string()) return false;
    std::string s = v.get<std::string>();
    unsigned r, g, b;
    if (s.size() != 7 || s[0] != '#' || std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) != 3)
      return false;
    *out = {static_cast<float>(r) / 255, static_cast<float>(g) / 255, static_cast<float>(b) / 255,
            1};
    return true;
  };
  auto palette = std::make_shared<BlockPalette>();
  const auto& colors = j["colors"];
  const auto& labels = j["labels"];
  if (!colors.is_array() || !labels.is_array() || colors.size() != labels.size() || colors.empty())
    return nullptr;
  for (size_t i = 0; i < colors.size(); ++i) {
    Color c, ink;
    if (!hex(colors[i], &c) || !hex(labels[i], &ink)) return nullptr;
    palette->colors.push_back(c);
    palette->labels.push_back(ink);
  }
  return palette;
}

Color BlockColor(int hitPoints, const BlockPalette* palette) {
  if (palette)
    return palette->colors[static_cast<size_t>(
        std::clamp<int>(hitPoints, 1, static_cast<int>(palette->colors.size())) - 1)];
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
  // The WCAG contrast ratio against black and against white; take the larger. On every colour
  // of the palette one of the two reaches at least 4.5 : 1 (the palette's own suggested dark ink,
  // a deep violet, falls to 4.2 on its middle tones).
  Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
  return ContrastRatio(background, black) >= ContrastRatio(background, white) ? black : white;
}

Color BlockInk(int hitPoints, const BlockPalette* palette) {
  return InkOn(BlockColor(hitPoints, palette));
}

void BlockLook::Update() {
  Object* root = object().parent();
  BlockDefault* block = root ? root->GetComponent<BlockDefault>() : nullptr;
  if (!block || block->leftCount == shown_) return;
  shown_ = block->leftCount;
  Object* labelObj = object().GetChild(0);
  Text* label = labelObj ? labelObj->GetComponent<Text>() : nullptr;
  if (label) {
    // Long numbers get smaller letters so that they always fit inside the block.
    size_t length = label->text.size();
    label->fontSize = length <= 2 ? 0.36f : length == 3 ? 0.31f : length <= 5 ? 0.24f : 0.19f;
    if (!tint_) label->fontSize *= 0.8f;  // the diamond is narrower than a block
  }
  if (!tint_) {
    // The diamond keeps its pale picture: its number takes the ink that reads on it.
    auto* sprite = object().GetComponent<SpriteRenderer>();
    if (label) label->color = InkOn(sprite ? sprite->color : Color{1, 1, 1, 1});
    return;
  }
  const BlockPalette* palette =
      runtime().resources().Load<BlockPalette>("Blocks/BlockPalette").get();
  if (auto* sprite = object().GetComponent<SpriteRenderer>())
    sprite->color = BlockColor(shown_, palette);
  if (label) label->color = BlockInk(shown_, palette);
}

void PickupSpin::Update() {
  // It breathes but does not turn: turned, its "+" badge would read as a cross.
  float t = static_cast<float>(time().time);
  float pulse = 1.0f + 0.06f * std::sin(t * 6.0f);
  object().SetLocalScale({pulse, pulse, 1});
}

}  // namespace kubrelo
