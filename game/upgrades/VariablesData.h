#pragma once
#include <string_view>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace game {

// The tunable assets the developer editor lists, in list order. Any asset may
// be named; the editor only knows how to edit the variable kinds.
class VariablesData : public eng::Component {
 public:
  ENG_TYPE(VariablesData)
  void VisitFields(eng::FieldVisitor& v) override;

  // A reference slot that takes an asset of any type (FieldVisitor's own
  // slots need one concrete type).
  [[nodiscard]] static eng::RefSlot AnyAssetSlot();

  // The asset as T when it is exactly that kind (a subkind is not).
  template <class T>
  [[nodiscard]] static T* As(eng::Asset* a) {
    return a && std::string_view(a->TypeName()) == T::kTypeName ? static_cast<T*>(a) : nullptr;
  }
  template <class T>
  [[nodiscard]] static const T* As(const eng::Asset* a) {
    return As<T>(const_cast<eng::Asset*>(a));
  }

  std::vector<eng::Ref<eng::Asset>> Variables;
};

}  // namespace game
