#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng {
namespace {
UiSystem* gCurrentUi = nullptr;
}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
  enabled_.reserve(8);
  canvases_.reserve(8);
  sortedBy_.reserve(8);
  order_.reserve(256);
  targets_.reserve(256);
  engine_.AddSystem(this);
  gCurrentUi = this;
  // Canvases switched on before the system was made.
  engine_.ForEachObject([this](GameObject& go) {
    for (const auto& c : go.Components())
      if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->IsActiveAndEnabled())
        Enlist(canvas);
  });
}

UiSystem::~UiSystem() {
  engine_.RemoveSystem(this);
  if (gCurrentUi == this) gCurrentUi = nullptr;
}

UiSystem* UiSystem::Current() { return gCurrentUi; }

void UiSystem::Enlist(Canvas* canvas) {
  if (std::find(enabled_.begin(), enabled_.end(), canvas) == enabled_.end()) enabled_.push_back(canvas);
  builtVersion_ = ~uint64_t(0);
}

void UiSystem::AddHudArea(HudArea* area) {
  if (std::find(hudAreas_.begin(), hudAreas_.end(), area) == hudAreas_.end()) hudAreas_.push_back(area);
}

void UiSystem::RemoveHudArea(HudArea* area) { std::erase(hudAreas_, area); }

void UiSystem::Unlist(Canvas* canvas) {
  std::erase(enabled_, canvas);
  builtVersion_ = ~uint64_t(0);
}

namespace {
// A canvas waiting to be destroyed, or under an object that is, draws no more.
bool Leaving(const Canvas* c) {
  if (c->DestroyPending()) return true;
  for (const GameObject* g = c->gameObject(); g; g = g->Parent())
    if (g->DestroyPending()) return true;
  return false;
}
}  // namespace

void UiSystem::AppendTree(GameObject* go) {
  if (!go->ActiveSelf() || go->DestroyPending()) return;
  order_.push_back(go);
  for (GameObject* child : go->Children())
    if (!child->GetComponent<Canvas>()) AppendTree(child);  // nested canvases draw as their own roots
}

bool UiSystem::OrderIsCurrent() const {
  if (builtVersion_ != engine_.HierarchyVersion()) return false;
  // A canvas's sorting order is a plain field: compare with the one sorted by.
  for (size_t i = 0; i < canvases_.size(); ++i)
    if (canvases_[i]->sortingOrder != sortedBy_[i]) return false;
  return true;
}

const std::vector<GameObject*>& UiSystem::DrawOrder() {
  if (OrderIsCurrent()) return order_;
  builtVersion_ = engine_.HierarchyVersion();
  canvases_.clear();
  order_.clear();
  for (Canvas* c : enabled_) {
    // One canvas per object draws it (as a look for the object's canvas finds one).
    const auto same = [c](const Canvas* o) { return o->gameObject() == c->gameObject(); };
    if (!Leaving(c) && std::none_of(canvases_.begin(), canvases_.end(), same)) canvases_.push_back(c);
  }
  // Insertion sort by sorting order, then hierarchy order: a handful of
  // canvases, and no scratch buffer (std::stable_sort may allocate every frame).
  const auto before = [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->gameObject()->IsBefore(*b->gameObject());
  };
  for (size_t i = 1; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    size_t j = i;
    for (; j > 0 && before(c, canvases_[j - 1]); --j) canvases_[j] = canvases_[j - 1];
    canvases_[j] = c;
  }
  sortedBy_.clear();
  for (Canvas* c : canvases_) {
    sortedBy_.push_back(c->sortingOrder);
    AppendTree(c->gameObject());
  }
  // What may take a press, found once per order: which components are on
  // holds until the version moves; only their raycastTarget fields are read per frame.
  targets_.clear();
  for (size_t i = 0; i < order_.size(); ++i)
    for (const auto& c : order_[i]->Components()) {
      if (!c->IsActiveAndEnabled()) continue;
      if (dynamic_cast<const Image*>(c.get()))
        targets_.push_back({c.get(), uint32_t(i), Target::kImage});
      else if (dynamic_cast<const Text*>(c.get()))
        targets_.push_back({c.get(), uint32_t(i), Target::kText});
      else if (dynamic_cast<const PointerHandler*>(c.get()))
        targets_.push_back({c.get(), uint32_t(i), Target::kHandler});
    }
  return order_;
}

