/*
 * Copies a live game object with its children from its current state, without going through JSON.
 * Make works in two passes: CopyObject builds the objects and bare components and pairs originals
 * with copies in made_, then the components receive their fields and bound calls. Field values
 * travel through fields_, filled by FieldRecorder and read by FieldPlayer. References to something
 * inside the original are turned to its copy, others stay as they are. The lists are members
 * reused from one Make to the next, so they describe one copy at a time.
 */
#include "engine/data/LiveCopy.h"

#include <algorithm>
#include <string_view>
#include <variant>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/CallHolder.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/OperationVisitor.h"

namespace eng {
namespace {

using Value = LiveCopy::Value;
using ObjectPtrs = LiveCopy::ObjectPtrs;

using ObjectMap = std::vector<std::pair<const Object*, Object*>>;

// The copy of o when the copy made one, else o itself; map is sorted.
Object* Mapped(const ObjectMap& map, Object* o) {
  if (!o) return nullptr;
  // Needs map sorted by original, which Make does before the first lookup. With keys at addresses
  // 10 and 30, looking for 20 stops at 30, which is not equal, so 20 itself is returned as an
  // object outside the copy.
  auto it =
      std::lower_bound(map.begin(), map.end(), o, [](const auto& e, const Object* k) { return e.first < k; });
  return it == map.end() || it->first != o ? o : it->second;
}

// Takes down the fields of one component; references as the objects they name.
class FieldRecorder : public FieldVisitor {
 public:
  explicit FieldRecorder(std::vector<LiveCopy::Entry>& out) : out_(out) {}
  void Field(const char* n, bool& v) override { Put(n, v); }
  void Field(const char* n, int& v) override { Put(n, v); }
  void Field(const char* n, float& v) override { Put(n, v); }
  void Field(const char* n, std::string& v) override { Put(n, v); }
  void Field(const char* n, glm::vec2& v) override { Put(n, v); }
  void Field(const char* n, glm::vec3& v) override { Put(n, v); }
  void Field(const char* n, glm::vec4& v) override { Put(n, v); }
  void Field(const char* n, std::vector<int>& v) override { Put(n, v); }
  void Field(const char* n, std::vector<float>& v) override { Put(n, v); }
  void Field(const char* n, std::vector<std::string>& v) override { Put(n, v); }
  void Field(const char* n, std::vector<glm::vec3>& v) override { Put(n, v); }
  void Field(const char* n, TemplateRef& v) override { Put(n, v); }
  void Field(const char* n, std::vector<TemplateRef>& v) override { Put(n, v); }
  void EnumField(const char* n, int& v, const std::string_view*, size_t) override { Put(n, v); }
  // Kept as the original's target; the change to the copy's object happens only in FieldPlayer.
  void RefField(const char* n, RefBase& ref, const RefSlot&) override { Put(n, ref.GetObject()); }
  void RefListField(const char* n, RefPtrs& refs, const RefSlot&, void (*)(void*, size_t, RefPtrs&),
                    void*) override {
    ObjectPtrs list;
    list.reserve(refs.size());
    for (const RefBase* r : refs) list.push_back(r ? r->GetObject() : nullptr);
    Put(n, list);
  }
  using FieldVisitor::Field;

