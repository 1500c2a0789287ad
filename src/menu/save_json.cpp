#include "menu/save_json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <type_traits>

#include "menu/save_fields.h"

namespace kubrelo {

namespace {

constexpr const char* kCapacityKey = "skinListCapacity";
constexpr const char* kVersionKey = "skinListVersion";

// The double nearest to the shortest decimal that reads back to f: what a JSON writer shows as
// that decimal.
double ShortestAsDouble(float f) {
  char text[64];
  auto end = std::to_chars(text, text + sizeof text, f).ptr;
  double d = 0;
  std::from_chars(text, end, d);
  return d;
}

// The float that a JSON number stands for: the one whose shortest decimal is that number, so a
// value written by FloatToJson comes back bit for bit; otherwise the nearest float.
bool FloatFromJson(const nlohmann::ordered_json& value, float* out) {
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    if (s == "NaN") *out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "Infinity") *out = std::numeric_limits<float>::infinity();
    else if (s == "-Infinity") *out = -std::numeric_limits<float>::infinity();
    else return false;
    return true;
  }
  if (!value.is_number()) return false;
  double d = value.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    return false;
  float nearest = static_cast<float>(d);
  for (float candidate : {nearest, std::nextafter(nearest, -INFINITY), std::nextafter(nearest, INFINITY)}) {
    if (std::isfinite(candidate) && ShortestAsDouble(candidate) == d) {
      *out = candidate;
      return true;
    }
  }
  *out = nearest;
  return true;
}

bool Int32FromJson(const nlohmann::ordered_json& value, int32_t* out) {
  if (value.is_number_unsigned()) {
    auto u = value.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    *out = static_cast<int32_t>(u);
    return true;
  }
  if (!value.is_number_integer()) return false;
  auto i = value.get<int64_t>();
  if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
    return false;
  *out = static_cast<int32_t>(i);
  return true;
}

}  // namespace

nlohmann::json FloatToJson(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return ShortestAsDouble(value);
}

namespace {
template <class Json>
Json FieldsToJson(const Save& save, const BoolList& skins) {
  Json json = Json::object();
  ForEachSaveField(save, [&](const char* name, const auto& field) {
    using T = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<T, std::shared_ptr<BoolList>>) {
      json[name] = skins.Entries();
    } else if constexpr (std::is_same_v<T, float>) {
      json[name] = FloatToJson(field);
    } else {
      json[name] = field;
    }
  });
  return json;
}
}  // namespace

nlohmann::ordered_json SaveToJson(const Save& save) {
  const BoolList empty;
  const BoolList& skins = save.isHaveSkinList ? *save.isHaveSkinList : empty;
  auto json = FieldsToJson<nlohmann::ordered_json>(save, skins);
  json[kCapacityKey] = skins.capacity();
  json[kVersionKey] = skins.version();
  return json;
}

nlohmann::json SaveFieldsToJson(const Save& save) {
  const BoolList empty;
  return FieldsToJson<nlohmann::json>(save, save.isHaveSkinList ? *save.isHaveSkinList : empty);
}

bool SaveFromJson(const nlohmann::ordered_json& json, Save* out, std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  if (!json.is_object()) return fail("expected one JSON object with the members of Save");

  std::set<std::string> known = {kCapacityKey, kVersionKey};
  for (const SaveField& field : kSaveFields) known.insert(field.name);
  for (const auto& [key, value] : json.items())
    if (!known.count(key)) return fail("'" + key + "' is not a member of Save");

  Save result;
  std::vector<bool> entries;
  bool ok = true;
  std::string problem;
  ForEachSaveField(result, [&](const char* name, auto& field) {
    if (!ok) return;
    using T = std::decay_t<decltype(field)>;
    std::string key = name;
    if (!json.contains(key)) {
      ok = false, problem = "member '" + key + "' is missing";
      return;
    }
    const auto& value = json.at(key);
    if constexpr (std::is_same_v<T, int>) {
      int32_t v = 0;
      if (!Int32FromJson(value, &v)) ok = false, problem = "'" + key + "' must be a 32-bit integer";
      field = v;
    } else if constexpr (std::is_same_v<T, bool>) {
      if (!value.is_boolean()) ok = false, problem = "'" + key + "' must be true or false";
      else field = value.template get<bool>();
    } else if constexpr (std::is_same_v<T, float>) {
      if (!FloatFromJson(value, &field))
        ok = false, problem = "'" + key + "' must be a number within the range of a 32-bit float";
    } else {
      if (!value.is_array()) {
        ok = false, problem = "'" + key + "' must be an array of booleans";
        return;
      }
      if (value.size() > static_cast<size_t>(kMaxJsonSkinListCapacity)) {
        ok = false, problem = "'" + key + "' has more than " +
                              std::to_string(kMaxJsonSkinListCapacity) + " entries";
        return;
      }
      for (size_t i = 0; i < value.size() && ok; ++i) {
        if (!value[i].is_boolean())
          ok = false, problem = "entry " + std::to_string(i) + " of '" + key + "' is not a boolean";
        else entries.push_back(value[i].template get<bool>());
      }
    }
  });
  if (!ok) return fail(problem);

  auto count = static_cast<int32_t>(entries.size());
  int32_t capacity = BoolList::CapacityWhenAppended(count);
  int32_t version = count;
  if (json.contains(kCapacityKey)) {
    if (!Int32FromJson(json.at(kCapacityKey), &capacity) || capacity < count ||
        capacity > kMaxJsonSkinListCapacity)
      return fail(std::string("'") + kCapacityKey + "' must be a whole number from the entry count (" +
                  std::to_string(count) + ") to " + std::to_string(kMaxJsonSkinListCapacity));
  }
  if (json.contains(kVersionKey) && !Int32FromJson(json.at(kVersionKey), &version))
    return fail(std::string("'") + kVersionKey + "' must be a 32-bit integer");

  std::vector<bool> items = entries;
  items.resize(static_cast<size_t>(capacity), false);
  result.isHaveSkinList = std::make_shared<BoolList>(*BoolList::FromStorage(items, count, version));
  *out = std::move(result);
  return true;
}

}  // namespace kubrelo
