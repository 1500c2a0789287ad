#include "engine/anim/skeleton_json.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace kubrelo {

namespace {

using nlohmann::json;

// Thrown inside the parser with the reason; caught at its boundary.
struct Malformed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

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

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Color ReadColor(const json& j, const std::string& what) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
      throw Malformed(what + " must be #rrggbb or #rrggbbaa");
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 1, k = 0; i + 1 < s.size(); i += 2, ++k) {
      int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
      if (hi < 0 || lo < 0) throw Malformed(what + " has a bad hex digit");
      c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    throw Malformed(what + " must be [r, g, b] or [r, g, b, a]");
  Color c{Number(j[0], what), Number(j[1], what), Number(j[2], what),
          j.size() == 4 ? Number(j[3], what) : 1.0f};
  return c;
}

Curve ReadCurve(const json& key, const std::string& what) {
  auto it = key.find("curve");
  if (it == key.end()) return Curve::Linear;
  if (!it->is_string()) throw Malformed(what + ": curve must be a name");
  const std::string& name = it->get_ref<const std::string&>();
  if (name == "linear") return Curve::Linear;
  if (name == "stepped") return Curve::Stepped;
  if (name == "smooth") return Curve::Smooth;
  throw Malformed(what + ": unknown curve '" + name + "'");
}

template <class T, class Read>
std::vector<Key<T>> ReadKeys(const json& parent, const char* property, const std::string& what,
                             Read read) {
  std::vector<Key<T>> keys;
  auto it = parent.find(property);
  if (it == parent.end()) return keys;
  std::string where = what + " " + property;
  if (!it->is_array()) throw Malformed(where + " must be a list of keys");
  for (const json& k : *it) {
    if (!k.is_object() || !k.contains("time") || !k.contains("value"))
      throw Malformed(where + ": each key needs a time and a value");
    keys.push_back({Number(k["time"], where + " time"), read(k["value"], where), ReadCurve(k, where)});
  }
  return keys;
}

SkeletonPart ReadPart(const json& j, const SkeletonData& data) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
    throw Malformed("every part needs a name");
  SkeletonPart p;
  p.name = j["name"].get<std::string>();
  std::string what = "part '" + p.name + "'";
  if (auto it = j.find("parent"); it != j.end() && !it->is_null()) {
    if (!it->is_string()) throw Malformed(what + ": parent must be a part's name");
    p.parent = data.FindPart(it->get<std::string>());
    if (p.parent < 0) throw Malformed(what + ": its parent must be listed before it");
  }
  if (auto it = j.find("picture"); it != j.end()) {
    if (!it->is_string()) throw Malformed(what + ": picture must be a path");
    p.picture = it->get<std::string>();
  }
  if (auto it = j.find("pivot"); it != j.end()) p.pivot = ReadVec2(*it, what + " pivot");
  if (auto it = j.find("size"); it != j.end()) p.size = ReadVec2(*it, what + " size");
  if (auto it = j.find("position"); it != j.end()) p.position = ReadVec2(*it, what + " position");
  if (auto it = j.find("rotation"); it != j.end()) p.rotation = Number(*it, what + " rotation");
  if (auto it = j.find("scale"); it != j.end()) p.scale = ReadVec2(*it, what + " scale");
  if (auto it = j.find("tint"); it != j.end()) p.tint = ReadColor(*it, what + " tint");
  return p;
}

Animation ReadAnimation(const std::string& name, const json& j, const SkeletonData& data) {
  std::string what = "animation '" + name + "'";
  if (!j.is_object()) throw Malformed(what + " must be an object");
  Animation a;
  a.name = name;
  if (!j.contains("duration")) throw Malformed(what + " needs a duration");
  a.duration = Number(j["duration"], what + " duration");
  if (auto it = j.find("parts"); it != j.end()) {
    if (!it->is_object()) throw Malformed(what + ": parts must map part names to keys");
    for (const auto& [partName, keys] : it->items()) {
      std::string where = what + ", part '" + partName + "'";
      PartTimeline t;
      t.part = data.FindPart(partName);
      if (t.part < 0) throw Malformed(where + ": no such part");
      if (!keys.is_object()) throw Malformed(where + " must be an object");
      t.position = ReadKeys<Vec2>(keys, "position", where, ReadVec2);
      t.rotation = ReadKeys<float>(keys, "rotation", where, Number);
      t.scale = ReadKeys<Vec2>(keys, "scale", where, ReadVec2);
      t.tint = ReadKeys<Color>(keys, "tint", where, ReadColor);
      a.timelines.push_back(std::move(t));
    }
  }
  return a;
}

bool HasExtension(const std::filesystem::path& path, const char* ext) {
  std::string e = path.extension().string();
  std::transform(e.begin(), e.end(), e.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return e == ext;
}

}  // namespace

std::shared_ptr<SkeletonData> ParseSkeletonJson(std::string_view text, std::string name,
                                                std::string* error) {
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    if (error) *error = "not valid JSON";
    return nullptr;
  }
  auto data = std::make_shared<SkeletonData>();
  data->name = std::move(name);
  try {
    if (!root.is_object()) throw Malformed("a skeleton file holds one object");
    if (auto it = root.find("parts"); it != root.end()) {
      if (!it->is_array()) throw Malformed("parts must be a list");
      for (const json& p : *it) {
        SkeletonPart part = ReadPart(p, *data);
        if (data->FindPart(part.name) >= 0) throw Malformed("part '" + part.name + "' appears twice");
        data->parts.push_back(std::move(part));
      }
    }
    if (auto it = root.find("animations"); it != root.end()) {
      if (!it->is_object()) throw Malformed("animations must map names to animations");
      for (const auto& [animationName, a] : it->items())
        data->animations.push_back(ReadAnimation(animationName, a, *data));
    }
  } catch (const Malformed& e) {
    if (error) *error = e.what();
    return nullptr;
  } catch (const json::exception& e) {
    if (error) *error = e.what();
    return nullptr;
  }
  std::string problem = data->Validate();
  if (!problem.empty()) {
    if (error) *error = problem;
    return nullptr;
  }
  return data;
}

std::shared_ptr<SkeletonData> LoadSkeletonJson(const std::filesystem::path& path,
                                               std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "the file cannot be opened";
    return nullptr;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseSkeletonJson(text, path.stem().string(), error);
}

int LoadSkeletons(Resources& resources, const std::filesystem::path& root, Log& log) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && HasExtension(it->path(), ".json")) files.push_back(it->path());
  if (ec) log.Write("Cannot list the skeletons in " + root.string() + ": " + ec.message());
  std::sort(files.begin(), files.end());
  int loaded = 0;
  for (const fs::path& file : files) {
    std::string path = file.lexically_relative(root).replace_extension().generic_string();
    std::string error;
    auto data = LoadSkeletonJson(file, &error);
    if (!data) {
      log.Write("Skeleton " + path + " could not be loaded: " + error);
      continue;
    }
    resources.Add<SkeletonData>(path, std::move(data));
    ++loaded;
  }
  return loaded;
}

}  // namespace kubrelo
