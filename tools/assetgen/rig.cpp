/*
 * Turns a rig, a tree of picture parts with keyframed poses, into JSON, and can also draw it into
 * an image at a given moment. For drawing, each part's pose is taken from the animation or its
 * setup, made into a matrix and chained to its parent's, then to the destination's pixels. The
 * picture is then resampled through the inverse of that chain. Parts must be listed with parents
 * before children, and that order is also the drawing order, later parts on top.
 */
#include "assetgen/rig.h"

namespace kubrelo::assetgen {

namespace {

// Three decimals are far below a pixel and keep the files short and readable.
double R3(float v) {
  // Returned as double, because a float such as 0.123f would be written to the JSON with a long
  // run of stray digits.
  return std::round(static_cast<double>(v) * 1000.0) / 1000.0;
}

nlohmann::ordered_json Vec(V2 v) {
  return nlohmann::ordered_json::array({R3(v.x), R3(v.y)});
}
nlohmann::ordered_json TintJson(Tint t) {
  return nlohmann::ordered_json::array({R3(t.r), R3(t.g), R3(t.b), R3(t.a)});
}

void PutPose(nlohmann::ordered_json& j, const Pose& p) {
  j["pos"] = Vec(p.pos);
  j["rot"] = R3(p.rot);
  j["scale"] = Vec(p.scale);
  j["tint"] = TintJson(p.tint);
}

float LerpF(float a, float b, float t) {
  return a + (b - a) * t;
}

// Rotation is blended as a plain number, not by the shortest way round: halfway from 350 to 10
// degrees is 180. Keys that should pass through a full turn have to go on counting, 350 to 370.
Pose LerpPose(const Pose& x, const Pose& y, float t) {
  Pose p;
  p.pos = {LerpF(x.pos.x, y.pos.x, t), LerpF(x.pos.y, y.pos.y, t)};
  p.rot = LerpF(x.rot, y.rot, t);
  p.scale = {LerpF(x.scale.x, y.scale.x, t), LerpF(x.scale.y, y.scale.y, t)};
  p.tint = {LerpF(x.tint.r, y.tint.r, t), LerpF(x.tint.g, y.tint.g, t),
            LerpF(x.tint.b, y.tint.b, t), LerpF(x.tint.a, y.tint.a, t)};
  return p;
}

// Scales first, then rotates, then moves. Degrees run counter-clockwise with y up: at 90, the
// point (1, 0) goes to (0, 1).
Affine LocalMatrix(const Pose& p) {
  float r = p.rot * kPi / 180.0f, c = std::cos(r), s = std::sin(r);
  return Affine{c * p.scale.x, -s * p.scale.y, p.pos.x, s * p.scale.x, c * p.scale.y, p.pos.y};
}

}  // namespace

// Returns the first match, or null if there is none. The pointer leads into the rig's own list, so
// changing that list can invalidate it.
const Part* Rig::FindPart(const std::string& n) const {
  for (const Part& p : parts) {
    if (p.name == n) return &p;
  }
  return nullptr;
}

const Animation* Rig::FindAnimation(const std::string& n) const {
  for (const Animation& a : animations) {
    if (a.name == n) return &a;
  }
  return nullptr;
}

nlohmann::ordered_json ToJson(const Rig& rig) {
  nlohmann::ordered_json j;
  j["format"] = "kubrelo-rig";
  j["version"] = 1;
  j["name"] = rig.name;
  j["pixelsPerUnit"] = R3(rig.pixelsPerUnit);
  j["defaultAnimation"] = rig.defaultAnimation;
  auto parts = nlohmann::ordered_json::array();
  for (const Part& p : rig.parts) {
    nlohmann::ordered_json pj;
    pj["name"] = p.name;
    pj["parent"] = p.parent;
    pj["image"] = p.image;
    pj["pivot"] = Vec(p.pivot);
    pj["size"] = Vec(p.size);
    pj["blend"] = p.additive ? "add" : "normal";
    PutPose(pj, p.setup);
    parts.push_back(pj);
  }
  j["parts"] = parts;
  // Made an object explicitly so that a rig without animations writes {} and not null.
  nlohmann::ordered_json anims = nlohmann::ordered_json::object();
  for (const Animation& a : rig.animations) {
    nlohmann::ordered_json aj;
    aj["duration"] = R3(a.duration);
    nlohmann::ordered_json tracks = nlohmann::ordered_json::object();
    for (const auto& [part, keys] : a.tracks) {
      auto kj = nlohmann::ordered_json::array();
      for (const Key& k : keys) {
        nlohmann::ordered_json one;
        one["t"] = R3(k.t);
        PutPose(one, k.pose);
        one["ease"] = k.ease == Ease::kLinear ? "linear" : "smooth";
        kj.push_back(one);
      }
      tracks[part] = kj;
    }
    aj["tracks"] = tracks;
    anims[a.name] = aj;
  }
  j["animations"] = anims;
  return j;
}

// Keys must be in ascending time. Before the first key and after the last the nearest pose is
// held; `t` is not wrapped, so looping is up to the caller. A part without keys keeps its setup
// pose. Two keys at the same time make a jump, and the division below is never reached for such a
// pair.
Pose Evaluate(const Animation* anim, const Part& part, float t) {
  if (anim == nullptr) return part.setup;
  for (const auto& [name, keys] : anim->tracks) {
    if (name != part.name || keys.empty()) continue;
    if (t <= keys.front().t) return keys.front().pose;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
      const Key& k0 = keys[i];
      const Key& k1 = keys[i + 1];
      if (t < k1.t) {
        float u = (t - k0.t) / (k1.t - k0.t);
        // The earlier key's ease governs the stretch up to the next one. Smooth starts and ends
        // gently: u = 0.25 becomes about 0.156.
        if (k0.ease == Ease::kSmooth) u = u * u * (3 - 2 * u);
        return LerpPose(k0.pose, k1.pose, u);
      }
    }
    return keys.back().pose;
  }
  return part.setup;
}

