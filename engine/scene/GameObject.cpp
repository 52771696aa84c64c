/*
 * Keeps the scene tree and runs the life-cycle hooks that follow from changes to it. SetActive and
 * SetParent compare ActiveInHierarchy before and after the change, and only a real difference
 * walks the subtree through ActivateComponents or DeactivateComponents. While building_ or
 * destroyPending_ is set, the tree and flags still change but no hooks run. Sibling keys, handed
 * out on joining a list, let IsBefore order objects without searching it.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Engine.h"

namespace eng {

// The Transform constructor asks its owner for the engine, so engine_ must stay declared before
// transform_.
GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (!g->activeSelf_) return false;
  return true;
}

void GameObject::SetTag(std::string t) {
  if (t == tag_) return;
  std::string old = std::move(tag_);
  tag_ = std::move(t);
  engine_.Retag(this, old);
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  engine_.Touch();
  // Under an inactive parent both was and now are false, so the flag flips without any hook
  // running.
  const bool was = ActiveInHierarchy();
  activeSelf_ = active;
  const bool now = ActiveInHierarchy();
  if (building_ || destroyPending_) return;
  if (!was && now) ActivateComponents();
  if (was && !now) DeactivateComponents();
}

void GameObject::ActivateComponents() {
  // Indices, not iterators: a creation step may add components or children.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // Tested for each component, since an earlier hook may have deactivated this object or an
    // ancestor.
    if (c->destroyPending_ || !ActiveInHierarchy()) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (c->enabled_ && !c->enableCalled_ && !c->destroyPending_ && ActiveInHierarchy()) {
      c->MarkEnabled(true);
      c->OnEnable();
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    GameObject* ch = children_[i];
    if (ch->activeSelf_ && !ch->building_ && ActiveInHierarchy()) ch->ActivateComponents();
  }
}

void GameObject::DeactivateComponents() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // Routines stop even on a component that was never enabled, and before OnDisable runs.
    engine_.StopAllRoutines(c);
    if (c->enableCalled_) {
      c->MarkEnabled(false);
      c->OnDisable();
    }
  }
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i]->activeSelf_) children_[i]->DeactivateComponents();
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  engine_.Register(raw);
  engine_.Touch();
  // Otherwise awoken_ stays false, and a later ActivateComponents runs Awake.
  if (!building_ && !destroyPending_ && ActiveInHierarchy()) {
    raw->awoken_ = true;
    raw->Awake();
    if (raw->enabled_ && !raw->destroyPending_ && ActiveInHierarchy()) {
      raw->MarkEnabled(true);
      raw->OnEnable();
    }
  }
  return raw;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  for (GameObject* g = parent; g; g = g->parent_)
    if (g == this) return;  // would make a cycle
  // Read before the move, because afterwards the local pose would resolve against the new parent.
  const glm::vec3 wp = transform_.Position();
  const glm::quat wr = transform_.Rotation();
  const bool was = ActiveInHierarchy();
  engine_.Touch();
  if (parent_)
    parent_->RemoveChild(this);
  else
    std::erase(engine_.roots_, this);
  parent_ = parent;
  // The cached world matrices of the whole subtree were built on the old parent.
  transform_.MarkChanged();
  if (parent_)
    parent_->children_.push_back(this);
  else
    engine_.roots_.push_back(this);
  // A fresh, larger key matches the place at the end of the list, which IsBefore relies on.
  siblingKey_ = engine_.nextObjectSeq_++;
  // Only position and rotation are restored; the local scale is kept, so world size can change
  // under a scaled parent.
  if (worldPositionStays) {
    transform_.SetPosition(wp);
    transform_.SetRotation(wr);
  }
  const bool now = ActiveInHierarchy();
  if (building_ || destroyPending_) return;
  if (!was && now) ActivateComponents();
  if (was && !now) DeactivateComponents();
}

void GameObject::RemoveChild(GameObject* c) { std::erase(children_, c); }

size_t GameObject::SiblingIndex() const {
  const ObjectList& list = parent_ ? parent_->children_ : engine_.Roots();
  return size_t(std::find(list.begin(), list.end(), this) - list.begin());
}

bool GameObject::IsBefore(const GameObject& other) const {
  const GameObject *a = this, *b = &other;
  size_t da = 0, db = 0;
  for (const GameObject* g = a->parent_; g; g = g->parent_) ++da;
  for (const GameObject* g = b->parent_; g; g = g->parent_) ++db;
  const bool thisDeeper = da > db;
  // Lift the deeper one to the other's depth; landing on it means one holds the other.
  for (; da > db; --da) a = a->parent_;
  for (; db > da; --db) b = b->parent_;
  // When one holds the other, the holder comes first; an object is not before itself.
  if (a == b) return this != &other && !thisDeeper;
  // Climb to siblings: for A/B/C against A/D, C was lifted to B, and B and D share A, so their
  // keys decide. Objects in separate trees end at their roots, whose parents are both null.
  while (a->parent_ != b->parent_) {
    a = a->parent_;
    b = b->parent_;
  }
  return a->siblingKey_ < b->siblingKey_;
}

std::string GameObject::Path() const {
  // A loop, not a recursion, and one allocation: objects may nest deep.
  size_t size = 0;
  for (const GameObject* g = this; g; g = g->parent_) size += g->name_.size() + 1;
  // Filled with slashes, so only names need copying, last one first. "UI/StartPanel/StartButton"
  // sums to 3 + 11 + 12 = 26, less one for the slash a root does not have.
  std::string path(size - 1, '/');
  size_t end = path.size();
  for (const GameObject* g = this; g; g = g->parent_) {
    end -= g->name_.size();
    std::copy(g->name_.begin(), g->name_.end(), path.begin() + long(end));
    if (end > 0) --end;  // the slash before this name
  }
  return path;
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Skipping these makes "a//b" equal "a/b", and an empty path gives this object.
    if (part.empty() || part == ".") continue;
    const GameObject* next = nullptr;
    // "#2" is the third child, counting those pending destruction, which a name lookup skips. "#"
    // or "#2x" matches nothing.
    if (part[0] == '#') {
      size_t idx = 0;
      auto [p, ec] = std::from_chars(part.data() + 1, part.data() + part.size(), idx);
      if (ec == std::errc() && p == part.data() + part.size()) next = cur->GetChild(idx);
    } else {
      for (auto* ch : cur->children_)
        if (!ch->destroyPending_ && ch->name_ == part) {
          next = ch;
          break;
        }
    }
    cur = next;
  }
  return const_cast<GameObject*>(cur);
}

}  // namespace eng
