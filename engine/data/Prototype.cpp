/*
 * Flattens a built subtree into plain arrays and plays them back as new objects, as often as
 * wanted. Record sorts objects and components by creation order and numbers them, so that a
 * reference inside the subtree is stored as an index instead of an address. Stamp works in passes
 * over those arrays: objects, then components, then field values, then bound calls, because a
 * field or call may name a component made later. Recorder and Player go through the same
 * VisitFields, one writing entries and the other reading them.
 */
#include "engine/data/Prototype.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/data/OperationVisitor.h"
#include "engine/data/TypeRegistry.h"

namespace eng {
namespace {

using Target = Prototype::Target;
using Index = std::unordered_map<const Object*, Target>;

// An object missing from the index lies outside the subtree, so its bare pointer is kept and each
// stamp refers to that same object.
Target TargetOf(const Index& index, Object* o) {
  if (!o) return {};
  auto it = index.find(o);
  return it == index.end() ? Target{Target::Kind::Outside, 0, o} : it->second;
}

// Takes down one component's fields, references as targets.
class Recorder : public FieldVisitor {
 public:
  Recorder(std::vector<Prototype::FieldValue>& out, const Index& index) : out_(out), index_(index) {}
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
  void RefField(const char* n, RefBase& ref, const RefSlot&) override {
    Put(n, TargetOf(index_, ref.GetObject()));
  }
  // Null entries are recorded as Kind::None instead of being dropped, so the list keeps its length
  // and each reference its position.
  void RefListField(const char* n, RefPtrs& refs, const RefSlot&, void (*)(void*, size_t, RefPtrs&),
                    void*) override {
    std::vector<Target> list;
    list.reserve(refs.size());
    for (const RefBase* r : refs) list.push_back(TargetOf(index_, r ? r->GetObject() : nullptr));
    Put(n, list);
  }
  using FieldVisitor::Field;

 private:
  template <class T>
  void Put(const char* n, const T& v) {
    // The alternative is named by exact type, the one Take later asks for. Only the pointer n is
    // stored, so the name must outlive the prototype, as a string literal does.
    out_.push_back({n, Prototype::Value(std::in_place_type<T>, v)});
  }
  std::vector<Prototype::FieldValue>& out_;
  const Index& index_;
};

}  // namespace

// Plays one component's recorded values back in visiting order. The same
// class visits the same names in the same order, so each field is the next
// entry; a class that skips a field under some condition still lines up, as
// a miss looks ahead for the name.
class Prototype::Player : public FieldVisitor {
 public:
  Player(const FieldValue* begin, const FieldValue* end, Prototype& p) : at_(begin), end_(end), p_(p) {}
  void Field(const char* n, bool& v) override { Get(n, v); }
  void Field(const char* n, int& v) override { Get(n, v); }
  void Field(const char* n, float& v) override { Get(n, v); }
  void Field(const char* n, std::string& v) override { Get(n, v); }
  void Field(const char* n, glm::vec2& v) override { Get(n, v); }
  void Field(const char* n, glm::vec3& v) override { Get(n, v); }
  void Field(const char* n, glm::vec4& v) override { Get(n, v); }
  void Field(const char* n, std::vector<int>& v) override { Get(n, v); }
  // An IntList has no alternative of its own in Value, so it is filled from a std::vector<int>
  // entry, element by element.
  void Field(const char* n, IntList& v) override {
    if (const auto* p = Take<std::vector<int>>(n)) v.assign(p->begin(), p->end());
  }
  void Field(const char* n, std::vector<float>& v) override { Get(n, v); }
  void Field(const char* n, std::vector<std::string>& v) override { Get(n, v); }
  void Field(const char* n, std::vector<glm::vec3>& v) override { Get(n, v); }
  void Field(const char* n, TemplateRef& v) override { Get(n, v); }
  void Field(const char* n, std::vector<TemplateRef>& v) override { Get(n, v); }
  void EnumField(const char* n, int& v, const std::string_view*, size_t) override { Get(n, v); }
  void RefField(const char* n, RefBase& ref, const RefSlot&) override {
    if (const Target* t = Take<Target>(n)) ref.Reset(p_.Resolve(*t));
  }
  // After resize, refScratch_ must hold one pointer per element of the new list, since the loop
  // writes through it by index. A missing entry returns before resize, leaving the list as it was.
  void RefListField(const char* n, RefPtrs&, const RefSlot&, void (*resize)(void*, size_t, RefPtrs&),
                    void* list) override {
    const auto* from = Take<std::vector<Target>>(n);
    if (!from) return;
    resize(list, from->size(), p_.refScratch_);
    for (size_t i = 0; i < from->size(); ++i) p_.refScratch_[i]->Reset(p_.Resolve((*from)[i]));
  }
  using FieldVisitor::Field;

