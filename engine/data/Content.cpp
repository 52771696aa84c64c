/*
 * Loads game content from JSON (a build list of scene names, templates, named assets) and turns
 * scenes and templates into object trees inside an Engine. Content::Open reads the files;
 * BuildScene and BuildTemplate later run a Builder, which first creates objects and components and
 * queues their field JSON, then fills the fields through JsonReadVisitor and last binds the call
 * texts. That order lets a reference point at an object that comes later in the file. A template
 * that has been built once can be recorded as a prototype and stamped from then on. Errors inside
 * a load are thrown and caught at its entry point.
 */
#include "engine/data/Content.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <new>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/data/CallHolder.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/JsonFile.h"
#include "engine/data/OperationVisitor.h"

namespace eng {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Internal only: thrown inside a load and caught at its entry point.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Limits of one load. The shipped levels build at most about 7,100 objects and
// 6,300 components, 8 objects deep. 100,000 objects take about 100 MB, which a
// phone still has; past that a file is a runaway (a template that fans out, a
// block pasted over and over) and stops with one line, as early as the count
// is reached, instead of running out of memory. 64 objects deep is eight times
// the deepest level and keeps the builder's recursion, and the engine's walks
// of a subtree, far from the stack's end.
constexpr int kMaxObjectDepth = 64;
constexpr size_t kMaxObjects = 100000;
constexpr size_t kMaxComponents = 200000;
// Counts template bodies inside template bodies, not plain children: a plain child is built with
// its parent's depth, and only stepping into a template adds one. Depth 32 still builds, 33 is
// refused.
constexpr int kMaxTemplateDepth = 32;

// Longest description in bytes, with the closing "..." included.
constexpr size_t kDescribeChars = 40;
constexpr int kDescribeDepth = 3;

// Appends a short JSON form of v: stops once out is longer than a message can
// show and writes what lies deeper than a few levels as "...", so a huge or a
// deeply nested value costs little to describe.
void DescribeInto(const json& v, std::string& out, int depth) {
  const auto text = [&out](const std::string& s) {
    // Only the start can show; replace bytes that are not UTF-8 instead of throwing.
    out += json(s.substr(0, kDescribeChars + 1)).dump(-1, ' ', false, json::error_handler_t::replace);
  };
  if (out.size() > kDescribeChars) return;
  if (v.is_string()) return text(v.get_ref<const std::string&>());
  if (!v.is_array() && !v.is_object()) {
    out += v.dump();
    return;
  }
  out += v.is_object() ? '{' : '[';
  // Depth starts at 0, so [[[[1]]]] comes out as [[[[...]]]]: the fourth bracket is at depth 3 and
  // its content is replaced. An empty list or object is still written in full there.
  if (depth >= kDescribeDepth && !v.empty()) {
    out += "...";
  } else {
    // The size test ends the loop early on a long list; the closing bracket is added regardless,
    // and Describe cuts the surplus off.
    for (auto it = v.begin(); it != v.end() && out.size() <= kDescribeChars; ++it) {
      if (it != v.begin()) out += ',';
      if (v.is_object()) {
        text(it.key());
        out += ':';
      }
      DescribeInto(*it, out, depth + 1);
    }
  }
  out += v.is_object() ? '}' : ']';
}

std::string Describe(const json& v) {
  std::string s;
  DescribeInto(v, s, 0);
  if (s.size() > kDescribeChars) {
    // 37 bytes plus the three dots make 40 again. If byte 37 is a UTF-8 continuation byte
    // (10xxxxxx), the cut moves back to the first byte of that character, which is then dropped
    // whole.
    size_t cut = kDescribeChars - 3;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    s = s.substr(0, cut) + "...";
  }
  return s;
}

// A number a float field can hold: finite and within float range (a wider
// one would turn into infinity).
bool FitsFloat(const json& v) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  // 1e39 is finite as a double but above the float maximum of about 3.4e38, so the second test is
  // the one that refuses it.
  return std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<float>::max());
}

// Logs the exception being handled as one line: a load error as it is, anything
// else (the last guard: a reader of content never aborts) about file.
void LogFailure(const std::string& file, const char* doing) {
  try {
    // Rethrows what the calling catch block is handling, so its type can be told apart here.
    // Called outside a catch block this would end the program through std::terminate. LoadError
    // and bad_alloc have to stand before std::exception, which would match them too.
    throw;
  } catch (const LoadError& e) {
    Log::Error(e.what());
  } catch (const std::bad_alloc&) {
    Log::Error(file + ": not enough memory to " + doing);
  } catch (const std::exception& e) {
    Log::Error(file + ": cannot " + doing + ": " + e.what());
  } catch (...) {
    Log::Error(file + ": cannot " + doing);
  }
}

// Where a load is: file, object path, component and field, for messages. The
// path of a built object is only worked out when a message needs it.
struct Where {
  explicit Where(std::string f, std::string o = "", std::string c = "", std::string fld = "")
      : file(std::move(f)), object(std::move(o)), component(std::move(c)), field(std::move(fld)) {}
  // Keeps the pointer, so g has to be alive when Say runs; a null g just leaves the object out of
  // the message. Path() is called in Say, which makes a Where cheap to create on a path that does
  // not fail.
  Where(std::string f, const GameObject* g, std::string c = "", std::string fld = "")
      : file(std::move(f)), go(g), component(std::move(c)), field(std::move(fld)) {}
  std::string file;
  std::string object;
  const GameObject* go = nullptr;
  std::string component;
  std::string field;
  // Joins the parts that are set. File a.json, object Door, component Light and field range give:
  // a.json: object "Door": Light.range: followed by what. Without a component the field part reads
  // ": field range".
  [[nodiscard]] std::string Say(const std::string& what) const {
    std::string s = file;
    if (go) s += ": object \"" + go->Path() + "\"";
    if (!object.empty()) s += ": object \"" + object + "\"";
    if (!component.empty()) s += ": " + component;
    if (!field.empty()) s += (component.empty() ? ": field " : ".") + field;
    return s + ": " + what;
  }
};

