// Resources by path. Templates ("Prefabs/Balls/Ball_6") are builder functions that fill in a new
// object tree; the template is named after the last segment of its path ("Ball_6"), and copies
// made by Scene::Instantiate are named after the template plus "(Clone)". Other modules store
// their assets here too (clips, pictures), by path and type.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

namespace kubrelo {

class Object;

class Template {
 public:
  using Builder = std::function<void(Object& root)>;
  Template(std::string path, Builder build);

  const std::string& path() const { return path_; }
  /// The last segment of the path.
  const std::string& name() const { return name_; }
  /// Fills in a fresh object (already named) with components and children.
  void Build(Object& root) const { build_(root); }

 private:
  std::string path_;
  std::string name_;
  Builder build_;
};

class Resources {
 public:
  void AddTemplate(std::string path, Template::Builder build);
  /// The template at that path, or null.
  const Template* LoadTemplate(std::string_view path) const;

  template <class T>
  void Add(std::string path, std::shared_ptr<T> asset) {
    assets_[{std::type_index(typeid(T)), std::move(path)}] = std::move(asset);
  }
  /// The asset of that type at that path, or null.
  template <class T>
  std::shared_ptr<T> Load(std::string_view path) const {
    auto it = assets_.find({std::type_index(typeid(T)), std::string(path)});
    return it == assets_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

 private:
  std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> assets_;
};

}  // namespace kubrelo
