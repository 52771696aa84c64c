#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace eng {

class Canvas;
class Component;
class GameObject;
class HudArea;

// Implemented by widget components that take pointer presses (Button,
// PointerEventArea, InputField, Joystick; the game may add its own). Positions
// are window pixels. A handler only hears from the UI system while its
// component is active and enabled.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  // The pointer went down with this handler nearest above the topmost hit.
  virtual void OnPointerDown(glm::vec2 /*screen*/) {}
  // Each later frame the press is held, wherever the pointer has gone.
  virtual void OnPointerDrag(glm::vec2 /*screen*/) {}
  // The press ended, wherever the pointer is.
  virtual void OnPointerUp(glm::vec2 /*screen*/) {}
  // The press ended over the handler it began on (after OnPointerUp).
  virtual void OnPointerClick() {}
  // A new press went to someone else (or to nothing) after this one had the last.
  virtual void OnDeselect() {}
};

// Routes the primary pointer to UI widgets, once per frame right after input
// is sampled (before any component's per-frame step sees it).
//
// A press goes to the topmost raycast target under it: an enabled Image or
// Text with raycastTarget set, or any enabled PointerHandler component, on an
// active object with a rectangle under an active, enabled Canvas. Topmost is the
// reverse of DrawOrder. The press is then handled by the nearest enabled
// PointerHandler at or above the hit object (a button whose label was hit),
// which keeps the press until release: it gets the drag frames and the up, and
// a click when the pointer is released over it again. A target with no handler
// above it still swallows the press. A handler that goes inactive mid-press
// hears nothing more of it.
//
// Game code still sees every press through Input; it asks IsPointerOverUi
// when a press on UI should not also steer the game.
//
// One per engine: construct it after the engine and let it die first.
class UiSystem : public EngineSystem {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The most recently made UI system still alive, or none.
  [[nodiscard]] static UiSystem* Current();

  void AfterInput() override;

  // Whether the pointer was over a raycast target when input was sampled this frame.
  [[nodiscard]] bool IsPointerOverUi() const { return overUi_; }
  // The topmost raycast target at a window pixel, or none.
  [[nodiscard]] GameObject* HitTest(glm::vec2 screen);
  // Every active object under an active, enabled canvas, back to front:
  // canvases by sortingOrder (then hierarchy order), each depth first with
  // later children over earlier ones. Kept, and rebuilt only when the
  // hierarchy (Engine::HierarchyVersion) or a canvas's sorting order has
  // changed since; valid until the next call or the next destroy.
  [[nodiscard]] const std::vector<GameObject*>& DrawOrder();
  // The component holding the current press, or none.
  [[nodiscard]] Component* Pressed() const { return pressed_.get(); }
  // The component that took the last press (an input field being edited), or none.
  [[nodiscard]] Component* Selected() const { return selected_.get(); }
  // Selects owner as a press on it would, without the press (scripted typing);
  // the previous selection hears OnDeselect.
  void Select(Component* owner);

  // Canvases tell the system as they are switched on and off, so the draw
  // order is rebuilt from them alone, never from a walk of the whole scene.
  void Enlist(Canvas* canvas);
  void Unlist(Canvas* canvas);
  // The enabled HUD areas world labels keep clear of (HudArea adds and removes itself).
  void AddHudArea(HudArea* area);
  void RemoveHudArea(HudArea* area);
  [[nodiscard]] const std::vector<HudArea*>& HudAreas() const { return hudAreas_; }

  // Centre of an object's rectangle in window pixels; none without a rectangle.
  [[nodiscard]] static std::optional<glm::vec2> ScreenCentreOf(GameObject* go);

 private:
  [[nodiscard]] bool OrderIsCurrent() const;
  void AppendTree(GameObject* go);
  [[nodiscard]] GameObject* HitInOrder(glm::vec2 screen) const;
  // Nearest enabled handler at or above go, up to its canvas.
  [[nodiscard]] static PointerHandler* HandlerFor(GameObject* go, Component** owner);
  [[nodiscard]] PointerHandler* Live(const Ref<Component>& ref) const;
  void Press(glm::vec2 at);
  void Release(glm::vec2 at);

  Engine& engine_;
  std::vector<Canvas*> enabled_;   // every enabled canvas, in no order
  std::vector<Canvas*> canvases_;  // those drawn, in draw order
  std::vector<GameObject*> order_;
  std::vector<int> sortedBy_;  // each canvas's sorting order when order_ was built
  // The switched-on pictures, labels and handlers of order_'s objects, in its order.
  struct Target {
    enum Kind : uint8_t { kImage, kText, kHandler };
    Component* c;
    uint32_t object;  // in order_
    Kind kind;
  };
  std::vector<Target> targets_;
  uint64_t builtVersion_ = ~uint64_t(0);
  Ref<Component> pressed_;
  Ref<Component> selected_;
  std::vector<HudArea*> hudAreas_;
  bool overUi_ = false;
};

}  // namespace eng