// How references in one file resolve: object paths against the scene being
// built (absolute) or against a template's root (relative).
struct Scope {
  const std::vector<GameObject*>* sceneRoots = nullptr;
  GameObject* templateRoot = nullptr;
  // A template root wins over scene roots, and with neither set nothing is found. In a scene,
  // "Room/Door" is split into the root name "Room" and the rest "Door". Roots may share a name:
  // one that lacks the rest does not end the search, while a bare root name gives the first match.
  [[nodiscard]] GameObject* Resolve(const std::string& path) const {
    if (templateRoot) return templateRoot->Find(path);
    if (!sceneRoots) return nullptr;
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (auto* r : *sceneRoots) {
      if (r->Name() != head) continue;
      if (slash == std::string::npos) return r;
      if (auto* g = r->Find(path.substr(slash + 1))) return g;
    }
    return nullptr;
  }
};

// The result is a view into s, so the text behind it has to outlive the result.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Resolves one "<object path>: <Type>.<Operation>" text; on failure says why.
bool ResolveCall(const std::string& text, const Scope& scope, CallHolder::Bound& out, std::string& why) {
  // "Room/Door: Mover.Open" gives the path "Room/Door", the type "Mover" and the operation "Open".
  // The last colon splits the text, so a path may hold colons itself.
  const size_t colon = text.rfind(':');
  const std::string_view path = TrimBlanks(std::string_view(text).substr(0, colon));
  const std::string_view call =
      colon == std::string::npos ? "" : TrimBlanks(std::string_view(text).substr(colon + 1));
  const size_t dot = call.find('.');
  // Refuses an empty path, a missing dot, an empty type (dot at 0) and an empty operation (dot at
  // the end). Without a colon call is empty, so that case ends here as well.
  if (path.empty() || dot == std::string_view::npos || dot == 0 || dot + 1 == call.size()) {
    why = "expected \"<object path>: <Type>.<Operation>\", got \"" + text + "\"";
    return false;
  }
  const std::string type(call.substr(0, dot));
  const std::string_view op = call.substr(dot + 1);
  GameObject* go = scope.Resolve(std::string(path));
  if (!go) {
    why = "no object at path \"" + std::string(path) + "\" (in \"" + text + "\")";
    return false;
  }
  Component* target = nullptr;
  // If the object has several components of this type, the call goes to the first one.
  for (auto& c : go->Components())
    if (c && type == c->TypeName()) {
      target = c.get();
      break;
    }
  if (!target) {
    why = "object \"" + std::string(path) + "\" has no " + type + " component (in \"" + text + "\")";
    return false;
  }
  OperationFinder finder(op, true);
  target->VisitOperations(finder);
  if (!finder.found) {
    why = type + " has no operation \"" + std::string(op) + "\" (" +
          (finder.known.empty() ? std::string("it has none") : "it has " + finder.known) + ")";
    return false;
  }
  // out is written only after every check has passed, so a failed call leaves it as it was.
  out.target.Reset(target);
  out.call = std::move(finder.found);
  return true;
}

}  // namespace

// Reads the fields a class declares from one JSON object; keys the class does
// not declare are errors.
class JsonReadVisitor : public FieldVisitor {
 public:
  // Keeps references to everything but where, so the JSON, the scope, the content and the
  // hasTemplate function must outlive the visitor. One visitor serves one JSON object, because
  // used_ gathers the keys that were asked for in it.
  JsonReadVisitor(const json& fields, Where where, const Scope& scope, const Content& content,
                  const std::function<bool(const std::string&)>& hasTemplate)
      : fields_(fields),
        where_(std::move(where)),
        scope_(scope),
        content_(content),
        hasTemplate_(hasTemplate) {}

  // Call this after VisitFields: a key counts as known once Get has been asked for it. "type",
  // "name" and "enabled" are let through because the code that creates components and assets reads
  // them, not the class.
  void CheckAllUsed() {
    for (auto& [k, v] : fields_.items()) {
      if (k == "type" || k == "name" || k == "enabled" || used_.count(k)) continue;
      Where w = where_;
      w.field = k;
      throw LoadError(w.Say("unknown field"));
    }
  }

