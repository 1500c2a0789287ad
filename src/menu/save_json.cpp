/*
 * Converts a Save to JSON and back. Both directions walk the fields through ForEachSaveField: the
 * field's type picks the JSON form on the way out and the ReadMember overload on the way in.
 * Reading goes in stages: unknown keys are refused, the members are parsed into a local Save, then
 * the skin list is built from the collected entries with its capacity and version. *out is
 * assigned only after every stage has passed, so a failed read leaves it as it was.
 */
#include "menu/save_json.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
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
  // Widening 0.1f directly gives 0.10000000149011612; going through the text "0.1" gives the
  // double 0.1, which prints as 0.1.
  char text[64];
  auto end = std::to_chars(text, text + sizeof text, f).ptr;
  double d = 0;
  std::from_chars(text, end, d);
  return d;
}

bool Int32FromJson(const nlohmann::ordered_json& value, int32_t* out) {
  // Unsigned values are taken first because is_number_integer is true for them too, and reading
  // one above the int64_t range as signed would wrap: 18446744073709551615 would turn into -1 and
  // pass the range test.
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

constexpr uint32_t kQuietNaNBits = 0x7FC00000;
// Six characters of prefix, eight hex digits and the closing bracket: 6 + 8 + 1 = 15.
constexpr size_t kNaNTextSize = 15;  // NaN(0x7FC00001)

// "NaN(0xXXXXXXXX)": a NaN by its exact bits, so that every NaN a file holds comes back.
bool NaNFromText(const std::string& s, float* out) {
  if (s.size() != kNaNTextSize || !s.starts_with("NaN(0x") || s.back() != ')') return false;
  uint32_t bits = 0;
  const char* digits = s.data() + 6;
  auto [end, ec] = std::from_chars(digits, digits + 8, bits, 16);
  // from_chars stops without an error at the first character that is not a hex digit, so the end
  // must be checked as well: "NaN(0x7FC0zzzz)" parses four digits and is refused here.
  if (ec != std::errc() || end != digits + 8) return false;
  float f = std::bit_cast<float>(bits);
  // Bits of an ordinary number are refused: 3F800000 would be 1.0, which has to be written as a
  // number.
  if (!std::isnan(f)) return false;
  *out = f;
  return true;
}

}  // namespace

bool FloatFromJson(const nlohmann::ordered_json& value, float* out) {
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    if (s == "NaN")
      *out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "Infinity")
      *out = std::numeric_limits<float>::infinity();
    else if (s == "-Infinity")
      *out = -std::numeric_limits<float>::infinity();
    else
      return NaNFromText(s, out);
    return true;
  }
  if (!value.is_number()) return false;
  double d = value.get<double>();
  // Past this a number rounds to infinity; up to it, to the largest float at most.
  constexpr double kRoundsToInfinity = 3.4028235677973366e38;
  constexpr float kMax = std::numeric_limits<float>::max();
  // The limit itself is refused, since a tie there rounds to infinity.
  if (!std::isfinite(d) || std::fabs(d) >= kRoundsToInfinity) return false;
  // Values between kMax and the limit are clamped first, so the cast never gets one beyond the
  // largest float.
  float nearest = d > static_cast<double>(kMax)    ? kMax
                  : d < -static_cast<double>(kMax) ? -kMax
                                                   : static_cast<float>(d);
  // The float whose shortest decimal is this number, so that what FloatToJson wrote comes back
  // bit for bit whatever rounding the trip through a double did.
  for (float candidate : {nearest, std::nextafter(nearest, -kMax), std::nextafter(nearest, kMax)}) {
    // The nearest float is tried before its two neighbours, which also keeps the sign of a zero.
    // At kMax the upward step returns kMax again, so no candidate is infinite. When none matches,
    // as for a number with more digits than a float's shortest form, the nearest is used.
    if (ShortestAsDouble(candidate) == d) {
      *out = candidate;
      return true;
    }
  }
  *out = nearest;
  return true;
}

