/*
 * Keeps the layer names back to front and turns a name into its position, falling back to that of
 * "Default", which Set works out ahead.
 */
#include "engine/render/sorting_layers.h"

#include <algorithm>
#include <memory>

#include "engine/core/runtime.h"

namespace kubrelo {

void SortingLayers::Set(std::vector<std::string> names) {
  if (std::find(names.begin(), names.end(), "Default") == names.end())
    names.insert(names.begin(), "Default");
  names_ = std::move(names);
  // The search finds the name for certain, as it was put in above when missing.
  defaultIndex_ =
      static_cast<int>(std::find(names_.begin(), names_.end(), "Default") - names_.begin());
}

int SortingLayers::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return defaultIndex_;
}

SortingLayers& SortingLayers::Of(Runtime& runtime) {
  if (SortingLayers* layers = runtime.Find<SortingLayers>()) return *layers;
  return runtime.Install(std::make_unique<SortingLayers>());
}

}  // namespace kubrelo