  // The pattern shared by these overloads: an absent key leaves v as it is. That keeps the class
  // default, and it lets a later "set" change one field without resetting those an earlier pass
  // wrote.
  void Field(const char* name, bool& v) override {
    if (auto* j = Get(name)) v = Expect(*j, j->is_boolean(), "true or false").get<bool>();
  }
  void Field(const char* name, int& v) override {
    if (auto* j = Get(name)) v = ToInt(*j);
  }
  void RangeField(const char* name, int& v, int min, int max) override {
    if (auto* j = Get(name)) v = ToInt(*j, min, max);
  }
  void Field(const char* name, float& v) override {
    if (auto* j = Get(name)) v = ToFloat(*j);
  }
  void Field(const char* name, std::string& v) override {
    if (auto* j = Get(name)) v = Expect(*j, j->is_string(), "a text").get<std::string>();
  }
  void Field(const char* name, glm::vec2& v) override {
    if (auto* j = Get(name)) v = ToVec<glm::vec2, 2>(*j);
  }
  void Field(const char* name, glm::vec3& v) override {
    if (auto* j = Get(name)) v = ToVec<glm::vec3, 3>(*j);
  }
  void Field(const char* name, glm::vec4& v) override {
    if (auto* j = Get(name)) v = ToVec<glm::vec4, 4>(*j);
  }
  void Field(const char* name, std::vector<int>& v) override {
    if (auto* j = Get(name)) {
      // A list replaces the old content instead of adding to it, so a "set" on a template instance
      // ends up with just its own entries. The other list overloads do the same.
      v.clear();
      for (auto& e : List(*j)) v.push_back(ToInt(e));
    }
  }
  void Field(const char* name, std::vector<float>& v) override {
    if (auto* j = Get(name)) {
      v.clear();
      for (auto& e : List(*j)) v.push_back(ToFloat(e));
    }
  }
  void Field(const char* name, std::vector<std::string>& v) override {
    if (auto* j = Get(name)) {
      v.clear();
      for (auto& e : List(*j)) v.push_back(Expect(e, e.is_string(), "a text").get<std::string>());
    }
  }
  void Field(const char* name, std::vector<glm::vec3>& v) override {
    if (auto* j = Get(name)) {
      v.clear();
      for (auto& e : List(*j)) v.push_back(ToVec<glm::vec3, 3>(e));
    }
  }
  void Field(const char* name, TemplateRef& v) override {
    if (auto* j = Get(name)) v = ToTemplate(*j);
  }
  void Field(const char* name, std::vector<TemplateRef>& v) override {
    if (auto* j = Get(name)) {
      v.clear();
      for (auto& e : List(*j)) v.push_back(ToTemplate(e));
    }
  }
  // Takes an index or an exact name. With the names Off and On, both 1 and "On" store 1; 2 fails
  // with the range 0 to 1, and "on" fails with the list of names gathered during the search. 1.0
  // is not an integer in JSON terms and also ends in that list.
  void EnumField(const char* name, int& v, const std::string_view* names, size_t count) override {
    auto* j = Get(name);
    if (!j) return;
    if (j->is_number_integer()) {
      const long long i = j->get<long long>();
      if (i < 0 || size_t(i) >= count) Fail(*j, "a value from 0 to " + std::to_string(count - 1));
      v = int(i);
      return;
    }
    std::string allowed;
    for (size_t i = 0; i < count; ++i) {
      if (j->is_string() && j->get<std::string>() == names[i]) {
        v = int(i);
        return;
      }
      allowed += (i ? ", " : "") + std::string(names[i]);
    }
    Fail(*j, "one of " + allowed);
  }
  void RefField(const char* name, RefBase& ref, const RefSlot& slot) override {
    if (auto* j = Get(name)) ref.Reset(ToRef(*j, slot));
  }
  void RefListField(const char* name, RefPtrs&, const RefSlot& slot, void (*resize)(void*, size_t, RefPtrs&),
                    void* list) override {
    auto* j = Get(name);
    if (!j) return;
    const auto& arr = List(*j);
    RefPtrs refs;
    // Sizes the list through the callback, which must put one pointer per element into refs,
    // because the loop below indexes it up to arr.size(). A visitor does not know the list's
    // element type, hence the void pointer.
    resize(list, arr.size(), refs);
    for (size_t i = 0; i < arr.size(); ++i) refs[i]->Reset(ToRef(arr[i], slot));
  }

 private:
  // Sets current_ before the lookup, so a failure while converting the value names the right
  // field. It stores the pointer, not a copy, so name must stay valid until the value is
  // converted.
  const json* Get(const char* name) {
    current_ = name;
    auto it = fields_.find(name);
    if (it == fields_.end()) return nullptr;
    used_.insert(name);
    return &*it;
  }
  [[noreturn]] void Fail(const json& v, const std::string& expected) const {
    Where w = where_;
    w.field = current_;
    throw LoadError(w.Say("expected " + expected + ", got " + Describe(v)));
  }
  [[noreturn]] void FailWhat(const std::string& what) const {
    Where w = where_;
    w.field = current_;
    throw LoadError(w.Say(what));
  }
  const json& Expect(const json& v, bool ok, const char* expected) const {
    if (!ok) Fail(v, expected);
    return v;
  }
  const json& List(const json& v) const { return Expect(v, v.is_array(), "a list"); }
  // A whole number from lo to hi; a wider one would be cut down silently.
  int ToInt(const json& v, int lo = INT_MIN, int hi = INT_MAX) const {
    long long i = 0;
    // Unsigned has to be tested first, since is_number_integer is true for it too. Read directly
    // as long long, 18446744073709551615 would become -1 and pass the range test; capped at
    // LLONG_MAX it is refused below.
    if (v.is_number_unsigned()) {
      i = static_cast<long long>(std::min<unsigned long long>(v.get<unsigned long long>(), LLONG_MAX));
    } else if (v.is_number_integer()) {
      i = v.get<long long>();
    } else if (v.is_number_float()) {
      // 3.0 is a fine way to write 3; 3.5 is not.
      const double d = v.get<double>();
      if (!std::isfinite(d) || d != std::trunc(d)) Fail(v, "a whole number");
      // Casting a double that long long cannot hold is undefined, so it is clamped first. 1e30
      // becomes 1e18, which is still far outside int and fails the range test, with the original
      // value in the message.
      i = static_cast<long long>(std::clamp(d, -1e18, 1e18));
    } else {
      Fail(v, "a whole number");
    }
    if (i < lo || i > hi) Fail(v, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return int(i);
  }
  // The type is tested before the range, so a text is answered with "a number" and 1e39 with the
  // float range.
  float ToFloat(const json& v) const {
    if (!FitsFloat(Expect(v, v.is_number(), "a number")))
      Fail(v, "a number within float range (-3.4e38 to 3.4e38)");
    return v.get<float>();
  }
  template <class V, int N>
  V ToVec(const json& v) const {
    // The length must match exactly: a vec3 given two or four numbers is an error, not padded or
    // cut.
    if (!v.is_array() || v.size() != N) Fail(v, "a list of " + std::to_string(N) + " numbers");
    V out{};
    for (int i = 0; i < N; ++i) out[i] = ToFloat(v[size_t(i)]);
    return out;
  }
  // Null gives an empty reference. Otherwise just the name is checked and stored; no template is
  // built here, so templates may name each other in their fields without recursion.
  TemplateRef ToTemplate(const json& v) const {
    if (v.is_null()) return {};
    const std::string n = Expect(v, v.is_string(), "a template name").get<std::string>();
    if (!hasTemplate_(n)) FailWhat("no template named \"" + n + "\"");
    return {n};
  }
  // Null clears the reference. An asset is looked up by name, an object by path within the scope,
  // and slot.pick then turns it into the wanted type or returns null. This keeps "not found" and
  // "found, but the wrong type" apart in the messages.
  Object* ToRef(const json& v, const RefSlot& slot) const {
    if (v.is_null()) return nullptr;
    const std::string s =
        Expect(v, v.is_string(), slot.kind == RefSlot::Kind::Asset ? "an asset name" : "an object path")
            .get<std::string>();
    if (slot.kind == RefSlot::Kind::Asset) {
      Asset* a = content_.FindAsset(s);
      if (!a) FailWhat("no asset named \"" + s + "\"");
      Object* t = slot.pick(a);
      if (!t) FailWhat("asset \"" + s + "\" is a " + a->TypeName() + ", not a " + slot.typeName);
      return t;
    }
    GameObject* go = scope_.Resolve(s);
    if (!go) FailWhat("no object at path \"" + s + "\"");
    Object* t = slot.pick(go);
    if (!t) FailWhat("object \"" + s + "\" has no " + slot.typeName + " component");
    return t;
  }

  const json& fields_;
  Where where_;
  const Scope& scope_;
  const Content& content_;
  const std::function<bool(const std::string&)>& hasTemplate_;
  std::set<std::string> used_;
  const char* current_ = "";
};

// One load: creates objects first, then sets every field once all objects
// exist, so references can point anywhere in the scene.
class Content::Builder {
 public:
  // hasTemplate_ captures this and the visitors hold a reference to it, so a Builder must stay
  // where it was made and not be copied or moved while in use.
  Builder(Content& content, Engine& engine) : content_(content), engine_(engine) {
    hasTemplate_ = [this](const std::string& n) { return content_.HasTemplate(n); };
  }

