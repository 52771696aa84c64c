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
  canvases_.reserve(8);
  sortedBy_.reserve(8);
  order_.reserve(256);
  engine_.AddSystem(this);
  gCurrentUi = this;
}

UiSystem::~UiSystem() {
  engine_.RemoveSystem(this);
  if (gCurrentUi == this) gCurrentUi = nullptr;
}

UiSystem* UiSystem::Current() { return gCurrentUi; }

void UiSystem::AddHudArea(HudArea* area) {
  if (std::find(hudAreas_.begin(), hudAreas_.end(), area) == hudAreas_.end()) hudAreas_.push_back(area);
}

void UiSystem::RemoveHudArea(HudArea* area) { std::erase(hudAreas_, area); }

void UiSystem::CollectCanvases(GameObject* go) {
  if (!go->ActiveSelf() || go->DestroyPending()) return;
  if (auto* canvas = go->GetComponent<Canvas>(); canvas && canvas->enabled()) canvases_.push_back(canvas);
  for (GameObject* child : go->Children()) CollectCanvases(child);
}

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
  for (GameObject* root : engine_.Roots()) CollectCanvases(root);
  // Insertion sort: stable, so equal orders keep hierarchy order, and it needs
  // no scratch buffer (std::stable_sort may allocate every frame).
  for (size_t i = 1; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    size_t j = i;
    for (; j > 0 && canvases_[j - 1]->sortingOrder > c->sortingOrder; --j) canvases_[j] = canvases_[j - 1];
    canvases_[j] = c;
  }
  sortedBy_.clear();
  for (Canvas* c : canvases_) {
    sortedBy_.push_back(c->sortingOrder);
    AppendTree(c->gameObject());
  }
  return order_;
}

bool UiSystem::IsRaycastTarget(const GameObject* go) {
  for (const auto& c : go->Components()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (const auto* image = dynamic_cast<const Image*>(c.get())) {
      if (image->raycastTarget) return true;
    } else if (const auto* text = dynamic_cast<const Text*>(c.get())) {
      if (text->raycastTarget) return true;
    } else if (dynamic_cast<const PointerHandler*>(c.get())) {
      return true;
    }
  }
  return false;
}

GameObject* UiSystem::HitInOrder(glm::vec2 screen) const {
  for (size_t i = order_.size(); i-- > 0;) {
    GameObject* go = order_[i];
    if (!IsRaycastTarget(go)) continue;
    const std::optional<Rect> r = RectTransform::ScreenRectOf(go);
    if (r && r->Contains(screen)) return go;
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