 private:
  // Compares name pointers first and falls back to strcmp. With entries a, b, c and the cursor on
  // a, asking for c returns c and moves past it, so a later request for b finds nothing. An
  // unknown name leaves the cursor in place; an entry of another type is passed over but gives
  // null, and the field keeps the value it had.
  template <class T>
  const T* Take(const char* n) {
    const FieldValue* f = at_;
    if (f == end_ || (f->name != n && std::strcmp(f->name, n) != 0)) {
      f = std::find_if(at_, end_, [n](const FieldValue& e) { return std::strcmp(e.name, n) == 0; });
      if (f == end_) return nullptr;
    }
    at_ = f + 1;
    return std::get_if<T>(&f->value);
  }
  template <class T>
  void Get(const char* n, T& v) {
    if (const T* p = Take<T>(n)) v = *p;
  }
  const FieldValue* at_;
  const FieldValue* end_;
  Prototype& p_;
};

// Also gives none when the creation order puts a child before its parent.
std::unique_ptr<Prototype> Prototype::Record(const GameObject& root, const TypeRegistry& registry) {
  auto p = std::make_unique<Prototype>();
  // Every object and component of the subtree, then put in creation order.
  std::vector<const GameObject*> objects;
  std::vector<Component*> components;
  std::vector<const GameObject*> stack{&root};
  while (!stack.empty()) {
    const GameObject* g = stack.back();
    stack.pop_back();
    objects.push_back(g);
    for (const auto& c : g->Components()) components.push_back(c.get());
    for (const GameObject* ch : g->Children()) stack.push_back(ch);
  }
  // The walk above visits in stack order, so sorting is what fixes the indices. Stamp replays this
  // order and needs each parent ahead of its children.
  std::sort(objects.begin(), objects.end(),
            [](const GameObject* a, const GameObject* b) { return a->CreationOrder() < b->CreationOrder(); });
  std::sort(components.begin(), components.end(),
            [](const Component* a, const Component* b) { return a->CreationOrder() < b->CreationOrder(); });
  // Filled completely before any field is visited, so a reference to a later component still gets
  // its index. Objects and components are numbered separately, each from 0; the kind tells them
  // apart.
  Index index;
  for (size_t i = 0; i < objects.size(); ++i)
    index[objects[i]] = {Target::Kind::Object, uint32_t(i), nullptr};
  for (size_t i = 0; i < components.size(); ++i)
    index[components[i]] = {Target::Kind::Component, uint32_t(i), nullptr};

  p->objects_.reserve(objects.size());
  std::vector<int> depth(objects.size(), 0);
  for (size_t i = 0; i < objects.size(); ++i) {
    const GameObject* g = objects[i];
    const Transform& t = g->GetTransform();
    int32_t parent = -1;
    if (g != &root) {
      parent = int32_t(index.at(g->Parent()).index);
      // This also forces the root to index 0: any other object placed there would have a parent
      // index of at least 0 and be refused here.
      if (size_t(parent) >= i) return nullptr;  // a parent made after its child: not what the loader builds
      depth[i] = depth[size_t(parent)] + 1;
      p->depth_ = std::max(p->depth_, depth[i]);
    }
    p->objects_.push_back(
        {g->Name(), g->Tag(), g->ActiveSelf(), parent, t.LocalPosition(), t.LocalRotation(), t.LocalScale()});
  }
  p->components_.reserve(components.size());
  for (Component* c : components) {
    ComponentRec rec{};
    rec.make = registry.ComponentFactoryOf(c->TypeName());
    if (!rec.make) return nullptr;
    rec.object = index.at(c->gameObject()).index;
    rec.enabled = c->enabled();
    // A component's values are a range in the shared fields_ array: with 5 entries present and 3
    // added, firstField is 5 and fieldCount 3. Offsets stay right when the array grows and moves.
    rec.firstField = uint32_t(p->fields_.size());
    Recorder recorder(p->fields_, index);
    c->VisitFields(recorder);
    rec.fieldCount = uint32_t(p->fields_.size()) - rec.firstField;
    if (auto* holder = dynamic_cast<CallHolder*>(c)) {
      rec.holdsCalls = true;
      rec.firstCall = uint32_t(p->calls_.size());
      const std::vector<std::string>& texts = holder->CallTexts();
      const std::vector<CallHolder::Bound>& bound = holder->BoundCalls();
      // Texts and bound calls are paired by position. A call to a component of the subtree keeps
      // that component's index and the operation name, so "Hall/Door: Door.Open" leaves "Open", to
      // be looked up again on each copy. Any other call is kept whole and shared by the stamps.
      for (size_t i = 0; i < bound.size(); ++i) {
        const Target t = TargetOf(index, bound[i].target.GetObject());
        if (t.kind == Target::Kind::Component && i < texts.size()) {
          p->calls_.push_back({int32_t(t.index), std::string(OperationOf(texts[i])), 0});
        } else {
          p->calls_.push_back({-1, {}, p->keptCalls_.size()});
          p->keptCalls_.push_back(bound[i]);
        }
      }
      rec.callCount = uint32_t(p->calls_.size()) - rec.firstCall;
    }
    p->components_.push_back(rec);
  }
  p->madeObjects_.reserve(p->objects_.size());
  p->madeComponents_.reserve(p->components_.size());
  return p;
}

// Indices refer to the stamp in progress, so both made lists must be full before this is called.
Object* Prototype::Resolve(const Target& t) const {
  switch (t.kind) {
    case Target::Kind::Object:
      return madeObjects_[t.index];
    case Target::Kind::Component:
      return madeComponents_[t.index];
    case Target::Kind::Outside:
      return t.outside;
    case Target::Kind::None:
      break;
  }
  return nullptr;
}

// The made lists belong to the prototype and not to the call, so one stamp has to end before the
// next one of the same prototype begins. Clearing them keeps their room.
GameObject* Prototype::Stamp(Engine& engine, GameObject* parent) {
  madeObjects_.clear();
  madeComponents_.clear();
  for (const ObjectRec& o : objects_) {
    // The parent's record comes earlier, so its copy is already in madeObjects_; index -1 hangs
    // the root under the caller's parent.
    GameObject* go =
        engine.CreateBuildingObject(o.name, o.parent < 0 ? parent : madeObjects_[size_t(o.parent)]);
    madeObjects_.push_back(go);
    if (o.tag != go->Tag()) go->SetTag(o.tag);
    if (!o.active) go->SetActive(false);
    Transform& t = go->GetTransform();
    t.SetLocalPosition(o.position);
    t.SetLocalRotation(o.rotation);
    t.SetLocalScale(o.scale);
  }
  for (const ComponentRec& c : components_) {
    std::unique_ptr<Component> made = c.make();
    // The switch is set before attaching, so the component joins its object already in its
    // recorded state.
    made->SetEnabled(c.enabled);
    madeComponents_.push_back(madeObjects_[c.object]->AttachComponent(std::move(made)));
  }
  // Needs every component to exist: component 0 may refer to component 4.
  for (size_t i = 0; i < components_.size(); ++i) {
    const ComponentRec& c = components_[i];
    Player player(fields_.data() + c.firstField, fields_.data() + c.firstField + c.fieldCount, *this);
    madeComponents_[i]->VisitFields(player);
  }
  for (size_t i = 0; i < components_.size(); ++i) {
    const ComponentRec& c = components_[i];
    if (!c.holdsCalls) continue;
    std::vector<CallHolder::Bound> bound;
    bound.reserve(c.callCount);
    for (uint32_t k = c.firstCall; k < c.firstCall + c.callCount; ++k) {
      const CallRec& call = calls_[k];
      if (call.component < 0) {
        bound.push_back(keptCalls_[call.kept]);
        continue;
      }
      // When the target lists no such operation, b stays empty but is still added, so later calls
      // keep their positions.
      CallHolder::Bound b;
      Component* target = madeComponents_[size_t(call.component)];
      OperationFinder finder(call.operation);
      target->VisitOperations(finder);
      if (finder.found) {
        b.target.Reset(target);
        b.call = std::move(finder.found);
      }
      bound.push_back(std::move(b));
    }
    // The cast repeats the one that set holdsCalls in Record, on a component made by the factory
    // for the same type name.
    dynamic_cast<CallHolder*>(madeComponents_[i])->BindCalls(std::move(bound));
  }
  return madeObjects_.front();
}

}  // namespace eng
