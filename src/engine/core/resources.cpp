/*
 * Keeps template builders under their full path and finds them again by exact match.
 */
#include "engine/core/resources.h"

namespace kubrelo {

Template::Template(std::string path, Builder build)
    : path_(std::move(path)), build_(std::move(build)) {
  size_t slash = path_.rfind('/');
  name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

void Resources::AddTemplate(std::string path, Template::Builder build) {
  // The path is copied here because the next line moves it into the map's key. Adding the same
  // path again frees the earlier Template.
  auto t = std::make_unique<Template>(path, std::move(build));
  templates_[std::move(path)] = std::move(t);
}

const Template* Resources::LoadTemplate(std::string_view path) const {
  auto it = templates_.find(path);
  return it == templates_.end() ? nullptr : it->second.get();
}

}  // namespace kubrelo