  // Builds obj under parent; depth counts the templates it sits in.
  GameObject* Build(const json& obj, GameObject* parent, const std::string& file, const Scope* scope,
                    int depth) {
    // Ends the recursion of a template that has itself as a child: its body at depth 1 builds the
    // child at depth 1, whose body is at depth 2, and so on until a child arrives with depth 33.
    if (depth > kMaxTemplateDepth)
      throw LoadError(file + ": templates nest more than 32 deep (a template that contains itself?)");
    deepest = std::max(deepest, depth);
    if (!obj.is_object()) throw LoadError(file + ": expected an object, got " + Describe(obj));
    GameObject* go = nullptr;
    if (auto t = obj.find("template"); t != obj.end()) {
      if (!t->is_string())
        throw LoadError(file + ": \"template\" must be a template name, got " + Describe(*t));
      const std::string tname = t->get<std::string>();
      auto it = content_.templates_.find(tname);
      if (it == content_.templates_.end())
        throw LoadError(file + ": object under \"" + (parent ? parent->Path() : std::string("scene root")) +
                        "\": no template named \"" + tname + "\"");
      const TemplateDef& def = it->second;
      // A stamp makes no nested Build calls, so its recorded nesting is added by hand. Example: at
      // depth 3, a template with nesting 2 counts as reaching depth 5. For one not yet compiled
      // nesting is 0 and the recursion does the counting.
      deepest = std::max(deepest, depth + def.nesting);
      if (Stampable(def, depth)) {
        // The prototype was recorded after its fields were set, so the template's own content adds
        // nothing to pending_. Its objects and components still have to be counted, or stamps
        // would slip past the load's limits.
        go = def.prototype->Stamp(engine_, parent);
        objectCount_ += def.prototype->ObjectCount();
        componentCount_ += def.prototype->ComponentCount();
        if (!parent) createdRoots.push_back(go);
      } else {
        // The body gets a null scope, so paths in it resolve against the template's root and not
        // the scene. Errors name the template's file, def.file, not the one that uses it.
        go = BuildPlain(def.object, parent, def.file, nullptr, depth + 1, tname);
      }
      // The instance's own keys override the template's.
      ApplyObjectKeys(go, obj, file, true);
      // From here on the instance's scope applies again: what it adds or sets resolves where the
      // instance was written. Components come before "set", so "set" can reach one that was just
      // added, and children come before "override" for the same reason.
      AddComponents(go, obj, file, scope);
      AddChildren(go, obj, file, scope, depth);
      // Queued after the template's own fields, so ApplyFields writes these later and they win.
      if (auto s = obj.find("set"); s != obj.end()) ApplySet(go, *s, file, scope);
      if (auto o = obj.find("override"); o != obj.end()) {
        if (!o->is_object())
          throw LoadError(Where(file, go->Path()).Say("\"override\" must map child paths to changes"));
        for (auto& [path, change] : o->items()) {
          // Paths are relative to the instance's root and looked up after its name, components and
          // children are in place. A path that matches nothing is an error, so renaming a child in
          // a template shows up in the files that override it.
          GameObject* target = go->Find(path);
          if (!target)
            throw LoadError(Where(file, go->Path()).Say("override names no child \"" + path + "\""));
          if (!change.is_object())
            throw LoadError(Where(file, target->Path()).Say("an override must be an object"));
          ApplyObjectKeys(target, change, file, true);
          if (auto s = change.find("set"); s != change.end()) ApplySet(target, *s, file, scope);
          for (auto& [k, v] : change.items())
            if (k != "set" && !IsObjectKey(k))
              throw LoadError(Where(file, target->Path()).Say("unknown override key \"" + k + "\""));
        }
      }
      for (auto& [k, v] : obj.items())
        if (!IsObjectKey(k) && k != "template" && k != "set" && k != "override")
          throw LoadError(Where(file, go->Path()).Say("unknown key \"" + k + "\""));
      return go;
    }
    return BuildPlain(obj, parent, file, scope, depth, "");
  }

