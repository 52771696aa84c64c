#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Object.h"
#include "engine/data/Asset.h"
#include "engine/scene/GameObject.h"

namespace eng {

// The entries of a reference list as a visitor sees them; pooled, as a list is
// taken apart for every copy of a component that holds one.
using RefPtrs = std::vector<RefBase*, PoolAllocator<RefBase*>>;

// An int list kept in pooled memory, for fields that templates copy in play.
using IntList = std::vector<int, PoolAllocator<int>>;

// Names of an enum's values in declaration order; specialise per enum with
//   static constexpr std::string_view names[] = {...};
template <class E>
struct EnumTraits;

// A template named by a field: instantiated later by name.
struct TemplateRef {
  std::string name;
  [[nodiscard]] bool IsSet() const { return !name.empty(); }
};

// How a reference field finds its target.
struct RefSlot {
  enum class Kind { Object, Component, Asset } kind;
  const char* typeName;      // for messages
  Object* (*pick)(Object*);  // object or asset -> target of the right type, or none
};

// Declares a class's fields once; the loader reads them from JSON, tools list
// and write them. Names are the names designers see in content files.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Field(const char* name, bool& v) = 0;
  virtual void Field(const char* name, int& v) = 0;
  // An int that sizes memory or work (a count, a capacity): the loader
  // refuses values outside [min, max]; other visitors see a plain int.
  virtual void RangeField(const char* name, int& v, int /*min*/, int /*max*/) { Field(name, v); }
  virtual void Field(const char* name, float& v) = 0;
  virtual void Field(const char* name, std::string& v) = 0;
  virtual void Field(const char* name, glm::vec2& v) = 0;
  virtual void Field(const char* name, glm::vec3& v) = 0;
  virtual void Field(const char* name, glm::vec4& v) = 0;
  virtual void Field(const char* name, std::vector<int>& v) = 0;
  // Read and written as a plain int list unless a visitor copies it directly.
  virtual void Field(const char* name, IntList& v) {
    std::vector<int> plain(v.begin(), v.end());
    Field(name, plain);
    v.assign(plain.begin(), plain.end());
  }
  virtual void Field(const char* name, std::vector<float>& v) = 0;
  virtual void Field(const char* name, std::vector<std::string>& v) = 0;
  virtual void Field(const char* name, std::vector<glm::vec3>& v) = 0;
  virtual void Field(const char* name, TemplateRef& v) = 0;
  virtual void Field(const char* name, std::vector<TemplateRef>& v) = 0;
  // Enum stored as int; names[] gives the spelling in content.
  virtual void EnumField(const char* name, int& v, const std::string_view* names, size_t count) = 0;
  virtual void RefField(const char* name, RefBase& ref, const RefSlot& slot) = 0;
  virtual void RefListField(const char* name, RefPtrs& refs, const RefSlot& slot,
                            void (*resize)(void* list, size_t n, RefPtrs& out), void* list) = 0;

  template <class E>
  requires std::is_enum_v<E>
  void Field(const char* name, E& v) {
    int i = static_cast<int>(v);
    EnumField(name, i, EnumTraits<E>::names, std::size(EnumTraits<E>::names));
    v = static_cast<E>(i);
  }

  template <class T>
  void Field(const char* name, Ref<T>& r) {
    RefField(name, r, SlotFor<T>());
  }

  template <class T, class A>
  void Field(const char* name, std::vector<Ref<T>, A>& list) {
    RefPtrs ptrs;
    for (auto& r : list) ptrs.push_back(&r);
    RefListField(name, ptrs, SlotFor<T>(), &ResizeList<T, A>, &list);
  }

  template <class T>
  static RefSlot SlotFor() {
    if constexpr (std::is_base_of_v<GameObject, T>) {
      return {RefSlot::Kind::Object, "object",
              [](Object* o) -> Object* { return dynamic_cast<GameObject*>(o); }};
    } else if constexpr (std::is_base_of_v<Component, T>) {
      return {RefSlot::Kind::Component, T::kTypeName, [](Object* o) -> Object* {
                auto* go = dynamic_cast<GameObject*>(o);
                return go ? go->GetComponent<T>() : nullptr;
              }};
    } else {
      static_assert(std::is_base_of_v<Asset, T>, "references name objects, components or assets");
      return {RefSlot::Kind::Asset, T::kTypeName, [](Object* o) -> Object* { return dynamic_cast<T*>(o); }};
    }
  }

 private:
  template <class T, class A>
  static void ResizeList(void* list, size_t n, RefPtrs& out) {
    auto& l = *static_cast<std::vector<Ref<T>, A>*>(list);
    l.assign(n, Ref<T>());
    out.clear();
    for (auto& r : l) out.push_back(&r);
  }
};

}  // namespace eng
