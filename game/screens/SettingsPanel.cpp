#include "game/screens/SettingsPanel.h"

namespace game {

void SettingsPanel::Initialize() {}

void SettingsPanel::Show() { Panel::Show(); }

void SettingsPanel::Hide() { Panel::Hide(); }

}  // namespace game
