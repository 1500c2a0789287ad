// The game's settings file: a flat JSON object of strings installed with the game (the terms
// document addresses, the game-services and ad identifiers). Nothing in the code carries these
// values; a missing key reads as an empty string and is reported once in the log by the caller.
#pragma once

#include <map>
#include <string>

#include "engine/core/result.h"

namespace kubrelo {

class Settings {
 public:
  /// Reads the file; fails with a message when it is missing or not an object of strings.
  static Result<Settings> Load(const std::string& path);
  /// The settings of a JSON text: an object of strings.
  static Result<Settings> FromJson(const std::string& text);

  /// The value of a key, or "" when absent.
  std::string Get(const std::string& key) const;
  bool Has(const std::string& key) const { return values_.count(key) > 0; }
  void Set(const std::string& key, std::string value) { values_[key] = std::move(value); }

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace kubrelo