 private:
  template <class T>
  void Put(const char* n, const T& v) {
    // Naming the type picks exactly that alternative of the variant, with no conversion between,
    // say, bool and int. FieldPlayer must ask for the same type, which is why enums are int on
    // both sides.
    out_.push_back({n, Value(std::in_place_type<T>, v)});
  }
  std::vector<LiveCopy::Entry>& out_;
};

// Sets the fields of the copy from what the recorder took down, by name (a
// class that visits a field only under some condition still lines up), with
// references passed through map.
class FieldPlayer : public FieldVisitor {
 public:
  FieldPlayer(std::vector<LiveCopy::Entry>& in, const ObjectMap& map) : in_(in), map_(map) {}
  void Field(const char* n, bool& v) override { Get(n, v); }
  void Field(const char* n, int& v) override { Get(n, v); }
  void Field(const char* n, float& v) override { Get(n, v); }
  void Field(const char* n, std::string& v) override { Get(n, v); }
  void Field(const char* n, glm::vec2& v) override { Get(n, v); }
  void Field(const char* n, glm::vec3& v) override { Get(n, v); }
  void Field(const char* n, glm::vec4& v) override { Get(n, v); }
  void Field(const char* n, std::vector<int>& v) override { Get(n, v); }
  void Field(const char* n, std::vector<float>& v) override { Get(n, v); }
  void Field(const char* n, std::vector<std::string>& v) override { Get(n, v); }
  void Field(const char* n, std::vector<glm::vec3>& v) override { Get(n, v); }
  void Field(const char* n, TemplateRef& v) override { Get(n, v); }
  void Field(const char* n, std::vector<TemplateRef>& v) override { Get(n, v); }
  void EnumField(const char* n, int& v, const std::string_view*, size_t) override { Get(n, v); }
  void RefField(const char* n, RefBase& ref, const RefSlot&) override {
    // A recorded null still resets the reference; only a field with no matching record is left
    // alone.
    if (auto* o = Take<Object*>(n)) ref.Reset(Mapped(map_, *o));
  }
  void RefListField(const char* n, RefPtrs&, const RefSlot&, void (*resize)(void*, size_t, RefPtrs&),
                    void* list) override {
    auto* from = Take<ObjectPtrs>(n);
    if (!from) return;
    RefPtrs refs;
    // Resizing replaces the list's elements, so pointers taken earlier would no longer be valid.
    // That is why the incoming RefPtrs is ignored and resize fills a new one, with one empty
    // reference for each recorded entry.
    resize(list, from->size(), refs);
    for (size_t i = 0; i < from->size(); ++i) refs[i]->Reset(Mapped(map_, (*from)[i]));
  }
  using FieldVisitor::Field;

