/*
 * Exposes the asset list to the field visitor as references to assets of any type. An object that
 * is not an asset becomes null in the slot's cast.
 */
#include "game/upgrades/VariablesData.h"

namespace game {

eng::RefSlot VariablesData::AnyAssetSlot() {
  return {eng::RefSlot::Kind::Asset, "variable asset",
          [](eng::Object* o) -> eng::Object* { return dynamic_cast<eng::Asset*>(o); }};
}

void VariablesData::VisitFields(eng::FieldVisitor& v) {
  eng::RefPtrs refs;
  for (auto& r : Variables) refs.push_back(&r);
  v.RefListField(
      "Variables", refs, AnyAssetSlot(),
      [](void* list, size_t n, eng::RefPtrs& out) {
        auto& l = *static_cast<std::vector<eng::Ref<eng::Asset>>*>(list);
        // Resize before taking addresses: assign may move the elements, which would leave earlier
        // pointers dangling.
        l.assign(n, eng::Ref<eng::Asset>());
        out.clear();
        for (auto& r : l) out.push_back(&r);
      },
      &Variables);
}

}  // namespace game