// Applies this transform first and `o` second. The order matters: doubling and then moving by 3
// takes x = 1 to 5, the reverse takes it to 8.
Affine Affine::Then(const Affine& o) const {
  return Affine{o.a * a + o.b * d, o.a * b + o.b * e, o.a * c + o.b * f + o.c,
                o.d * a + o.e * d, o.d * b + o.e * e, o.d * c + o.e * f + o.f};
}

Affine Affine::Inverse() const {
  float det = a * e - b * d;
  float ia = e / det, ib = -b / det, id = -d / det, ie = a / det;
  return Affine{ia, ib, -(ia * c + ib * f), id, ie, -(id * c + ie * f)};
}

// Works backwards from each destination pixel to the source, so enlarging or rotating leaves no
// holes.
void DrawTransformed(Image& dst, const Image& src, const Affine& srcToDst, Tint tint,
                     bool additive) {
  V2 corners[4] = {
      srcToDst.Apply({0, 0}), srcToDst.Apply({static_cast<float>(src.width()), 0}),
      srcToDst.Apply({0, static_cast<float>(src.height())}),
      srcToDst.Apply({static_cast<float>(src.width()), static_cast<float>(src.height())})};
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (V2 c : corners) {
    minX = std::min(minX, c.x);
    minY = std::min(minY, c.y);
    maxX = std::max(maxX, c.x);
    maxY = std::max(maxY, c.y);
  }
  int x0 = std::max(0, static_cast<int>(std::floor(minX)));
  int y0 = std::max(0, static_cast<int>(std::floor(minY)));
  int x1 = std::min(dst.width(), static_cast<int>(std::ceil(maxX)));
  int y1 = std::min(dst.height(), static_cast<int>(std::ceil(maxY)));
  Affine inv = srcToDst.Inverse();
  // Enough taps per pixel that a strongly reduced picture is averaged, not skipped.
  float scale = std::sqrt(std::fabs(srcToDst.a * srcToDst.e - srcToDst.b * srcToDst.d));
  // A picture drawn at a quarter of its size gets 4 x 4 samples per pixel; one at full size or
  // larger gets a single sample. The cap of 8 bounds the cost.
  int taps = std::clamp(static_cast<int>(std::ceil(1.0f / std::max(scale, 1e-3f))), 1, 8);
  float w = 1.0f / static_cast<float>(taps * taps);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      Rgba acc;
      for (int j = 0; j < taps; ++j) {
        for (int i = 0; i < taps; ++i) {
          V2 s = inv.Apply({x + (i + 0.5f) / taps, y + (j + 0.5f) / taps});
          // Pixel centres lie at .5, so a sample at 3.5 must hit pixel 3 exactly, with no share of
          // pixel 4.
          float sx = s.x - 0.5f, sy = s.y - 0.5f;
          int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
          float tx = sx - ix, ty = sy - iy;
          auto get = [&](int xx, int yy) {
            if (xx < 0 || yy < 0 || xx >= src.width() || yy >= src.height()) return Rgba{};
            return src.at(xx, yy);
          };
          acc = acc + Lerp(Lerp(get(ix, iy), get(ix + 1, iy), tx),
                           Lerp(get(ix, iy + 1), get(ix + 1, iy + 1), tx), ty);
        }
      }
      acc = acc * w;
      // Colour is multiplied by the tint's alpha too, because the pixels are premultiplied.
      acc = Rgba{acc.r * tint.r * tint.a, acc.g * tint.g * tint.a, acc.b * tint.b * tint.a,
                 acc.a * tint.a};
      Rgba& d = dst.at(x, y);
      d = additive ? Rgba{d.r + acc.r, d.g + acc.g, d.b + acc.b, d.a} : Over(d, acc);
    }
  }
}

void DrawRig(Image& dst, const Rig& rig, const std::map<std::string, Image>& pictures,
             const Animation* anim, float t, float cx, float cy, float pixelsPerUnit) {
  std::map<std::string, std::pair<Affine, Tint>> world;
  // World units (y up) to destination pixels (y down).
  Affine toPixels{pixelsPerUnit, 0, cx, 0, -pixelsPerUnit, cy};
  for (const Part& part : rig.parts) {
    Pose p = Evaluate(anim, part, t);
    Affine m = LocalMatrix(p);
    Tint tint = p.tint;
    // A parent that is not in `world` yet is ignored and the part is placed as a root.
    if (auto it = world.find(part.parent); !part.parent.empty() && it != world.end()) {
      m = m.Then(it->second.first);
      const Tint& pt = it->second.second;
      tint = {tint.r * pt.r, tint.g * pt.g, tint.b * pt.b, tint.a * pt.a};
    }
    // Stored before the picture is looked up, so a part with no image can still move and tint its
    // children.
    world[part.name] = {m, tint};
    if (part.image.empty()) continue;
    auto pic = pictures.find(part.image);
    if (pic == pictures.end()) continue;
    const Image& img = pic->second;
    // Picture pixels -> part-local world units: the pivot lands on the part's origin.
    float sx = part.size.x / img.width(), sy = part.size.y / img.height();
    // The pivot is a fraction of the size, measured from the bottom left. With size (2, 1) and
    // pivot (0.5, 0), the picture's top left corner lands at (-1, 1) and its bottom edge at y = 0.
    Affine local{sx, 0, -part.pivot.x * part.size.x, 0, -sy, (1 - part.pivot.y) * part.size.y};
    DrawTransformed(dst, img, local.Then(m).Then(toPixels), tint, part.additive);
  }
}

}  // namespace kubrelo::assetgen
