#include "game/screens/Panel.h"

#include "engine/scene/GameObject.h"

namespace game {

void Panel::Hide() { gameObject()->SetActive(false); }
void Panel::Show() { gameObject()->SetActive(true); }

}  // namespace game