namespace {

// Each reads one member's value into the record's field; the problem, or "" when it is sound.
std::string ReadMember(const std::string& key, const nlohmann::ordered_json& value, int* field,
                       std::vector<bool>*) {
  int32_t v = 0;
  if (!Int32FromJson(value, &v)) return "'" + key + "' must be a 32-bit integer";
  *field = v;
  return "";
}

std::string ReadMember(const std::string& key, const nlohmann::ordered_json& value, bool* field,
                       std::vector<bool>*) {
  // The numbers 0 and 1 are refused too; there is no conversion to bool.
  if (!value.is_boolean()) return "'" + key + "' must be true or false";
  *field = value.get<bool>();
  return "";
}

std::string ReadMember(const std::string& key, const nlohmann::ordered_json& value, float* field,
                       std::vector<bool>*) {
  if (!FloatFromJson(value, field))
    return "'" + key + "' must be a number within the range of a 32-bit float";
  return "";
}

// The skin list's entries; its capacity and version come from their own keys.
std::string ReadMember(const std::string& key, const nlohmann::ordered_json& value,
                       std::shared_ptr<BoolList>*, std::vector<bool>* entries) {
  if (!value.is_array()) return "'" + key + "' must be an array of booleans";
  // The size is checked before anything is copied, so an oversized array costs no further memory
  // here.
  if (value.size() > static_cast<size_t>(kMaxJsonSkinListCapacity))
    return "'" + key + "' has more than " + std::to_string(kMaxJsonSkinListCapacity) + " entries";
  for (size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_boolean())
      return "entry " + std::to_string(i) + " of '" + key + "' is not a boolean";
    // The entries are only collected here, because building the list also needs the capacity and
    // version, which SaveFromJson reads after all members.
    entries->push_back(value[i].get<bool>());
  }
  return "";
}

}  // namespace

nlohmann::json FloatToJson(float value) {
  // A JSON number cannot hold NaN or infinity, and the library would write null for them, so they
  // go out as strings that FloatFromJson recognises.
  if (std::isnan(value)) {
    uint32_t bits = std::bit_cast<uint32_t>(value);
    // Only this exact pattern gets the short name, because "NaN" reads back as the standard quiet
    // NaN. The same NaN with its sign bit set takes the long form.
    if (bits == kQuietNaNBits) return "NaN";
    char text[kNaNTextSize + 1];
    std::snprintf(text, sizeof text, "NaN(0x%08X)", static_cast<unsigned>(bits));
    return text;
  }
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return ShortestAsDouble(value);
}

namespace {
// With ordered_json the members keep the order in which ForEachSaveField visits them;
// nlohmann::json sorts its keys.
template <class Json>
Json FieldsToJson(const Save& save, const BoolList& skins) {
  Json json = Json::object();
  ForEachSaveField(save, [&](const char* name, const auto& field) {
    using T = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<T, std::shared_ptr<BoolList>>) {
      // The list comes from the parameter rather than the field, so the callers can pass an empty
      // list for a null pointer and the member is still written, as [].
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

  // These two are not fields of Save, so they are added by hand; otherwise the output of
  // SaveToJson would be refused as having unknown members.
  std::set<std::string> known = {kCapacityKey, kVersionKey};
  for (const SaveField& field : kSaveFields) known.insert(field.name);
  for (const auto& [key, value] : json.items())
    if (!known.count(key)) return fail("'" + key + "' is not a member of Save");

  Save result;
  std::vector<bool> entries;
  std::string problem;
  ForEachSaveField(result, [&](const char* name, auto& field) {
    // The walk goes on after a failure, so later fields are skipped to keep the first problem as
    // the one reported.
    if (!problem.empty()) return;
    if (!json.contains(name)) {
      problem = std::string("member '") + name + "' is missing";
      return;
    }
    problem = ReadMember(name, json.at(name), &field, &entries);
  });
  if (!problem.empty()) return fail(problem);

  auto count = static_cast<int32_t>(entries.size());
  // These defaults stand when the keys are absent: one version step for each appended entry, so 3
  // entries give version 3.
  int32_t capacity = BoolList::CapacityWhenAppended(count);
  int32_t version = count;
  if (json.contains(kCapacityKey)) {
    // Int32FromJson has to come first, since it fills the capacity that the two range tests then
    // look at.
    if (!Int32FromJson(json.at(kCapacityKey), &capacity) || capacity < count ||
        capacity > kMaxJsonSkinListCapacity)
      return fail(std::string("'") + kCapacityKey +
                  "' must be a whole number from the entry count (" + std::to_string(count) +
                  ") to " + std::to_string(kMaxJsonSkinListCapacity));
  }
  if (json.contains(kVersionKey) && !Int32FromJson(json.at(kVersionKey), &version))
    return fail(std::string("'") + kVersionKey + "' must be a 32-bit integer");

  std::vector<bool> items = entries;
  // A capacity read from the JSON is at least the entry count, so this only adds unused false
  // slots. Three entries with capacity 8 give eight slots, and count = 3 says how many are in use.
  items.resize(static_cast<size_t>(capacity), false);
  result.isHaveSkinList = std::make_shared<BoolList>(*BoolList::FromStorage(items, count, version));
  *out = std::move(result);
  return true;
}

}  // namespace kubrelo
