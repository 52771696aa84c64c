#pragma once
#include <string>
#include <type_traits>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace eng {
class Image;
}

namespace game {

// A full-screen layer; visible exactly while its object is active.
class Panel : public eng::Component {
 public:
  ENG_BASE_TYPE(Panel)
  // Which of the four main screens (a flag set).
  enum SidePanels { startPanel = 1, gamePlayPanel = 2, levelCompletedPanel = 4, gameOverPanel = 8 };

  // Once, from the screen manager's first frame, before the first Hide.
  virtual void Initialize() = 0;
  virtual void Hide();
  virtual void Show();

 protected:
  // Picture fields name an Image whose sprite and colour are the look to show
  // (kept under an inactive holder so they are never drawn themselves); this
  // copies that look onto `on`. Either missing: nothing changes.
  static void ShowPicture(eng::Image* on, const eng::Image* picture);
  // "Level " and the saved level number.
  [[nodiscard]] static std::string SavedLevelText();
  // Null-safe switch for an object field or the object of a component field.
  static void SetActive(eng::GameObject* go, bool on) {
    if (go) go->SetActive(on);
  }
  template <class C>
  static void SetActive(const eng::Ref<C>& ref, bool on) {
    if constexpr (std::is_base_of_v<eng::GameObject, C>)
      SetActive(ref.get(), on);
    else if (C* c = ref.get())
      c->gameObject()->SetActive(on);
  }
};

}  // namespace game
