#pragma once
#include "engine/scene/Component.h"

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
};

}  // namespace game
