#include "game/screens/PausePanel.h"

namespace game {

void PausePanel::Initialize() {}

void PausePanel::Show() { Panel::Show(); }

void PausePanel::Hide() { Panel::Hide(); }

}  // namespace game
