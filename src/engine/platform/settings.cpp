#include "engine/platform/settings.h"

#include <nlohmann/json.hpp>

#include "engine/platform/atomic_file.h"

namespace kubrelo {

Settings Settings::FromJson(const std::string& text, std::string* error, bool* ok) {
  Settings s;
  *ok = false;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) {
    *error = "the settings are not a JSON object";
    return s;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it.value().is_string()) {
      *error = "the setting '" + it.key() + "' is not a string";
      return s;
    }
    s.values_[it.key()] = it.value().get<std::string>();
  }
  *ok = true;
  return s;
}

std::optional<Settings> Settings::Load(const std::string& path, std::string* error) {
  // Read without blocking and only as a regular file: a FIFO in its place must not hang the game.
  constexpr size_t kMaxSettingsBytes = size_t{1} << 20;
  std::vector<uint8_t> bytes;
  if (FileResult read = ReadWholeFile(path, kMaxSettingsBytes, &bytes); !read) {
    *error = "cannot read the settings file: " + read.error();
    return std::nullopt;
  }
  bool ok = false;
  Settings s = FromJson(std::string(bytes.begin(), bytes.end()), error, &ok);
  if (!ok) {
    *error = path + ": " + *error;
    return std::nullopt;
  }
  return s;
}

std::string Settings::Get(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

}  // namespace kubrelo
