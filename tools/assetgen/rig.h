// The skeletal rigs of the balls: parts (bones that may carry a picture) in a parent chain, a
// setup pose, and keyframed animations of each part's local transform and tint. The same data is
// written as JSON for the game (format in README.md) and evaluated here to draw posed frames for
// the contact sheet, so what we look at is what the game will play.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assetgen/image.h"

namespace kubrelo::assetgen {

struct Tint {
  float r = 1, g = 1, b = 1, a = 1;
};

/// A part's local transform and tint, relative to its parent part (or the rig's root object).
struct Pose {
  V2 pos{0, 0};
  float rot = 0;  // degrees, counter-clockwise
  V2 scale{1, 1};
  Tint tint;
};

enum class Ease { kLinear, kSmooth };

struct Key {
  float t = 0;  // seconds from the start of the animation
  Pose pose;
  Ease ease = Ease::kSmooth;  // the curve from this key to the next
};

struct Part {
  std::string name;
  std::string parent;    // "" for the root
  std::string image;     // resource path of the picture, "" for a bone without picture
  V2 pivot{0.5f, 0.5f};  // fraction of the picture, from its bottom-left corner, y up
  V2 size{0, 0};         // world units, at scale 1
  bool additive = false;
  Pose setup;
};

struct Animation {
  std::string name;
  float duration = 0;
  /// Keys per part name, in time order; parts without keys keep their setup pose.
  std::vector<std::pair<std::string, std::vector<Key>>> tracks;
};

struct Rig {
  std::string name;
  float pixelsPerUnit = 0;
  std::string defaultAnimation;
  std::vector<Part> parts;
  std::vector<Animation> animations;

  const Part* FindPart(const std::string& n) const;
  const Animation* FindAnimation(const std::string& n) const;
};

nlohmann::ordered_json ToJson(const Rig& rig);

/// The pose of `part` at time `t` of `anim` (clamped to the animation's keys).
Pose Evaluate(const Animation* anim, const Part& part, float t);

/// Draws the rig posed at `t` of `anim` (null: setup pose) with its root at pixel (cx, cy),
/// `pixelsPerUnit` pixels per world unit. `pictures` maps resource paths to pictures.
void DrawRig(Image& dst, const Rig& rig, const std::map<std::string, Image>& pictures,
             const Animation* anim, float t, float cx, float cy, float pixelsPerUnit);

/// A 2D affine map: (x, y) -> (a x + b y + c, d x + e y + f).
struct Affine {
  float a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
  V2 Apply(V2 p) const { return {a * p.x + b * p.y + c, d * p.x + e * p.y + f}; }
  Affine Then(const Affine& o) const;  // o after this
  Affine Inverse() const;
};

/// Draws `src` through `srcToDst` (picture pixel coordinates to destination pixel coordinates),
/// colour multiplied by `tint`, alpha-blended or added.
void DrawTransformed(Image& dst, const Image& src, const Affine& srcToDst, Tint tint,
                     bool additive);

}  // namespace kubrelo::assetgen