  // Sets every recorded field; throws on the first error.
  void ApplyFields() {
    // Goes in the order the entries were queued. A component may have several: one from its
    // template, then a "set" of the instance, then one from an outer template's instance; for a
    // field named in more than one, the last stays.
    for (auto& p : pending_) {
      Where w{p.file, p.object, p.component->TypeName(), ""};
      const Scope& scope = p.scope ? *p.scope : OwnScope(p.templateRoot);
      JsonReadVisitor v(*p.fields, w, scope, content_, hasTemplate_);
      p.component->VisitFields(v);
      v.CheckAllUsed();
      // The last write of a holder's calls decides the scope they resolve in.
      if (auto* h = dynamic_cast<CallHolder*>(p.component); h && p.fields->contains(CallHolder::kField)) {
        // If a template gives calls and the instance sets them again, just the instance's entry is
        // left. Binding the older one too would resolve the new texts against the template's root.
        std::erase_if(callSets_,
                      [h](const PendingFields* q) { return dynamic_cast<CallHolder*>(q->component) == h; });
        // Points into pending_, which must not grow from here on, or the pointer would dangle.
        // Nothing in this loop adds to it.
        callSets_.push_back(&p);
      }
    }
    // Binding waits until every field is written, because BindCalls reads the texts back from the
    // holder in their final form.
    for (const PendingFields* p : callSets_) BindCalls(*p);
  }

  // Held through pointers, so a Scope already handed out by reference stays put when the vector
  // grows.
  std::vector<std::unique_ptr<Scope>> ownScopes;
  std::vector<GameObject*> createdRoots;  // what to drop if the load fails
  int deepest = 0;                        // the deepest Build call's depth

 private:
  // A compiled template goes in as a stamp unless the instance would pass a
  // limit: then the JSON path builds it and stops where it passes, as always.
  [[nodiscard]] bool Stampable(const TemplateDef& def, int depth) const {
    // The whole template is tested before anything is made. Example: with 99,990 objects counted,
    // a prototype of 10 still fits and one of 11 does not; the latter goes through BuildPlain,
    // which throws at object 100,001 and can say where.
    return def.prototype && depth + def.nesting <= kMaxTemplateDepth &&
           objectDepth_ + def.prototype->Depth() < kMaxObjectDepth &&
           objectCount_ + def.prototype->ObjectCount() <= kMaxObjects &&
           componentCount_ + def.prototype->ComponentCount() <= kMaxComponents;
  }

 private:
  // fields points into the scene document or a template's stored JSON, so both must stay unchanged
  // until ApplyFields is done. The component and object pointers do not own anything.
  struct PendingFields {
    Component* component;
    const json* fields;
    std::string file;
    const GameObject* object;
    const Scope* scope;        // scene scope, or
    GameObject* templateRoot;  // the template instance that holds these fields
  };

  // Resolves a holder's call texts now that every object of the load exists.
  void BindCalls(const PendingFields& p) {
    auto* holder = dynamic_cast<CallHolder*>(p.component);
    const Scope& scope = p.scope ? *p.scope : OwnScope(p.templateRoot);
    // Collected in full first, so a text that fails to resolve throws before the holder's bindings
    // are touched. With no texts the holder gets an empty list.
    std::vector<CallHolder::Bound> bound;
    for (const std::string& text : holder->CallTexts()) {
      CallHolder::Bound b;
      std::string why;
      if (!ResolveCall(text, scope, b, why))
        throw LoadError(Where(p.file, p.object, p.component->TypeName(), CallHolder::kField).Say(why));
      bound.push_back(std::move(b));
    }
    holder->BindCalls(std::move(bound));
  }

  const Scope& OwnScope(GameObject* root) {
    ownScopes.push_back(std::make_unique<Scope>(Scope{nullptr, root}));
    return *ownScopes.back();
  }

  // The keys a plain object may have; a template instance adds "template", "set" and "override".
  // "_comment" is accepted and ignored, so authors can leave notes in a file.
  static bool IsObjectKey(const std::string& k) {
    static const std::set<std::string> keys = {"name",  "tag",        "active",   "position", "rotation",
                                               "scale", "components", "children", "_comment"};
    return keys.count(k) != 0;
  }

  GameObject* BuildPlain(const json& obj, GameObject* parent, const std::string& file, const Scope* scope,
                         int depth, const std::string& templateName) {
    // The object's own "name" wins over the template's name, and an empty result becomes "Object".
    // A non-empty templateName also marks this object as the root that paths in the template start
    // from.
    std::string name = templateName;
    if (auto n = obj.find("name"); n != obj.end()) {
      if (!n->is_string()) throw LoadError(file + ": \"name\" must be a text, got " + Describe(*n));
      name = n->get<std::string>();
    }
    if (name.empty()) name = "Object";
    // Counted before the object is made, so exactly 100,000 pass and the next one stops the load.
    if (++objectCount_ > kMaxObjects)
      throw LoadError(Where(file, parent)
                          .Say("the load builds more than " + std::to_string(kMaxObjects) +
                               " objects (a template that fans out?)"));
    GameObject* go = engine_.CreateBuildingObject(name, parent);
    // Noted right after creation, before anything below can throw, so that a failed load can still
    // drop a half-built root. Objects with a parent are not listed; they hang under a root that
    // is.
    if (!parent) createdRoots.push_back(go);
    if (!templateName.empty()) {
      // A stack, since templates nest: while an inner body is built, its root is on top, and the
      // pop brings the outer one back for the rest of the outer body. A throw skips the pop, which
      // does no harm as the Builder is not used again.
      currentTemplateRoot_.push_back(go);
    }
    ApplyObjectKeys(go, obj, file, false);
    AddComponents(go, obj, file, scope);
    AddChildren(go, obj, file, scope, depth);
    if (!templateName.empty()) currentTemplateRoot_.pop_back();
    // "template" is not among the object keys, so a template whose own top object names another
    // template is refused here; one of its children may do so.
    for (auto& [k, v] : obj.items())
      if (!IsObjectKey(k)) {
        if (k == "set" || k == "override")
          throw LoadError(Where(file, go->Path()).Say("\"" + k + "\" only applies to a template instance"));
        throw LoadError(Where(file, go->Path()).Say("unknown key \"" + k + "\""));
      }
    return go;
  }

