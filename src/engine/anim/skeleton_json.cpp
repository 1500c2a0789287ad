/*
 * Turns rig JSON into SkeletonData, from a text, one file or a whole directory tree. All three
 * routes go through FromJson, which reads the header fields, then the parts, then the animations.
 * That order matters: a part finds its parent, and a track its part, by looking in the
 * SkeletonData built so far. The small readers throw Malformed, which FromJson turns into a failed
 * Result, and Validate has the last word on the finished data.
 */
#include "engine/anim/skeleton_json.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/regular_file.h"
#include "engine/core/resources.h"

namespace kubrelo {

namespace {

using nlohmann::json;

// Thrown inside the parser with the reason; caught at its boundary.
struct Malformed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Integers and floats are both accepted; `what` names the value at the front of the error message.
float Number(const json& j, const std::string& what) {
  if (!j.is_number()) throw Malformed(what + " must be a number");
  auto v = j.get<double>();
  if (!std::isfinite(v)) throw Malformed(what + " must be finite");
  return static_cast<float>(v);
}

Vec2 ReadVec2(const json& j, const std::string& what) {
  if (!j.is_array() || j.size() != 2) throw Malformed(what + " must be [x, y]");
  return {Number(j[0], what), Number(j[1], what)};
}

Color ReadColor(const json& j, const std::string& what) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    throw Malformed(what + " must be [r, g, b] or [r, g, b, a]");
  // Three components get alpha 1, so [1, 0, 0] reads as (1, 0, 0, 1). The count and the numbers
  // are checked here, the 0..1 range is not.
  return {Number(j[0], what), Number(j[1], what), Number(j[2], what),
          j.size() == 4 ? Number(j[3], what) : 1.0f};
}

Curve ReadCurve(const json& key, const std::string& what) {
  auto it = key.find("ease");
  // Only an absent ease means Smooth; an explicit null is refused by the next check.
  if (it == key.end()) return Curve::Smooth;
  if (!it->is_string()) throw Malformed(what + ": ease must be a name");
  const std::string& name = it->get_ref<const std::string&>();
  if (name == "linear") return Curve::Linear;
  if (name == "smooth") return Curve::Smooth;
  if (name == "stepped") return Curve::Stepped;
  throw Malformed(what + ": unknown ease '" + name + "'");
}

std::string OptionalString(const json& j, const char* field, const std::string& what) {
  auto it = j.find(field);
  // Absent, null and "" all come out as an empty string, so callers need to test only for empty.
  if (it == j.end() || it->is_null()) return {};
  if (!it->is_string()) throw Malformed(what + ": " + field + " must be a string");
  return it->get<std::string>();
}

// `data` holds the parts read before this one; it is used only to resolve the parent.
SkeletonPart ReadPart(const json& j, const SkeletonData& data) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
    throw Malformed("every part needs a name");
  SkeletonPart p;
  p.name = j["name"].get<std::string>();
  std::string what = "part '" + p.name + "'";
  if (std::string parent = OptionalString(j, "parent", what); !parent.empty()) {
    // The part itself is not in `data` yet, so naming itself or a later part gives a negative
    // index and fails. A parent therefore has a lower index than its children, which rules out
    // cycles.
    p.parent = data.FindPart(parent);
    if (p.parent < 0) throw Malformed(what + ": its parent must be listed before it");
  }
  p.picture = OptionalString(j, "image", what);
  std::string blend = OptionalString(j, "blend", what);
  if (blend != "" && blend != "normal" && blend != "add")
    throw Malformed(what + ": unknown blend '" + blend + "'");
  p.additive = blend == "add";
  // For this and the fields below, an absent one leaves the default that SkeletonPart was
  // constructed with, while an explicit null reaches the reader and is refused.
  if (auto it = j.find("pivot"); it != j.end()) p.pivot = ReadVec2(*it, what + " pivot");
  if (auto it = j.find("size"); it != j.end()) p.size = ReadVec2(*it, what + " size");
  if (auto it = j.find("pos"); it != j.end()) p.position = ReadVec2(*it, what + " pos");
  if (auto it = j.find("rot"); it != j.end()) p.rotation = Number(*it, what + " rot");
  if (auto it = j.find("scale"); it != j.end()) p.scale = ReadVec2(*it, what + " scale");
  if (auto it = j.find("tint"); it != j.end()) p.tint = ReadColor(*it, what + " tint");
  return p;
}

