#pragma once
#include <nlohmann/json.hpp>

#include "engine/data/FieldVisitor.h"

namespace eng {

// Writes the fields a class declares into one JSON object, in the shapes the
// loader reads back: references as the object's path (absolute), the asset's
// or the template's name, null for none; enums by value name. The output is
// always valid UTF-8 and holds only finite numbers: a float that is not
// finite is written as the text "nan", "inf" or "-inf", which says what it
// was and which the loader refuses rather than reading as some number.
class JsonWriteVisitor : public FieldVisitor {
 public:
  // The fields of a component or an asset, as one object.
  template <class T>
  static nlohmann::json FieldsOf(T& object) {
    JsonWriteVisitor w;
    object.VisitFields(w);
    return std::move(w.out_);
  }

  void Field(const char* name, bool& v) override;
  void Field(const char* name, int& v) override;
  void Field(const char* name, float& v) override;
  void Field(const char* name, std::string& v) override;
  void Field(const char* name, glm::vec2& v) override;
  void Field(const char* name, glm::vec3& v) override;
  void Field(const char* name, glm::vec4& v) override;
  void Field(const char* name, std::vector<int>& v) override;
  void Field(const char* name, std::vector<float>& v) override;
  void Field(const char* name, std::vector<std::string>& v) override;
  void Field(const char* name, std::vector<glm::vec3>& v) override;
  void Field(const char* name, TemplateRef& v) override;
  void Field(const char* name, std::vector<TemplateRef>& v) override;
  void EnumField(const char* name, int& v, const std::string_view* names, size_t count) override;
  void RefField(const char* name, RefBase& ref, const RefSlot& slot) override;
  void RefListField(const char* name, RefPtrs& refs, const RefSlot& slot,
                    void (*resize)(void*, size_t, RefPtrs&), void* list) override;
  using FieldVisitor::Field;

  [[nodiscard]] const nlohmann::json& Result() const { return out_; }

 private:
  nlohmann::json out_ = nlohmann::json::object();
};

}  // namespace eng