  void ApplyObjectKeys(GameObject* go, const json& obj, const std::string& file, bool instance) {
    const Where w{file, go};
    // Returns false and leaves out alone if the key is absent. The type is checked before the
    // range, so the message says which of the two was wrong.
    auto vec3 = [&](const char* key, glm::vec3& out) {
      auto it = obj.find(key);
      if (it == obj.end()) return false;
      if (!it->is_array() || it->size() != 3 ||
          !std::all_of(it->begin(), it->end(), [](auto& e) { return e.is_number(); }))
        throw LoadError(
            Where(file, go->Path(), "", key).Say("expected a list of 3 numbers, got " + Describe(*it)));
      if (!std::all_of(it->begin(), it->end(), FitsFloat))
        throw LoadError(
            Where(file, go, "", key)
                .Say("expected numbers within float range (-3.4e38 to 3.4e38), got " + Describe(*it)));
      out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
      return true;
    };
    // A plain object got its name at creation; an instance already exists under its template's
    // name and is renamed here.
    if (instance)
      if (auto n = obj.find("name"); n != obj.end()) {
        if (!n->is_string()) throw LoadError(w.Say("\"name\" must be a text"));
        go->SetName(n->get<std::string>());
      }
    if (auto t = obj.find("tag"); t != obj.end()) {
      if (!t->is_string())
        throw LoadError(Where(file, go->Path(), "", "tag").Say("expected a text, got " + Describe(*t)));
      go->SetTag(t->get<std::string>());
    }
    if (auto a = obj.find("active"); a != obj.end()) {
      if (!a->is_boolean())
        throw LoadError(
            Where(file, go->Path(), "", "active").Say("expected true or false, got " + Describe(*a)));
      go->SetActive(a->get<bool>());
    }
    // Shared by the three keys, and read only after vec3 has returned true and filled it.
    glm::vec3 v;
    if (vec3("position", v)) go->GetTransform().SetLocalPosition(v);
    if (vec3("rotation", v)) go->GetTransform().SetLocalEulerAngles(v);
    if (vec3("scale", v)) go->GetTransform().SetLocalScale(v);
  }

  void AddComponents(GameObject* go, const json& obj, const std::string& file, const Scope* scope) {
    auto it = obj.find("components");
    if (it == obj.end()) return;
    if (!it->is_array()) throw LoadError(Where(file, go->Path()).Say("\"components\" must be a list"));
    for (auto& c : *it) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        throw LoadError(Where(file, go->Path()).Say("a component needs a \"type\" text, got " + Describe(c)));
      const std::string type = c["type"].get<std::string>();
      // Counted before the component is made, like the objects, so the limit stops the load
      // without one more allocation.
      if (++componentCount_ > kMaxComponents)
        throw LoadError(Where(file, go).Say("the load makes more than " + std::to_string(kMaxComponents) +
                                            " components (a template that fans out?)"));
      auto comp = content_.registry_.MakeComponent(type);
      if (!comp) throw LoadError(Where(file, go->Path()).Say("unknown component type \"" + type + "\""));
      if (auto e = c.find("enabled"); e != c.end()) {
        if (!e->is_boolean())
          throw LoadError(
              Where(file, go->Path(), type, "enabled").Say("expected true or false, got " + Describe(*e)));
        // Applied before the component is attached, so it joins its object already in this state.
        // The other fields wait for ApplyFields.
        comp->SetEnabled(e->get<bool>());
      }
      // The object takes ownership; the raw pointer is kept for the queue, which relies on the
      // object tree staying alive until the fields are set.
      Component* raw = go->AttachComponent(std::move(comp));
      // Exactly how paths in these fields will resolve is fixed now: by the scene's scope if there
      // is one, else from the innermost template root being built, as that stack will have changed
      // by the time ApplyFields runs.
      pending_.push_back(
          {raw, &c, file, go, scope,
           scope ? nullptr : (currentTemplateRoot_.empty() ? nullptr : currentTemplateRoot_.back())});
    }
  }

  void AddChildren(GameObject* go, const json& obj, const std::string& file, const Scope* scope, int depth) {
    auto it = obj.find("children");
    if (it == obj.end()) return;
    if (!it->is_array()) throw LoadError(Where(file, go->Path()).Say("\"children\" must be a list"));
    if (it->empty()) return;
    // Allows a chain of 64 objects: going into the children of the 63rd sets the counter to 63,
    // and the 64th fails if it has children of its own. An empty list returned above and does not
    // count as a level.
    if (++objectDepth_ >= kMaxObjectDepth)  // objectDepth_: how deep go is
      throw LoadError(Where(file, go).Say("children nest more than " + std::to_string(kMaxObjectDepth) +
                                          " objects deep"));
    // Passes depth on unchanged, because plain children are still part of the same template body.
    for (auto& ch : *it) Build(ch, go, file, scope, depth);
    --objectDepth_;
  }

  void ApplySet(GameObject* go, const json& set, const std::string& file, const Scope* scope) {
    if (!set.is_object())
      throw LoadError(Where(file, go->Path()).Say("\"set\" must map component types to fields"));
    for (auto& [type, fields] : set.items()) {
      // Picks the first component of that type; a second one of the same type cannot be reached
      // through "set".
      Component* target = nullptr;
      for (auto& c : go->Components())
        if (type == c->TypeName()) {
          target = c.get();
          break;
        }
      if (!target)
        throw LoadError(Where(file, go->Path(), type).Say("the object has no such component to set"));
      if (!fields.is_object())
        throw LoadError(Where(file, go->Path(), type).Say("expected an object of fields"));
      if (auto e = fields.find("enabled"); e != fields.end()) {
        if (!e->is_boolean())
          throw LoadError(
              Where(file, go->Path(), type, "enabled").Say("expected true or false, got " + Describe(*e)));
        // "enabled" takes effect at once, while the remaining fields are queued, since they may
        // refer to objects that do not exist yet.
        target->SetEnabled(e->get<bool>());
      }
      pending_.push_back(
          {target, &fields, file, go, scope,
           scope ? nullptr : (currentTemplateRoot_.empty() ? nullptr : currentTemplateRoot_.back())});
    }
  }