 private:
  template <class T>
  const T* Take(const char* n) {
    const std::string_view name(n);
    for (LiveCopy::Entry& e : in_)
      if (!e.taken && name == e.name) {
        // Marking the entry pairs repeated names in order: two fields "x" recorded as 1 and 2 are
        // played back as 1 and 2. An entry is used up even if its type turns out not to match, in
        // which case get_if gives null.
        e.taken = true;
        return std::get_if<T>(&e.value);
      }
    return nullptr;
  }
  template <class T>
  void Get(const char* n, T& v) {
    // Without a record the field keeps the value the new component was made with.
    if (const T* p = Take<T>(n)) v = *p;
  }
  std::vector<LiveCopy::Entry>& in_;
  const ObjectMap& map_;
};

}  // namespace

// Returns the finished copy, or null after logging one error. Position and rotation replace those
// of the original's root; the local scale is carried over.
GameObject* LiveCopy::Make(GameObject& original, glm::vec3 position, glm::quat rotation, GameObject* parent) {
  const auto fail = [&](const std::string& why) -> GameObject* {
    Log::Error("Instantiate(copy of \"" + original.Path() + "\"): " + why);
    return nullptr;
  };
  if (!engine_.GetSceneSource()) return fail("no content is loaded to make its components");
  made_.clear();
  components_.clear();
  // Holds busy_ true until Make returns, by whichever path.
  struct Busy {
    bool& flag;
    explicit Busy(bool& f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
  } busy(busy_);
  // Built at the root first, so a parent inside the original is not walked into.
  GameObject* root = nullptr;
  const bool made = CopyObject(original, nullptr, root);
  if (!made) {
    // CopyObject sets root as soon as the first object exists, so a half-built tree can be
    // discarded here.
    if (root) engine_.DiscardBuilt(root);
    return fail(error_);
  }
  // From here on Mapped can search made_, so nothing may be added to it any more.
  std::sort(made_.begin(), made_.end());
  // Runs only once the whole tree exists, since a field may refer to an object or component built
  // later. OnCopied comes after the component's own fields and calls, but components further down
  // the list have not received theirs yet.
  for (auto& [from, to] : components_) {
    CopyFields(*from, *to);
    CopyCalls(*from, *to);
    to->OnCopied(*from);
  }
  if (parent) root->SetParent(parent, false);
  // Set after the parent is attached, so that they are applied in the root's final place in the
  // hierarchy.
  root->GetTransform().SetPosition(position);
  root->GetTransform().SetRotation(rotation);
  engine_.FinishBuild(root);
  return root;
}

// Builds one object, then its components, then its children by recursion. On failure it leaves the
// reason in error_ and stops at once, leaving what was built to the caller.
bool LiveCopy::CopyObject(const GameObject& from, GameObject* parent, GameObject*& made) {
  GameObject* go = engine_.CreateBuildingObject(from.Name(), parent);
  // Only the outermost call has no parent, so made stays the root throughout the recursion.
  if (!parent) made = go;
  made_.emplace_back(&from, go);
  go->SetTag(from.Tag());
  go->SetActive(from.ActiveSelf());
  const Transform& t = from.GetTransform();
  go->GetTransform().SetLocalPosition(t.LocalPosition());
  go->GetTransform().SetLocalRotation(t.LocalRotation());
  go->GetTransform().SetLocalScale(t.LocalScale());
  for (const auto& c : from.Components()) {
    // What is already waiting to be destroyed is not copied, and neither are such children below.
    // A reference to one finds no pair in made_ and keeps pointing at the original.
    if (c->DestroyPending()) continue;
    auto copy = engine_.GetSceneSource()->MakeComponent(c->TypeName());
    if (!copy) {
      error_ = "component " + std::string(c->TypeName()) + " on \"" + from.Path() +
               "\" is not a content type, so it cannot be made again";
      return false;
    }
    copy->SetEnabled(c->enabled());
    Component* raw = go->AttachComponent(std::move(copy));
    made_.emplace_back(c.get(), raw);
    // Keeps the order of creation for the second pass, which made_ loses when it is sorted by
    // address.
    components_.emplace_back(c.get(), raw);
  }
  for (const GameObject* ch : from.Children())
    if (!ch->DestroyPending() && !CopyObject(*ch, go, made)) return false;
  return true;
}

void LiveCopy::CopyFields(Component& from, Component& to) {
  // Entries of the previous component must go, or their names could be matched by this one.
  fields_.clear();
  FieldRecorder recorder(fields_);
  from.VisitFields(recorder);
  FieldPlayer player(fields_, made_);
  to.VisitFields(player);
}

// Gives the copy the original's bound calls, in the same order. Does nothing unless both
// components are CallHolders.
void LiveCopy::CopyCalls(Component& from, Component& to) {
  auto* source = dynamic_cast<CallHolder*>(&from);
  auto* target = dynamic_cast<CallHolder*>(&to);
  if (!source || !target) return;
  const std::vector<std::string>& texts = source->CallTexts();
  std::vector<CallHolder::Bound> bound;
  for (size_t i = 0; i < source->BoundCalls().size(); ++i) {
    const CallHolder::Bound& b = source->BoundCalls()[i];
    Object* was = b.target.GetObject();
    Object* now = Mapped(made_, was);
    // Also true for an empty target, as Mapped returns null for null.
    if (now == was) {
      bound.push_back(b);
      continue;
    }
    // A target inside the copy: the same operation on the copied component.
    CallHolder::Bound rebound;
    if (auto* c = dynamic_cast<Component*>(now); c && i < texts.size()) {
      // The text at the same index tells which operation to look for, so CallTexts and BoundCalls
      // have to run in parallel.
      OperationFinder finder(OperationOf(texts[i]));
      c->VisitOperations(finder);
      if (finder.found) {
        rebound.target.Reset(c);
        rebound.call = std::move(finder.found);
      }
    }
    // Pushed even when no operation was found, so that later calls keep their index.
    bound.push_back(std::move(rebound));
  }
  target->BindCalls(std::move(bound));
}

}  // namespace eng