// A key may hold any of the four properties; each goes into that property's list.
void ReadKey(const json& k, const std::string& what, PartTimeline& t) {
  if (!k.is_object() || !k.contains("t")) throw Malformed(what + ": each key needs a time t");
  float time = Number(k["t"], what + " t");
  // One ease serves every property in the key. Given {"t": 0, "pos": .., "scale": ..} and then
  // {"t": 0.6, "scale": ..}, the position list gets one entry and the scale list two, so the lists
  // of a timeline can differ in length and times.
  Curve curve = ReadCurve(k, what);
  if (auto it = k.find("pos"); it != k.end())
    t.position.push_back({time, ReadVec2(*it, what + " pos"), curve});
  if (auto it = k.find("rot"); it != k.end())
    t.rotation.push_back({time, Number(*it, what + " rot"), curve});
  if (auto it = k.find("scale"); it != k.end())
    t.scale.push_back({time, ReadVec2(*it, what + " scale"), curve});
  if (auto it = k.find("tint"); it != k.end())
    t.tint.push_back({time, ReadColor(*it, what + " tint"), curve});
}

Animation ReadAnimation(const std::string& name, const json& j, const SkeletonData& data) {
  std::string what = "animation '" + name + "'";
  if (!j.is_object()) throw Malformed(what + " must be an object");
  Animation a;
  a.name = name;
  if (!j.contains("duration")) throw Malformed(what + " needs a duration");
  a.duration = Number(j["duration"], what + " duration");
  if (auto it = j.find("tracks"); it != j.end()) {
    if (!it->is_object()) throw Malformed(what + ": tracks must map part names to keys");
    // The library's default object type is sorted by key, so timelines come in part name order,
    // not in the order of the file.
    for (const auto& [partName, keys] : it->items()) {
      std::string where = what + ", part '" + partName + "'";
      PartTimeline t;
      // Timelines refer to parts by index, so the parts must be complete, and keep their order,
      // before this runs.
      t.part = data.FindPart(partName);
      if (t.part < 0) throw Malformed(where + ": no such part");
      if (!keys.is_array()) throw Malformed(where + " must be a list of keys");
      for (const json& k : keys) ReadKey(k, where, t);
      a.timelines.push_back(std::move(t));
    }
  }
  return a;
}

constexpr const char* kFormat = "kubrelo-rig";
constexpr int kVersion = 1;

// find on a value that is not an object returns end() instead of throwing, so a root that is an
// array or a number is simply no rig.
bool IsRig(const json& root) {
  auto it = root.find("format");
  return root.is_object() && it != root.end() && *it == kFormat;
}

