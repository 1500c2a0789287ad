// The game's settings file: a flat JSON object of strings installed with the game (the terms
// document addresses, the game-services and ad identifiers). Nothing in the code carries these
// values; a missing key reads as an empty string and is reported once in the log by the caller.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace kubrelo {

class Settings {
 public:
  /// Reads the file; nullopt with a message when it is missing or not an object of strings.
  static std::optional<Settings> Load(const std::string& path, std::string* error);
  static Settings FromJson(const std::string& text, std::string* error, bool* ok);

  /// The value of a key, or "" when absent.
  std::string Get(const std::string& key) const;
  bool Has(const std::string& key) const { return values_.count(key) > 0; }
  void Set(const std::string& key, std::string value) { values_[key] = std::move(value); }

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace kubrelo
