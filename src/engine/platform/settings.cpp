#include "engine/platform/settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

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
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read the settings file " + path;
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  bool ok = false;
  Settings s = FromJson(text.str(), error, &ok);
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

std::string FindGameDataDir() {
  namespace fs = std::filesystem;
  if (const char* env = std::getenv("KUBRELO_DATA_DIR"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "data";
  for (fs::path candidate : {exe.parent_path() / "data", exe.parent_path() / ".." / "share" / "kubrelo"}) {
    if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
  }
  return (exe.parent_path() / "data").string();
}

}  // namespace kubrelo