  Content& content_;
  Engine& engine_;
  std::function<bool(const std::string&)> hasTemplate_;
  std::vector<PendingFields> pending_;
  std::vector<const PendingFields*> callSets_;  // pending entries that wrote a holder's calls
  std::vector<GameObject*> currentTemplateRoot_;
  int objectDepth_ = 0;
  size_t objectCount_ = 0;
  size_t componentCount_ = 0;
};

Content::~Content() = default;

bool Content::ParseFile(const std::string& path, json& out, std::string& error) {
  return JsonFile::Read(path, out, error);
}

// With root "data", game "demo" and scene "level1" this gives data/demo/scenes/level1.json.
std::string Content::ScenePath(const std::string& scene) const {
  return (fs::path(root_) / game_ / "scenes" / (scene + ".json")).string();
}

// Turns whatever OpenFiles throws into a log line and false, so callers need to check just the
// result.
bool Content::Open(const std::string& root, const std::string& game) {
  try {
    return OpenFiles(root, game);
  } catch (...) {
    LogFailure((fs::path(root) / game).string(), "read the content");
    return false;
  }
}

bool Content::OpenFiles(const std::string& root, const std::string& game) {
  root_ = root;
  game_ = game;
  buildList_.clear();
  const std::string buildFile = (fs::path(root) / game / "build.json").string();
  json build;
  std::string err;
  if (!ParseFile(buildFile, build, err)) {
    Log::Error(err);
    return false;
  }
  if (!build.is_object() || !build.contains("scenes") || !build["scenes"].is_array()) {
    Log::Error(buildFile + ": expected {\"scenes\": [scene names]}");
    return false;
  }
  for (auto& s : build["scenes"]) {
    if (!s.is_string()) {
      Log::Error(buildFile + ": scene names must be texts, got " + Describe(s));
      return false;
    }
    buildList_.push_back(s.get<std::string>());
  }
  // Common comes before the game, so that a game template of the same name replaces the common
  // one.
  for (const char* dir : {"common", game.c_str()}) {
    if (!LoadTemplateFiles((fs::path(root) / dir / "templates").string())) return false;
  }
  // Templates are loaded by now because asset fields may name them, and the reader checks that
  // such a name exists.
  for (const char* dir : {"common", game.c_str()}) {
    if (!LoadAssetFiles((fs::path(root) / dir / "assets").string())) return false;
  }
  // Runs after the last asset file has been read, so every asset exists with its fields set when
  // the first OnLoaded is called.
  for (auto& a : assets_) a->OnLoaded();
  return true;
}

static std::vector<fs::path> JsonFilesIn(const std::string& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  // A missing folder gives an empty list and so counts as success: a game does not need its own
  // templates or assets folder.
  if (!fs::is_directory(dir, ec)) return files;
  // Stepped with an error code: a folder that fails while listed ends the list, it does not throw.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  std::sort(files.begin(), files.end());  // same order on every machine
  return files;
}

// Parses every JSON file of dir in name order and hands each to take; the
// first file that does not parse or that take refuses ends the walk.
static bool ForEachJsonFile(const std::string& dir, const std::function<bool(const fs::path&, json&)>& take) {
  for (auto& p : JsonFilesIn(dir)) {
    // A new document for each file, so take may move its content out, as the template loader does.
    json doc;
    std::string err;
    if (!Content::ParseFile(p.string(), doc, err)) {
      Log::Error(err);
      return false;
    }
    if (!take(p, doc)) return false;
  }
  return true;
}

bool Content::LoadTemplateFiles(const std::string& dir) {
  return ForEachJsonFile(dir, [this](const fs::path& p, json& doc) {
    if (!doc.is_object()) {
      Log::Error(p.string() + ": a template file holds one object");
      return false;
    }
    // The file name without its extension becomes the template's name: door.json defines "door".
    AddTemplateJson(p.stem().string(), std::move(doc), p.string());
    return true;
  });
}

// Replacing an entry also drops its prototype and compiled mark, so the next scene build compiles
// the new JSON instead of stamping the old objects.
void Content::AddTemplateJson(const std::string& name, json object, const std::string& file) {
  templates_[name] =
      TemplateDef{std::move(object), file, nullptr, 0, false};  // the game's own replaces a common one
}

bool Content::LoadAssetFiles(const std::string& dir) {
  return ForEachJsonFile(dir,
                         [this](const fs::path& p, json& doc) { return AddAssetsJson(doc, p.string()); });
}

bool Content::AddAssetsJson(const json& doc, const std::string& file) {
  // Marks where this file's assets start, so that a failure can take back those and leave earlier
  // files' assets in place.
  const size_t before = assets_.size();
  try {
    if (!doc.is_object() || !doc.contains("assets") || !doc["assets"].is_array())
      throw LoadError(file + ": expected {\"assets\": [...]}");
    // First create all, then set fields, so assets may name each other.
    std::vector<std::pair<Asset*, const json*>> made;
    for (auto& a : doc["assets"]) {
      if (!a.is_object() || !a.contains("type") || !a["type"].is_string() || !a.contains("name") ||
          !a["name"].is_string())
        throw LoadError(file + ": every asset needs a \"type\" and a \"name\" text, got " + Describe(a));
      const std::string type = a["type"].get<std::string>(), name = a["name"].get<std::string>();
      // Unlike templates, assets may not replace each other, not even across files. The test runs
      // before anything is added, so the older asset keeps its entry when this one is refused.
      if (assetsByName_.count(name))
        throw LoadError(Where(file, name).Say("another asset already has this name"));
      auto asset = registry_.MakeAsset(type);
      if (!asset) throw LoadError(Where(file, name).Say("unknown asset type \"" + type + "\""));
      asset->SetName(name);
      made.emplace_back(asset.get(), &a);
      assets_.push_back(std::move(asset));
      // assets_ owns the asset; the map holds a plain pointer for lookup by name.
      assetsByName_[name] = assets_.back().get();
    }
    // With neither scene roots nor a template root set, no object path resolves, so an asset field
    // that refers to an object accepts just null.
    const Scope none;
    std::function<bool(const std::string&)> hasTemplate = [this](const std::string& n) {
      return HasTemplate(n);
    };
    // Fields are read at the end of each file, not after the last one. A reference can thus name
    // an asset of this file or of one loaded before it; one from a later file is reported as
    // missing.
    for (auto& [asset, fields] : made) {
      JsonReadVisitor v(*fields, Where(file, asset->Name(), asset->TypeName(), ""), none, *this, hasTemplate);
      asset->VisitFields(v);
      v.CheckAllUsed();
    }
    return true;
  } catch (...) {
    LogFailure(file, "read the assets");
    // A refused file adds nothing.
    for (size_t i = before; i < assets_.size(); ++i) assetsByName_.erase(assets_[i]->Name());
    // Destroys the assets, so it has to come after the loop above, which still reads their names.
    assets_.resize(before);
    return false;
  }
}