Result<std::shared_ptr<SkeletonData>> FromJson(const json& root) {
  auto data = std::make_shared<SkeletonData>();
  try {
    if (!IsRig(root)) throw Malformed(std::string("not a rig file (format \"") + kFormat + "\")");
    auto version = root.find("version");
    // The integer test comes first because the library compares numbers across types: 1.0 would
    // equal kVersion.
    if (version == root.end() || !version->is_number_integer() || *version != kVersion)
      throw Malformed("a rig of a version this game does not read");
    data->name = OptionalString(root, "name", "the rig");
    data->defaultAnimation = OptionalString(root, "defaultAnimation", "the rig");
    if (auto it = root.find("pixelsPerUnit"); it != root.end())
      data->pixelsPerUnit = Number(*it, "pixelsPerUnit");
    if (auto it = root.find("accentColor"); it != root.end())
      data->accentColor = ReadColor(*it, "accentColor");
    if (auto it = root.find("parts"); it != root.end()) {
      if (!it->is_array()) throw Malformed("parts must be a list");
      for (const json& p : *it) {
        SkeletonPart part = ReadPart(p, *data);
        // Must come before the push_back, after which the part would find itself.
        if (data->FindPart(part.name) >= 0)
          throw Malformed("part '" + part.name + "' appears twice");
        data->parts.push_back(std::move(part));
      }
    }
    if (auto it = root.find("animations"); it != root.end()) {
      if (!it->is_object()) throw Malformed("animations must map names to animations");
      for (const auto& [animationName, a] : it->items())
        data->animations.push_back(ReadAnimation(animationName, a, *data));
    }
    // Possible only now that all animations are read. An empty default is allowed and not looked
    // up.
    if (!data->defaultAnimation.empty() && !data->FindAnimation(data->defaultAnimation))
      throw Malformed("the default animation '" + data->defaultAnimation + "' does not exist");
  } catch (const Malformed& e) {
    return Fail(e.what());
  } catch (const json::exception& e) {
    // Errors raised by the JSON library itself become failures too, so callers deal with a Result
    // only.
    return Fail(e.what());
  }
  // Runs on the complete skeleton, for rules that span several elements; an empty string means no
  // problem.
  std::string problem = data->Validate();
  if (!problem.empty()) return Fail(problem);
  return data;
}

Result<json> ReadJsonFile(const std::filesystem::path& path) {
  std::ifstream in;
  if (IsRegularFile(path.string())) in.open(path, std::ios::binary);
  if (!in) return Fail("the file cannot be opened");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With exceptions turned off, bad text gives a discarded value, which the next line tests.
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) return Fail("not valid JSON");
  return root;
}

bool HasExtension(const std::filesystem::path& path, const char* ext) {
  std::string e = path.extension().string();
  // Makes ".JSON" match ".json". The unsigned char parameter matters because std::tolower is
  // undefined for negative values.
  std::transform(e.begin(), e.end(), e.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return e == ext;
}

}  // namespace

Result<std::shared_ptr<SkeletonData>> ParseSkeletonJson(std::string_view text) {
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) return Fail("not valid JSON");
  return FromJson(root);
}

Result<std::shared_ptr<SkeletonData>> LoadSkeletonJson(const std::filesystem::path& path) {
  Result<json> root = ReadJsonFile(path);
  if (!root) return root.failure();
  return FromJson(*root);
}

int LoadSkeletons(Resources& resources, const std::filesystem::path& root, Log& log) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  // The error_code overloads report through ec instead of throwing. An error that ends the walk is
  // logged below, and the files found until then are still loaded.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && HasExtension(it->path(), ".json")) files.push_back(it->path());
  if (ec) log.Warn("Cannot list the rigs in " + root.string() + ": " + ec.message());
  // Directory iteration has no specified order; sorting fixes the order of registration and of
  // warnings.
  std::sort(files.begin(), files.end());
  int loaded = 0;
  for (const fs::path& file : files) {
    // generic_string gives forward slashes on every platform, so resource names do not depend on
    // the system.
    std::string path = file.lexically_relative(root).replace_extension().generic_string();
    Result<json> parsed = ReadJsonFile(file);
    // Only a file that parsed can be passed over quietly. One that is not valid JSON might be a
    // broken rig, and one with the rig format but another version is a rig, so both end in a
    // warning.
    if (parsed && !IsRig(*parsed)) continue;  // another kind of data file
    Result<std::shared_ptr<SkeletonData>> data = parsed ? FromJson(*parsed) : parsed.failure();
    if (!data) {
      log.Warn("Rig " + path + " could not be loaded: " + data.error());
      continue;
    }
    resources.Add<SkeletonData>(path, std::move(*data));
    ++loaded;
  }
  return loaded;
}

}  // namespace kubrelo
