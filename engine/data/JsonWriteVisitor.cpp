/*
 * Turns declared fields into JSON: an object's VisitFields calls back here for its fields, and the
 * values land in out_ under their field names. Small helpers shape floats, vectors, template names
 * and references, so single fields and lists come out alike. As out_ is keyed by name, a second
 * field of the same name replaces the first.
 */
#include "engine/data/JsonWriteVisitor.h"

#include <charconv>
#include <cmath>

#include "engine/core/Utf8.h"

namespace eng {
using nlohmann::json;

namespace {

json Number(float v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  // The shortest text that reads back as this float: 0.78f is 0.78, not
  // 0.7799999713897705 as its double would print.
  char text[32];
  // 32 characters are enough for the shortest form of a finite float, so the error code is not
  // looked at.
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  // Parsing the digits as a double gives the double nearest to them, which JSON prints just as
  // short.
  double d = v;
  std::from_chars(text, end, d);
  return d;
}

template <class V>
json Vec(const V& v) {
  json out = json::array();
  for (int i = 0; i < V::length(); ++i) out.push_back(Number(v[i]));
  return out;
}

// ValidUtf8 matters for texts here because nlohmann's dump throws on invalid UTF-8 by default.
json Template(const TemplateRef& t) { return t.IsSet() ? json(ValidUtf8(t.name)) : json(nullptr); }

// A component is written as the path of its game object; on reading, the slot's pick finds the
// component there by type. A target that does not fit the slot, or a component without an object,
// gives null.
json Reference(const RefBase& ref, const RefSlot& slot) {
  Object* o = ref.GetObject();
  if (!o) return nullptr;
  if (slot.kind == RefSlot::Kind::Asset) {
    if (auto* a = dynamic_cast<Asset*>(o)) return ValidUtf8(a->Name());
  } else if (auto* go = dynamic_cast<GameObject*>(o)) {
    return ValidUtf8(go->Path());
  } else if (auto* c = dynamic_cast<Component*>(o); c && c->gameObject()) {
    return ValidUtf8(c->gameObject()->Path());
  }
  return nullptr;
}

}  // namespace

void JsonWriteVisitor::Field(const char* name, bool& v) { out_[name] = v; }
void JsonWriteVisitor::Field(const char* name, int& v) { out_[name] = v; }
void JsonWriteVisitor::Field(const char* name, float& v) { out_[name] = Number(v); }
void JsonWriteVisitor::Field(const char* name, std::string& v) { out_[name] = ValidUtf8(v); }
void JsonWriteVisitor::Field(const char* name, glm::vec2& v) { out_[name] = Vec(v); }
void JsonWriteVisitor::Field(const char* name, glm::vec3& v) { out_[name] = Vec(v); }
void JsonWriteVisitor::Field(const char* name, glm::vec4& v) { out_[name] = Vec(v); }
// An IntList arrives here too, as the plain copy made by FieldVisitor's default.
void JsonWriteVisitor::Field(const char* name, std::vector<int>& v) { out_[name] = v; }

void JsonWriteVisitor::Field(const char* name, std::vector<float>& v) {
  // The array is stored first and then filled in place through the reference, so an empty vector
  // is written as [] and not as null.
  json& list = out_[name] = json::array();
  for (float f : v) list.push_back(Number(f));
}

void JsonWriteVisitor::Field(const char* name, std::vector<std::string>& v) {
  json& list = out_[name] = json::array();
  for (const std::string& s : v) list.push_back(ValidUtf8(s));
}

void JsonWriteVisitor::Field(const char* name, std::vector<glm::vec3>& v) {
  json& list = out_[name] = json::array();
  for (const glm::vec3& e : v) list.push_back(Vec(e));
}

void JsonWriteVisitor::Field(const char* name, TemplateRef& v) { out_[name] = Template(v); }

void JsonWriteVisitor::Field(const char* name, std::vector<TemplateRef>& v) {
  json& list = out_[name] = json::array();
  for (const TemplateRef& t : v) list.push_back(Template(t));
}

void JsonWriteVisitor::EnumField(const char* name, int& v, const std::string_view* names, size_t count) {
  // A value outside the names (set by code) stays visible as its number.
  out_[name] = v >= 0 && size_t(v) < count ? json(std::string(names[v])) : json(v);
}

void JsonWriteVisitor::RefField(const char* name, RefBase& ref, const RefSlot& slot) {
  out_[name] = Reference(ref, slot);
}

void JsonWriteVisitor::RefListField(const char* name, RefPtrs& refs, const RefSlot& slot,
                                    void (*)(void*, size_t, RefPtrs&), void*) {
  json& list = out_[name] = json::array();
  // An empty entry keeps its place: A, none, B is written as three elements with null in the
  // middle.
  for (const RefBase* r : refs) list.push_back(r ? Reference(*r, slot) : json(nullptr));
}

}  // namespace eng