Asset* Content::FindAsset(const std::string& name) const {
  auto it = assetsByName_.find(name);
  return it == assetsByName_.end() ? nullptr : it->second;
}

void Content::KeepSpare() {
  for (auto& a : assets_) a->KeepSpare();
}

bool Content::BuildScene(Engine& engine, const std::string& name, std::vector<GameObject*>& roots) {
  // The build list is the gate: a scene file that exists but is not listed in build.json is not
  // loaded.
  if (std::find(buildList_.begin(), buildList_.end(), name) == buildList_.end()) {
    Log::Error("Scene \"" + name + "\" is not in the build list of " + game_);
    return false;
  }
  json doc;
  std::string err;
  if (!ParseFile(ScenePath(name), doc, err)) {
    Log::Error(err);
    return false;
  }
  return BuildSceneJson(engine, doc, ScenePath(name), roots);
}

// On success roots gains one finished root per entry of "objects". On failure its content is
// replaced by the roots created so far, including one that was only half built.
bool Content::BuildSceneJson(Engine& engine, const json& doc, const std::string& file,
                             std::vector<GameObject*>& roots) {
  try {
    CompileTemplates(engine);
  } catch (...) {
    // Not fatal: a template without a prototype is built from its JSON, so the scene goes on.
    LogFailure(file, "compile the templates");
  }
  Builder b(*this, engine);
  // Holds a pointer to roots, so it sees those pushed later. Paths are resolved in ApplyFields,
  // when the list is complete.
  Scope scope{&roots, nullptr};
  try {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      throw LoadError(file + ": expected {\"scene\": name, \"objects\": [...]}");
    for (auto& [k, v] : doc.items())
      if (k != "scene" && k != "objects" && k != "_comment")
        throw LoadError(file + ": unknown key \"" + k + "\"");
    for (auto& o : doc["objects"]) roots.push_back(b.Build(o, nullptr, file, &scope, 0));
    b.ApplyFields();
    return true;
  } catch (...) {
    LogFailure(file, "build the scene");
    roots = b.createdRoots;  // the caller drops them
    return false;
  }
}

// Returns a new object without a parent, or null after logging why. The first successful build
// from JSON also records the prototype, so later calls take the stamp path.
GameObject* Content::BuildTemplate(Engine& engine, const std::string& name) {
  auto it = templates_.find(name);
  if (it == templates_.end()) {
    Log::Error("No template named \"" + name + "\"");
    return nullptr;
  }
  TemplateDef& def = it->second;
  if (def.prototype) {
    try {
      return def.prototype->Stamp(engine, nullptr);
    } catch (...) {
      LogFailure(def.file, "build the template");
      return nullptr;
    }
  }
  Builder b(*this, engine);
  try {
    // A one-key instance, {"template": name}, sends this through the same path as an instance in a
    // scene, with the same limits and scopes. Having no keys of its own, it changes nothing on the
    // template.
    const json inst = {{"template", name}};
    GameObject* root = b.Build(inst, nullptr, def.file, nullptr, 0);
    b.ApplyFields();
    // Has to follow ApplyFields, so that the recorded object has its fields set. A template whose
    // compile attempt failed earlier is marked compiled as well and is not tried again.
    if (!def.compiled) Compile(def, *root, b.deepest);
    return root;
  } catch (...) {
    LogFailure(def.file, "build the template");
    for (auto* r : b.createdRoots) engine.DiscardBuilt(r);  // never went live
    return nullptr;
  }
}

// nesting is the deepest Build call's depth, counted from an instance at depth 0. Build adds it to
// the depth of a later instance to know how deep a stamp reaches.
void Content::Compile(TemplateDef& def, const GameObject& built, int nesting) {
  // Marked first, so that a throw from Record is not followed by another attempt on each build;
  // with no prototype set, the JSON path serves the template.
  def.compiled = true;
  def.prototype = Prototype::Record(built, registry_);
  def.nesting = nesting;
}

void Content::CompileTemplates(Engine& engine) {
  for (auto& [name, def] : templates_) {
    // Templates already tried are skipped, so a later scene build pays only for those added or
    // replaced since.
    if (def.compiled) continue;
    // Templates that use others compile them first, so each is built from JSON once.
    Builder b(*this, engine);
    try {
      const json inst = {{"template", name}};
      GameObject* root = b.Build(inst, nullptr, def.file, nullptr, 0);
      b.ApplyFields();
      Compile(def, *root, b.deepest);
    } catch (...) {
      // Left to the JSON path, which reports it where the template is used.
      def.compiled = true;
    }
    // The built objects served just as a model for the recording. They are dropped on both paths,
    // after success and after a throw, which is why this stands behind the catch.
    for (auto* r : b.createdRoots) engine.DiscardBuilt(r);
  }
}

}  // namespace eng