GameObject* UiSystem::HitInOrder(glm::vec2 screen) const {
  for (size_t k = targets_.size(); k-- > 0;) {
    const Target& t = targets_[k];
    const bool takes = t.kind == Target::kHandler ||
                       (t.kind == Target::kImage ? static_cast<const Image*>(t.c)->raycastTarget
                                                 : static_cast<const Text*>(t.c)->raycastTarget);
    if (!takes) continue;
    GameObject* go = order_[t.object];
    const std::optional<Rect> r = RectTransform::ScreenRectOf(go);
    if (r && r->Contains(screen)) return go;
    while (k > 0 && targets_[k - 1].object == t.object) --k;  // the same rectangle
  }
  return nullptr;
}

GameObject* UiSystem::HitTest(glm::vec2 screen) {
  (void)DrawOrder();
  return HitInOrder(screen);
}

PointerHandler* UiSystem::HandlerFor(GameObject* go, Component** owner) {
  for (GameObject* g = go; g; g = g->Parent()) {
    for (const auto& c : g->Components()) {
      if (!c->IsActiveAndEnabled()) continue;
      if (auto* h = dynamic_cast<PointerHandler*>(c.get())) {
        *owner = c.get();
        return h;
      }
    }
    if (g->GetComponent<Canvas>()) break;  // widgets of an outer canvas do not own this one's presses
  }
  *owner = nullptr;
  return nullptr;
}

PointerHandler* UiSystem::Live(const Ref<Component>& ref) const {
  Component* c = ref.get();
  return c && c->IsActiveAndEnabled() ? dynamic_cast<PointerHandler*>(c) : nullptr;
}

void UiSystem::Select(Component* owner) {
  if (PointerHandler* previous = Live(selected_); previous && selected_.get() != owner)
    previous->OnDeselect();
  selected_ = owner;
}

void UiSystem::Press(glm::vec2 at) {
  // A down without the up of the last press (a lost event): end that one first, without a click.
  if (PointerHandler* stale = Live(pressed_)) stale->OnPointerUp(at);
  GameObject* hit = HitInOrder(at);
  Component* owner = nullptr;
  PointerHandler* handler = hit ? HandlerFor(hit, &owner) : nullptr;
  Select(owner);
  pressed_ = owner;
  if (handler) handler->OnPointerDown(at);
}

void UiSystem::Release(glm::vec2 at) {
  const Ref<Component> owner = pressed_;
  pressed_ = nullptr;
  PointerHandler* handler = Live(owner);
  if (!handler) return;
  handler->OnPointerUp(at);
  // Still over it? The up may have changed the UI, so look again.
  if (!Live(owner)) return;
  Component* now = nullptr;
  if (GameObject* hit = HitTest(at)) (void)HandlerFor(hit, &now);
  if (now == owner.get()) handler->OnPointerClick();
}

void UiSystem::AfterInput() {
  const Input& in = engine_.GetInput();
  const glm::vec2 at = in.MousePosition();
  (void)DrawOrder();
  overUi_ = HitInOrder(at) != nullptr;
  if (in.GetMouseButtonDown()) {
    Press(at);
  } else if (in.GetMouseButton()) {
    if (PointerHandler* h = Live(pressed_))
      h->OnPointerDrag(at);
    else
      pressed_ = nullptr;  // gone inactive: coming back does not revive the press
  }
  // A press and release inside one frame is a whole tap.
  if (in.GetMouseButtonUp()) Release(at);
}

std::optional<glm::vec2> UiSystem::ScreenCentreOf(GameObject* go) {
  if (!go) return std::nullopt;
  const std::optional<Rect> r = RectTransform::ScreenRectOf(go);
  if (!r) return std::nullopt;
  return r->Center();
}

}  // namespace eng
