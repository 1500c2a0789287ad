// Sorting layers: the named, ordered bands the draw list is sorted by before the order in layer.
// They are a project setting shared by every scene of the run, so they live on the runtime.
// The defaults are "Default", "Foreground" and "UI", back to front; scenes may install their own
// order. A name that is not among them sorts as "Default".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kubrelo {

class Runtime;

class SortingLayers {
 public:
  SortingLayers() = default;
  explicit SortingLayers(std::vector<std::string> names) { Set(std::move(names)); }

  /// Replaces the layers, back to front. "Default" is added at the front when missing.
  void Set(std::vector<std::string> names);
  const std::vector<std::string>& names() const { return names_; }
  /// Position of the layer, back to front; unknown names give the position of "Default".
  int IndexOf(std::string_view name) const;

  /// The runtime's layers, installing the defaults on first use.
  static SortingLayers& Of(Runtime& runtime);

 private:
  std::vector<std::string> names_{"Default", "Foreground", "UI"};
  int defaultIndex_ = 0;
};

}  // namespace kubrelo
