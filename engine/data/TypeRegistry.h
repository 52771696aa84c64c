#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/scene/Component.h"

namespace eng {

// Content type names to factories. Filled explicitly at start-up (no static
// self-registration, so the link order never decides what exists).
class TypeRegistry {
 public:
  template <class T>
  void RegisterComponent() {
    components_[T::kTypeName] = [] { return std::unique_ptr<Component>(Component::Make<T>()); };
  }
  template <class T>
  void RegisterAsset() {
    assets_[T::kTypeName] = [] { return std::unique_ptr<Asset>(new T()); };
  }
  // None for an unknown name.
  [[nodiscard]] std::unique_ptr<Component> MakeComponent(const std::string& type) const {
    auto it = components_.find(type);
    return it == components_.end() ? nullptr : it->second();
  }
  // The factory MakeComponent uses, for makers that keep it; none for an unknown name.
  using ComponentFactory = std::unique_ptr<Component> (*)();
  [[nodiscard]] ComponentFactory ComponentFactoryOf(const std::string& type) const {
    auto it = components_.find(type);
    return it == components_.end() ? nullptr : it->second;
  }
  [[nodiscard]] std::unique_ptr<Asset> MakeAsset(const std::string& type) const {
    auto it = assets_.find(type);
    return it == assets_.end() ? nullptr : it->second();
  }
  [[nodiscard]] std::vector<std::string> ComponentTypes() const { return Keys(components_); }
  [[nodiscard]] std::vector<std::string> AssetTypes() const { return Keys(assets_); }

 private:
  template <class M>
  static std::vector<std::string> Keys(const M& m) {
    std::vector<std::string> out;
    for (auto& [k, v] : m) out.push_back(k);
    return out;
  }
  std::map<std::string, std::unique_ptr<Component> (*)()> components_;
  std::map<std::string, std::unique_ptr<Asset> (*)()> assets_;
};

}  // namespace eng
