#pragma once
#include <vector>

#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "game/core/Singleton.h"
#include "game/screens/Panel.h"

namespace game {

// Owns the screens of a scene: initialises and hides them on its first frame,
// shows the starting one, tracks the current screen and a history stack for
// overlays, and turns an application pause during gameplay into the pause screen.
class PanelManager : public Singleton<PanelManager> {
 public:
  ENG_TYPE(PanelManager)
  void VisitFields(eng::FieldVisitor& v) override {
    v.Field("_startingPanel", _startingPanel);
    v.Field("_panels", _panels);
  }
  void Start() override;
  void OnApplicationPause(bool paused) override;

  static inline eng::GameEvent<> OnPanelsInitialized;

  template <class T>
  [[nodiscard]] static T* GetPanel() {
    if (!instance) return nullptr;
    for (auto& p : instance->_panels)
      if (auto* t = dynamic_cast<T*>(p.get())) return t;
    return nullptr;
  }
  template <class T>
  static void ShowPanel(bool pushToStack, bool closeCurrentPanel) {
    if (!instance) return;
    // Index walk: a shown screen's handlers may not add screens, but be safe.
    for (size_t i = 0; i < instance->_panels.size(); ++i)
      if (auto* t = dynamic_cast<T*>(instance->_panels[i].get()))
        ShowPanel(t, pushToStack, closeCurrentPanel);
  }
  static void ShowPanel(Panel* panel, bool pushToStack, bool closeCurrentPanel);
  static void ShowLastPanelOnHistory();
  template <class T>
  [[nodiscard]] static bool IsPanelActive() {
    return instance && instance->_currentPanel && dynamic_cast<T*>(instance->_currentPanel.get()) != nullptr;
  }
  [[nodiscard]] static Panel* CurrentPanel() { return instance ? instance->_currentPanel.get() : nullptr; }

  eng::Ref<Panel> _startingPanel;
  std::vector<eng::Ref<Panel>> _panels;
  eng::Ref<Panel> _currentPanel;
  std::vector<eng::Ref<Panel>> _history;  // top is back()
};

}  // namespace game
