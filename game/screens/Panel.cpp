/*
 * Default showing and hiding for screens, done by switching the whole object, plus two helpers for
 * derived screens: one copies a picture's look, one words the level label.
 */
#include "game/screens/Panel.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/core/Data.h"

namespace game {

void Panel::Hide() { gameObject()->SetActive(false); }
void Panel::Show() { gameObject()->SetActive(true); }

void Panel::ShowPicture(eng::Image* on, const eng::Image* picture) {
  if (!on || !picture) return;
  on->SetSprite(picture->GetSprite());
  on->SetColor(picture->GetColor());
}

std::string Panel::SavedLevelText() {
  // With no level saved yet the label reads "Level 1".
  return "Level " + std::to_string(Data::Prefs().GetInt(Data::Level, 1));
}

}  // namespace game
