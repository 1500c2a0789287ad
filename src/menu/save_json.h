// The `Save` record as JSON, for the save tool and the state dump: the 20 members by name in
// file order (the skin list as an array of booleans), then `skinListCapacity` and
// `skinListVersion`. Volumes are written as the shortest decimal that reads back to the same
// 32-bit float (0.8, not 0.800000011920929), so JSON -> file -> JSON and file -> JSON -> file are
// both exact. A volume that is not a finite number is written as the string "NaN" (the quiet
// NaN 0x7FC00000), "Infinity" or "-Infinity", and any other NaN by its bits, "NaN(0xFFC00000)",
// so that every float a file holds comes back bit for bit.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "menu/save.h"

namespace kubrelo {

/// The most skin entries the JSON form accepts: a bound on what one line of input can make the
/// tool allocate, and small enough that the save written from it stays within the 16 MiB that
/// the reader takes (the rest of the stream is under 1 KiB).
inline constexpr int32_t kMaxJsonSkinListCapacity = (1 << 24) - (1 << 16);

nlohmann::ordered_json SaveToJson(const Save& save);

/// Only the 20 members by name (no capacity or version): the Profile in the state dump.
nlohmann::json SaveFieldsToJson(const Save& save);

/// Fills *out from the JSON form. Capacity and version may be left out: the list is then as if
/// built by appending its entries. False with a message naming the member for anything else
/// (a missing or unknown member, a wrong type, an integer outside 32 bits, a capacity smaller
/// than the entries).
bool SaveFromJson(const nlohmann::ordered_json& json, Save* out, std::string* error);

/// A 32-bit float as the JSON number with the shortest decimal form that reads back to it.
nlohmann::json FloatToJson(float value);
/// The float a JSON number (or "NaN", "NaN(0xXXXXXXXX)", "Infinity", "-Infinity") stands for:
/// exactly the float that FloatToJson wrote it for, else the nearest. False for anything else and
/// for numbers that would round to infinity.
bool FloatFromJson(const nlohmann::ordered_json& value, float* out);

}  // namespace kubrelo
