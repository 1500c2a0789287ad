// The state dump of a headless run: one JSON object that modules add their keys to. The app
// installs one StateDump on the runtime; each module registers a writer under its key (the
// game's own class names, e.g. "TouchContol"), and the runner builds the object at the end.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace kubrelo {

class Runtime;

class StateDump {
 public:
  /// Returns the value for the key, or null to leave the key out (e.g. not in this scene).
  using Writer = std::function<nlohmann::json(Runtime&)>;

  /// Adds (or replaces) the writer of a key; keys keep the order of their first registration.
  void Add(std::string key, Writer writer) {
    for (auto& [k, w] : writers_)
      if (k == key) {
        w = std::move(writer);
        return;
      }
    writers_.emplace_back(std::move(key), std::move(writer));
  }

  /// Fills `out` with every key whose writer gives a value.
  void WriteInto(Runtime& runtime, nlohmann::ordered_json& out) const {
    for (const auto& [key, writer] : writers_) {
      nlohmann::json value = writer(runtime);
      if (!value.is_null()) out[key] = value;
    }
  }

 private:
  std::vector<std::pair<std::string, Writer>> writers_;
};

}  // namespace kubrelo
