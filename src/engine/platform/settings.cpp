/*
 * Turns JSON text into a flat map of string settings and looks values up in it. Load hands the
 * bytes it read to FromJson, so files and in-memory text pass the same checks.
 */
#include "engine/platform/settings.h"

#include <nlohmann/json.hpp>

#include "engine/platform/atomic_file.h"

namespace kubrelo {

Result<Settings> Settings::FromJson(const std::string& text) {
  // With exceptions off, malformed text yields a discarded value, tested next.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) return Fail("the settings are not a JSON object");
  Settings s;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // One bad value rejects the whole text: {"a":"x","b":1} fails naming b, although a was already
    // stored.
    if (!it.value().is_string()) return Fail("the setting '" + it.key() + "' is not a string");
    s.values_[it.key()] = it.value().get<std::string>();
  }
  return s;
}

Result<Settings> Settings::Load(const std::string& path) {
  // Read without blocking and only as a regular file: a FIFO in its place must not hang the game.
  constexpr size_t kMaxSettingsBytes = size_t{1} << 20;
  std::vector<uint8_t> bytes;
  if (FileResult read = ReadWholeFile(path, kMaxSettingsBytes, &bytes); !read)
    return Fail("cannot read the settings file: " + read.error(), read.errorNumber());
  Result<Settings> settings = FromJson(std::string(bytes.begin(), bytes.end()));
  if (!settings) return Fail(path + ": " + settings.error());
  return settings;
}

// Looks up with find, so reading a missing key doesn't insert it.
std::string Settings::Get(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

}  // namespace kubrelo
